#include "app/unit1.h"

#include "app/accessible_controls.h"
#include "app/history_window.h"
#include "app/traffic_window.h"

#include "app/box_colors.h"
#include "app/caption_on_line_style.h"
#include "app/svg_picture.h"
#include "app/zero_point_box.h"
#include "app/lamp_shape.h"
#include "app/port_box.h"
#include "core/port_settings.h"
#include "app/updown_button.h"
#include "calibration/zero_point_tables.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QScrollBar>
#include <QTextCursor>
#include <QTranslator>
#include <exception>

TForm1::TForm1(QWidget *parent)
    : TForm1(Options{}, parent)
{
}

TForm1::TForm1(const Options &options, QWidget *parent)
    : QWidget(parent)
    , options_(options)
{
    if (options_.settingsPath.isEmpty())
        options_.settingsPath = portSettingsPath();
    if (options_.fallbackSettingsPath.isEmpty())
        options_.fallbackSettingsPath = fallbackPortSettingsPath();
    if (options_.languageFilePath.isEmpty())
        options_.languageFilePath = languageFilePath();
    messages_ = options_.messages;
    portEnvironment = options_.ports;
    if (!messages_) {
        ownMessages_ = std::make_unique<QtMessageBoxes>();
        messages_ = ownMessages_.get();
    }

    setupUi(this);
    // Before anything asks for their accessible interfaces, which are kept.
    installAccessibleControls();
    exposeAsWindow(this);
    setConnectionState(BtHandy, false);
    setFixedSize(790, 391);
    // The pictures are drawn for the screen's scale; the row's caption sits on its frame line.
    const std::pair<QLabel *, const char *> pictures[] = {
        {ImagePF, ":/images/pf.svg"},         {ImageConn, ":/images/conn.svg"}, {ImageORLU, ":/images/orlu.svg"},
        {Image2, ":/images/logo.svg"},        {Image1, ":/images/remote.svg"}};
    for (const auto &[label, resource] : pictures)
        showSvgPicture(label, QLatin1String(resource));
    auto *rowStyle = new CaptionOnLineStyle;
    rowStyle->setParent(this); // outlives ZpGB, which is destroyed first
    ZpGB->setStyle(rowStyle);
    UpDowns = {UpDown0, UpDown1, UpDown2,  UpDown3,  UpDown4,  UpDown5,  UpDown6,  UpDown7,
               UpDown8, UpDown9, UpDown10, UpDown11, UpDown12, UpDown13, UpDown14, UpDown15};
    ButtonListCb->setCurrentIndex(-1);
    ButtonListCb->setEditText(QStringLiteral("Button List"));
    installPortDetails(ComPortCb1A);
    // The log only grows; an undo history would grow with it.
    Memo1->setUndoRedoEnabled(false);

    lockNotes_ = std::make_unique<LockNoteReporting>([this](const LockFileNote &note) { noteLockFile(note); });

    connectHandlers();
    setUpLanguageChoice();
    guarded([this] { FormCreate(); });
    guarded([this] {
        setUpKeyboard();
        applyAccessibleNames();
        setUpToolWindows();
    });
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    // Files found at start-up but refused for what they are (a FIFO, a device,
    // a huge file) count as missing; the user is told once the window is built.
    QStringList refusedFiles;

    // 1. Port settings.
    const PortSettings settings =
        readPortSettings(options_.settingsPath, options_.fallbackSettingsPath, &refusedFiles);
    restorePortName(settings);
    BaudRateCb1A->setCurrentIndex(settings.baudIndex >= 0 && settings.baudIndex < BaudRateCb1A->count()
                                      ? settings.baudIndex
                                      : -1);

    // 2. The texts are still empty here, so the log starts with a blank line.
    appendLog(uiTexts[Text::ConnectHint]);

    // 3. The sixteen zero-point boxes, in the columns of their up/downs.
    for (int i = 0; i < ServoCount; ++i) {
        RobotZeroPoints[i] = 0;
        auto *box = new ZeroPointBox(ZpGB);
        box->setObjectName(QStringLiteral("ZpEdit%1").arg(i));
        box->setGeometry(9 + 37 * i, 32, 30, box->sizeHint().height());
        box->setVisible(true);
        ZpEdits[i] = box;
    }

    // 4. Up/down ranges around the defaults: positions first, then maxima, then minima.
    for (int i = 0; i < ServoCount; ++i)
        UpDowns[i]->setPosition(DefaultZeroPoints[i]);
    for (int i = 0; i < ServoCount; ++i)
        UpDowns[i]->setMax(DefaultZeroPoints[i] + 10);
    for (int i = 0; i < ServoCount; ++i)
        UpDowns[i]->setMin(DefaultZeroPoints[i] - 10);

    // 5. Interface texts, font and title, in the language chosen.
    chosenLanguage_ = settings.language;
    const QString languageFileRefusal = settleTexts();
    if (!languageFileRefusal.isEmpty())
        refusedFiles.append(languageFileRefusal);

    // 6. The connection instruction, and where the adapter went since the last run.
    appendLog(uiTexts[Text::ConnectHint]);

    for (const QString &refusal : refusedFiles)
        messages().ShowMessage(this, refusal);
    if (!movedFrom_.isEmpty())
        appendLog(uiTexts[Text::AdapterMoved].arg(movedFrom_, ComPortCb1A->currentText()));
    // Settings that cannot be saved beside the program are kept in the
    // user's configuration folder; say where, so nobody edits the other file.
    if (options_.settingsPath != options_.fallbackSettingsPath && !canSaveSettingsAt(options_.settingsPath))
        appendLog(uiTexts[Text::SettingsElsewhere].arg(QDir::toNativeSeparators(options_.fallbackSettingsPath),
                                                       QDir::toNativeSeparators(options_.settingsPath)));
}

