#pragma once
#include "ui_unit1.h"

#include "app/idle_actions.h"
#include "app/message_boxes.h"
#include "calibration/info_section.h"
#include "core/interface_texts.h"
#include "core/language_choice.h"
#include "core/zero_point_row.h"
#include "connection/controller_session.h"
#include "connection/handshake.h"
#include "connection/port_probe.h"
#include "connection/robot_operations.h"
#include "link/adapter_identity.h"
#include "link/comport.h"
#include "link/lock_files.h"
#include "link/port_environment.h"
#include "link/port_problem.h"
#include "protocol/controller_exchange.h"
#include "protocol/servo_exchange.h"

#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class HistoryWindow;
class TrafficWindow;
struct PortSettings;

class UpDownButton;
class QTranslator;

// The tool's one window. Its controls carry their designed names (as private
// members, and as objectName, by which tests and screen readers find them); its
// handlers are thin and call into link/, protocol/,
// calibration/ and remote/. Handlers are defined in one file per subsystem:
// unit1.cpp (start-up, shared helpers), unit1_texts.cpp, unit1_connection.cpp,
// unit1_calibration.cpp, unit1_shutdown.cpp, unit1_remote.cpp, and the
// keyboard and screen-reader set-up in unit1_keyboard.cpp and unit1_accessibility.cpp.
class TForm1 : public QWidget, private Ui::TForm1, public TransmitLamp {
    Q_OBJECT
public:
    // Where start-up reads its files and how boxes are shown; tests point these
    // at temporary folders and a recorder.
    struct Options {
        QString settingsPath;          // empty: beside the program
        QString fallbackSettingsPath;  // empty: the user's configuration folder
        QString languageFilePath;      // empty: beside the program
        MessageBoxes *messages = nullptr; // null: real message boxes
        PortEnvironment ports;         // empty parts: the system's port list and device facts
        std::optional<Language> language;      // --lang: shown as built in, over the language file and any choice
        std::optional<LocaleVariables> locale; // none: the system's locale variables
    };

    explicit TForm1(QWidget *parent = nullptr);
    explicit TForm1(const Options &options, QWidget *parent = nullptr);
    ~TForm1() override;

    // ---- shared state -------------------------------------------------------
    // The robot connection: the port, the operation guard, the last
    // handshake and the robot's zero points. The window's handlers know its
    // parts by their designed names (ApdComPort1, operations, lastHandshake,
    // RobotZeroPoints).
    ControllerSession &session() { return session_; }
    const ControllerSession &session() const { return session_; }
    std::array<QLineEdit *, ServoCount> ZpEdits{};
    std::array<UpDownButton *, ServoCount> UpDowns{}; // UpDown0 .. UpDown15
    bool ZpNotWritten = false;
    UiTexts uiTexts;
    UiFont uiFont;
    const Options &options() const { return options_; }
    MessageBoxes &messages() { return *messages_; }

    // ---- start-up (unit1.cpp) and texts (unit1_texts.cpp) -------------------
    void FormCreate();
    // Puts uiTexts onto the window: title, captions and, with a language
    // file, its font.
    void ApplyUiTexts();
    // ---- language (unit1_language.cpp) ----------------------------------------
    // The language the texts are in now.
    Language language() const { return language_; }
    // The user's choice in the window: texts, names and Qt's own dialogs
    // change at once, and the choice is kept in the settings file at close.
    void switchLanguage(Language language);
    // Memo1 as a list of whole lines.
    void clearLog();
    void appendLog(const QString &line);
    QStringList logLines() const { return logLines_; }
    // Runs a handler body; an error it raises is shown in the standard error
    // box and the rest of the handler is skipped. Nothing escapes into Qt.
    // While a robot operation runs, the box waits until it has ended.
    void guarded(const std::function<void()> &body);
    // A slot for a handler that may open a box or a dialog: the handler runs
    // (guarded) when no robot operation runs, else once after it has ended.
    std::function<void()> whenIdle(const char *key, void (TForm1::*handler)());

    // ---- serial port events (unit1_connection.cpp) --------------------------
    // Where the scan takes the system's port names from; tests replace it.
    std::function<QStringList()> portListSource;
    // The system's ports with their details, and device facts; tests replace parts.
    PortEnvironment portEnvironment;
    // The ports as the window sees them: portListSource's names when it is
    // set, else the environment's list.
    QList<SerialPortEntry> listPorts() const;
    // The adapter of the last successful handshake, written to the settings
    // file at close; empty while none happened in this run.
    std::optional<AdapterIdentity> connectedAdapter;
    // An unplugged adapter is looked for in the port list this long after
    // device nodes changed (the system needs a moment to describe a new
    // one), and again a little later; where the system has no folder of
    // device nodes to watch, every AdapterWatchMs.
    static constexpr int AdapterSettleMs = 500;
    static constexpr int AdapterRecheckMs = 2000;
    static constexpr int AdapterWatchMs = 1000;
    // The handshake has started on the port just opened: the display of a
    // connection being made.
    void ApdComPort1PortOpen();
    void ApdComPort1PortClose();
    void ApdComPort1TriggerAvail(bool copying);
    void BtHandyMouseUp();
    void BtPortScanClick();
    void logPortProblem(const QString &portName, const PortProblem &problem);
    // Something found at a lock path of the port (a stale lock, a FIFO):
    // logged once the running connect or scan has ended.
    void noteLockFile(const LockFileNote &note);
    void logLockNotes();
    // A press that starts a robot operation while another one runs does
    // nothing; the log says so, as it does for a refused trim.
    void logRefusedWhileBusy(const QAbstractButton *button);

