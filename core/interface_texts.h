#pragma once
// Named interface_texts, not ui_texts: CMake's AUTOUIC takes every included
// ui_<name>.h for a header generated from <name>.ui and stops the build.
#include <QString>

#include <array>
#include <cstdint>

constexpr const char *ProgramVersion = "1.16";

// The interface font named by the language file. charset is the Windows font
// character-set number (1 = the system default), kept as read.
struct UiFont {
    QString name;
    std::uint8_t charset = 0;
    int size = 0;
};

// The keys of the translatable interface texts: T1 .. T27 as the window has
// always had them, then the texts added since (T28 on), each with a built-in
// text in both languages (texts_korean.cpp, texts_english.cpp). A new key is
// one line here and one line in each table.
namespace Text {
enum Key : int {
    Title = 1,             // window title; " v" and the version are appended
    PortCaption = 2,       // Label2
    BaudCaption = 3,       // Label3
    ManualCaption = 4,     // BtHandy
    ScanCaption = 5,       // BtPortScan
    ConnectHint = 6,       // the log's first line while not connected
    QuitUnwritten = 7,     // the close question
    QuitTitle = 8,         // its title
    Connected = 9,         // the handshake succeeded
    SearchingSuffix = 10,  // follows the port name while the handshake runs
    FirmwarePrefix = 11,   // "[firmware" before major.minor and "]"
    ReadCaption = 12,      // BtZpRead
    WriteCaption = 13,     // BtZpWrite
    DefaultCaption = 14,   // BtSetDefault
    LoadCaption = 15,      // BtLoadFile
    SaveCaption = 16,      // BtSaveFile
    ZeroPoseCaption = 17,  // CBoxRun1
    RowCaption = 18,       // ZpGB
    ModeRefused = 19,      // the controller is not in the accepted mode
    ModeHowTo = 20,        // how to switch it
    PlatformFailed = 21,   // the mode query got no answer
    VersionFailed = 22,    // the version query got no answer
    ServoSilentSuffix = 23, // follows "vMD [ " and the servo ID
    NoPort = 24,           // the scan found no port it could open
    BasicPoseCaption = 25, // CBoxRun2
    Grab1Caption = 26,     // Sbtn_grab1
    Grab2Caption = 27,     // Sbtn_grab2
    LastPartKey = 27,
    // Texts added since; keep them in order and without gaps.
    UpDownRefused = 28,   // log: servo %1's value %2 is outside its range %3-%4; the click led further away
    ClickNotSent = 29,    // log: servo %1 not moved in pose mode, its position %2 is outside 0-255
    PoseModeLeft = 30,    // log: a zero-point read or write ended pose mode
    NoisyLine = 31,       // log: three corrupted replies (wrong checksum) on port %1; nothing taken
    WriteReadBack = 32,   // log: what the robot holds after a failed write, %1 = its sixteen values
    WriteReadBackFailed = 33, // log: nothing could be read back after a failed write
    BackupSaved = 34,     // log: the backup made before a write, %1 = its file
    LoadChanges = 35,     // log: after a load, the servos whose value differs from the robot's, %1 = "3: 65→67, …"
    UnknownPortName = 36,  // %1 the port box's text: no port the tool can open
    PortNoPermission = 37, // %1 port, %2 the device's group: how to get the right to open it
    PortLogInAgain = 38,   // %1 port, %2 group: the account has the group, this login not yet
    PortInUseBy = 39,      // %1 port, %2 the program holding it
    PortInUse = 40,        // %1 port: held by a program that could not be named
    PortMissing = 41,      // %1 port: no such device
    PortOpenFailed = 42,   // %1 port, %2 the system's error text
    AdapterMoved = 43,     // %1 the saved port, %2 the port the adapter is on now
    AdapterUnplugged = 44, // %1 port: the line vanished during the session
    AdapterBack = 45,      // %1 port it came back on, %2 the caption of BtHandy
    AdapterClaimHint = 46, // %1 the rule file to mask: added to the scan's "no port" message
    // Accessible names and states read out by screen readers (%1: servo ID).
    ServoZeroPointName = 47, // zero-point box
    ServoUpName,             // upper half of an up/down
    ServoDownName,           // lower half of an up/down
    ServoUpDownName,         // an up/down as a whole
    ServoIdName,             // the label over a column
    ReceiveLampName,         // Shape_rx1 and its letter
    TransmitLampName,        // Shape_tx1 and its letter
    LampOnState,             // a lamp's state while lit
    LampOffState,            // and while dark
    LogName,                 // Memo1
    KeyListName,             // ButtonListCb
    KeyCodeName,             // Edit1
    ConnPictureName,         // ImageConn
    ModePictureName,         // ImagePF
    RobotPictureName,        // ImageORLU
    RemotePictureName,       // Image1
    LogoName,                // Image2
    PicturePanelName,        // Panel4
    PortPanelName,           // Panel1
    LogPanelName,            // Panel3
    FilePanelName,           // Panel2
    KeyPadName,              // Panel5
    SampleBoxName,           // ZpEditSample
    TrimRefusedBusy,         // log: servo %1 not trimmed, a robot operation is running
    ChecksumsDiffer,         // log: the controller on port %1 computes reply checksums its own way; replies taken as they come
    SettingsElsewhere,       // log: the settings are kept in %1, since %2 (beside the program) cannot be written
    PressRefusedBusy,        // log: the press of button %1 did nothing, a robot operation is running
    // The zero-point messages (fixed English in the Korean built-in too).
    PortNotOpen,             // "ZLM port is not opened."
    ReadFailed,              // "Zero Point reading failed"
    RowInvalid,              // "Zero Point data invalid"
    WriteSucceeded,          // "Zero Point writing successful!"
    WriteFailed,             // "Zero Point writing failed."
    FileInvalid,             // "Zero Point Data invalid."
    SilentServoPrefix,       // "vMD [ ", before the servo ID and ServoSilentSuffix
    NoBackupRead,            // the robot's values could not be read for the backup; nothing written
    NoBackupSaved,           // %1 the reason: no backup saved; ask whether to write without one
    DoNotWrite,              // button: the safe answer to NoBackupSaved
    WriteWithoutBackup,      // button: the risky answer
    WriteOutOfRange,         // %1 "servo N = value, ...": nothing written
    PoseOutOfRange,          // %1 "servo N = value, ...": pose not started
    ReplaceFileCaption,      // title of the question before a save replaces a file
    ReplaceFileQuestion,     // %1 the file: replace its zero points?
    // What to do next, shown after the message it explains.
    PortNotOpenHint,         // %1 the caption of BtHandy: connect first
    RowInvalidHint,          // %1 the first servo whose box is empty, %2 the caption of BtZpRead
    ScanNoAnswer,            // log: %1 the ports tried; none answered
    ZeroPointsReadLog,       // log: %1 the sixteen values just read
    FileSavedLog,            // log: %1 the file the zero points were saved to
    // The language menu (the log's context menu and the language button).
    LanguageMenu,            // its title and the button's tooltip
    KoreanLanguage,          // the menu entry for Korean (named in Korean in both tables)
    EnglishLanguage,         // the menu entry for English
    LanguageButtonName,      // accessible name of the language button
    NoiseBeforeReply,        // log: "%1: bytes that start no reply came before the controller's reply; it was not used. The line may be noisy: read the values again."
    RobotChangedSinceRead,   // box: "Nothing was written: the robot's zero points differ from the ones read before, at servo %1. Read them again (Read), then trim and write."
    OldValuesUnset,          // log: "The robot's values before this write hold 0 (unset) at servo %1; the backup keeps them and writes them back as 0."
    // The traffic monitor and the history window (English in the comments).
    TrafficWindowTitle,       // the traffic monitor window's title (Traffic monitor)
    TrafficTimeColumn,        // column: ms since connecting (Time (ms))
    TrafficDirectionColumn,   // column: sent or received (Direction)
    TrafficBytesColumn,       // column: the bytes in hex (Bytes)
    TrafficMeaningColumn,     // column: what the bytes mean (Meaning)
    TrafficSent,              // direction: to the robot (Sent)
    TrafficReceived,          // direction: from the robot (Received)
    TrafficPause,             // check button: stop adding rows (Pause)
    TrafficClear,             // button: empty the list (Clear)
    TrafficFilterName,        // the filter box's name (Kind)
    TrafficAllKinds,          // filter: every kind (All kinds)
    TrafficPackets,           // filter: controller packets (Packets)
    TrafficKeys,              // filter: remote key packets (Remote keys)
    TrafficServoFrames,       // filter: direct servo frames (Servo frames)
    TrafficLeaveDirect,       // filter: the leave-direct-mode frame (Leave direct mode)
    TrafficAnswers,           // filter: servo position answers (Servo answers)
    TrafficJunk,              // filter: bytes that make no frame (Junk bytes)
    TrafficCopy,              // button: copy the selected rows (Copy)
    TrafficSaveText,          // button: save the rows as text (Save as text)
    TrafficSaveJson,          // button: save the rows as JSON lines (Save as JSON lines)
    TrafficCounts,            // status: %1 rows kept, %2 oldest rows dropped (%1 rows, %2 dropped)
    TrafficTableName,         // the table's accessible name (Traffic on the line)
    TrafficSaveFailed,        // %1 the file and the reason (Could not save: %1)
    HistoryWindowTitle,       // the history window's title (Zero-point history)
    HistoryTimeColumn,        // column (Time)
    HistoryPortColumn,        // column (Port)
    HistoryAdapterColumn,     // column: USB adapter vendor:product serial (Adapter)
    HistoryFirmwareColumn,    // column (Firmware)
    HistoryResultColumn,      // column: how the write ended (Result)
    HistoryDiffersColumn,     // column: servos that differ from the robot now (Servos differing)
    HistoryServoColumn,       // difference table column (Servo)
    HistoryValueColumn,       // difference table column: the row's value (Value then)
    HistoryRobotColumn,       // difference table column: the robot's value now (Robot now)
    HistoryDifferenceColumn,  // difference table column (Difference)
    HistoryRestore,           // button: write the selected row to the robot, with a backup first (Restore)
    HistoryUndo,              // button: restore the backup made before the last write (Undo last write)
    HistoryLoad,              // button: put the row's values in the boxes, nothing written (Load into boxes)
    HistoryThisRobot,         // check box: only rows of the connected adapter or port (This robot only)
    HistoryListName,          // the list's accessible name (Backups)
    HistoryDiffName,          // the difference table's accessible name (Difference per servo)
    NothingToUndo,            // log: %1 port; no backup made before a write to it (Nothing to undo for %1)
    ViewTrafficAction,        // menu entry, Ctrl+T (Open traffic monitor)
    ViewHistoryAction,        // menu entry, Ctrl+H (Open zero-point history)
    LockOwnerGone,           // log: "%1: stale lock file, PID %2 no longer holds the port; ignored."
    LockNotALock,            // log: "%1: this file holds no lock; ignored as stale."
    LockNotAFile,            // log: "%1: a %2 stands where a lock file belongs; ignored."
    LockRemoved,             // log: "%1: stale lock file removed."
    HandyConnectedTip,       // BtHandy while the port is open, %1 its caption: "Connected. Press %1 again to disconnect."
    HandyDisconnectedTip,    // BtHandy while the port is closed, %1 its caption: "Not connected. Press %1 to connect."
    Last = HandyDisconnectedTip,
};
} // namespace Text