void TForm1::restorePortName(const PortSettings &settings)
{
    const QList<SerialPortEntry> ports = listPorts();
    listStartPorts(ComPortCb1A, ports);
    QString name = settings.portSaved ? settings.portName : portWithoutSettings(ports);
    // The saved port is gone, while the adapter used there is present under
    // another name: the box takes that name.
    if (settings.portSaved && settings.adapter) {
        const QString moved = movedAdapterName(ports, name, *settings.adapter);
        if (!moved.isEmpty()) {
            movedFrom_ = name;
            name = moved;
        }
    }
    keepPortEntry(ComPortCb1A, name);
    showPortName(ComPortCb1A, name);
}

void TForm1::clearLog()
{
    logLines_.clear();
    Memo1->clear();
}

void TForm1::appendLog(const QString &line)
{
    // The new line is added at the end, so a long session's log stays cheap:
    // the text is never rebuilt. A block per line, also for an empty first
    // line, keeps the text equal to the lines joined by line breaks; one edit
    // block makes it one change, seen with the lines already up to date.
    logLines_.append(line);
    QTextCursor end(Memo1->document());
    end.movePosition(QTextCursor::End);
    end.beginEditBlock();
    if (logLines_.size() > 1)
        end.insertBlock();
    end.insertText(line);
    end.endEditBlock();
    QScrollBar *bar = Memo1->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TForm1::logRefusedWhileBusy(const QAbstractButton *button)
{
    appendLog(uiTexts[Text::PressRefusedBusy].arg(button->text().remove(QLatin1Char('&'))));
}

void TForm1::guarded(const std::function<void()> &body)
{
    QString error;
    try {
        body();
        return;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = tr("Unexpected error");
    }
    idleActions.whenIdle(QStringLiteral("error box: ") + error, [this, error] { messages().showError(this, error); });
}

std::function<void()> TForm1::whenIdle(const char *key, void (TForm1::*handler)())
{
    return [this, key, handler] {
        idleActions.whenIdle(QLatin1String(key), [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
}

void TForm1::connectHandlers()
{
    connectConnectionHandlers();
    connectCalibrationHandlers();
    connectRemoteHandlers();
}

void TForm1::zeroPointsRead(const ZeroPointRow &values)
{
    for (int i = 0; i < ServoCount; ++i) {
        RobotZeroPoints[i] = values[i];
        ZpEdits[i]->setText(QString::number(values[i]));
        setBoxColor(ZpEdits[i], Colors::White);
        UpDowns[i]->setPosition(values[i]);
    }
    session_.zeroPointsKnown = true;
}

void TForm1::zeroPointsEchoed(const ZeroPointRow &values)
{
    for (int i = 0; i < ServoCount; ++i) {
        ZpEdits[i]->setText(QString::number(values[i]));
        setBoxColor(ZpEdits[i], Colors::White);
    }
}

void TForm1::setTransmitting(bool active)
{
    // Lit is painted at once, before the bytes go out, since the exchange
    // may end before the window next processes its events; white is painted
    // when it does, which saves a trip to the display server per exchange.
    Shape_tx1->setBrushColor(active ? Colors::Lime : Colors::White);
    if (active)
        Shape_tx1->repaint();
}