    // ---- zero points (unit1_calibration.cpp) --------------------------------
    void UpDownClick(int servo); // UpDown0Click .. UpDown15Click
    void BtZpReadClick();
    void BtZpWriteClick();
    void BtSetDefaultClick();
    void CBoxRun1Click();
    void CBoxRun2Click();
    void BtLoadFileClick();
    void BtSaveFileClick();
    void LeaveDirectMode();
    void MoveToZeroPose(int n, int T, int mode);
    void MoveToBasicPose(int n, int T, int mode);
    // What a file saved now records in [INFO]: the connected robot's port,
    // firmware and mode, and the time.
    InfoSection currentFileInfo() const;

    // ---- shutdown (unit1_shutdown.cpp) --------------------------------------
    // Returns whether the close may go on.
    bool FormCloseQuery();
    void FormClose();
    // A request to stop from the system (SIGTERM, SIGHUP, SIGINT): the window
    // closes as a close does, without the unwritten-trims question; unwritten
    // trims are kept in a file in the backups folder instead. A box or dialog
    // that is open is closed first.
    void closeOnStopRequest();

    // ---- key pad (unit1_remote.cpp) -----------------------------------------
    void SbtnClick(int keyCode); // Sbtn_AClick .. Sbtn_0Click, Sbtn_grab1Click, Sbtn_grab2Click
    void ButtonListCbChange();
    void SendBtnClick();

    // A read's values: RobotZeroPoints, the boxes (text, white) and the up/downs.
    // The traffic monitor (Ctrl+T) and the history window (Ctrl+H), made on
    // first use, shown and raised; also in the window's context menu.
    TrafficWindow *showTrafficWindow();
    HistoryWindow *showHistoryWindow();
    // Values into the boxes, coloured against the robot's, as a file load
    // does; with movePose, a ticked pose mode shows them on the robot.
    void loadValues(const ZeroPointRow &values, bool movePose);
    // The write button's backed-up write, of these values.
    void restoreValues(const ZeroPointRow &values);
    // Restores the backup made before the last write to this robot; the log
    // says when there is none.
    void undoLastWrite();

    void zeroPointsRead(const ZeroPointRow &values);
    // A write's echo equal to what was sent: the boxes (text, white).
    void zeroPointsEchoed(const ZeroPointRow &values);
    // TransmitLamp
    void setTransmitting(bool active) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Tab order and the keys of the zero-point boxes and the raw sender (unit1_keyboard.cpp).
    void setUpKeyboard();
    void setUpToolWindows();           // unit1_tool_windows.cpp
    void updateHistoryWindow();
    // Names and states for screen readers, in the interface language (unit1_accessibility.cpp).
    void applyAccessibleNames();
    void connectHandlers();
    void closeWhenNoBoxIsOpen();
    void connectConnectionHandlers();  // unit1_connection.cpp
    // The connect button's tooltip and accessible state follow the port.
    void showConnectionState();
    void restorePortName(const PortSettings &settings);
    void rememberConnectedAdapter();
    void portVanished();
    void watchForAdapter();
    void stopWatchingForAdapter();
    void lookForAdapter();
    void connectCalibrationHandlers(); // unit1_calibration.cpp
    // Settles and shows the texts of language_ (unit1_language.cpp).
    // Returns why a language file standing there was not read; empty when it was, or none stands there.
    QString settleTexts();
    void setUpLanguageChoice();
    void loadQtTranslations();
    void connectRemoteHandlers();      // unit1_remote.cpp
    void handshakeEnded(const HandshakeOutcome &outcome);

    // The running scan's stop request: a press of BtHandy while the scan's
    // probes run raises it.
    StopRequest scanStop_;

    ControllerSession session_;
    ComPort &ApdComPort1 = session_.port;
    RobotOperations &operations = session_.operations;
    std::optional<HandshakeOutcome> &lastHandshake = session_.handshake;
    ZeroPointRow &RobotZeroPoints = session_.zeroPoints; // 0 = unset
    // Actions that may open a box or a dialog run when no operation runs.
    IdleActions idleActions{operations};

    Options options_;
    std::unique_ptr<MessageBoxes> ownMessages_;
    MessageBoxes *messages_ = nullptr;
    QStringList logLines_;
    QString loadFolder_; // where the user last picked a zero-point file
    Language language_ = Language::Korean;
    std::optional<Language> chosenLanguage_; // chosen in the window, now or in an earlier run
    bool fromLanguageFile_ = false;
    std::unique_ptr<QTranslator> qtTranslator_;
    bool closing_ = false;
    bool closingOnRequest_ = false; // the close was asked for by a signal: no boxes
    std::unique_ptr<LockNoteReporting> lockNotes_; // lock files found while connecting, told in the log
    QStringList pendingLockLines_;                 // their lines, until the connect has ended
    QString movedFrom_;            // start-up: the saved port the adapter moved from
    QString sessionPort_;          // the port box's text of the open connection
    AdapterIdentity sessionAdapter_; // the adapter of the open connection
    AdapterIdentity awaitedAdapter_; // unplugged during a session; watched for
    std::unique_ptr<QFileSystemWatcher> deviceNodes_;
    QTimer adapterSettle_;           // device nodes changed: look shortly after
    QTimer adapterRecheck_;          // and once more a little later
    QTimer adapterWatch_;            // no device folder to watch: look every so often
    // Declared after the session: the monitor's recorder leaves the port before the port goes.
    std::unique_ptr<TrafficWindow> trafficWindow_;
    std::unique_ptr<HistoryWindow> historyWindow_;
};