// The built-in languages. The Korean one is the designed interface.
enum class Language { Korean, English };

// The built-in text of a key in a language, T1 without the version; empty
// for an unknown key.
QString builtInText(Language language, int key);

// The translatable interface texts, keyed T1 .. T<Text::Last>.
class UiTexts {
public:
    static constexpr int Count = Text::Last;

    // An unknown key reads as an empty text.
    const QString &operator[](int key) const;
    // An unknown key is ignored.
    void set(int key, const QString &text);

private:
    std::array<QString, Count + 1> slots_; // slot 0 unused
};

struct SettledTexts {
    bool fromLanguageFile = false;
    UiTexts texts;
    UiFont font;
    QString refusal; // why a language file that stands there was not read
};

// "language.ini" in the folder that holds the program file; for an installed
// program without one there, the one in its data folder (share/zeropoint).
QString languageFilePath();

// Chooses the interface texts: every key holds the built-in text of language,
// except where a file standing at languageFilePath (an empty or unreadable one
// included, but not a folder, FIFO or device, nor a file over the size limit)
// gives a non-empty text for it; the font comes from that file too, and stays
// empty without one. An empty path reads no file. No text is ever empty, so
// no caption is ever blank. T1 ends with " v" and the program version.
SettledTexts settleUiTexts(const QString &languageFilePath, Language language = Language::Korean);

class IniFile;
// The texts and font of a language file that is present, over the built-in
// texts of language.
SettledTexts languageFileTexts(const IniFile &file, Language language = Language::Korean);
