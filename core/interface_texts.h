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
// Korean text in interface_texts.cpp.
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
    HandyConnectedTip,       // BtHandy while the port is open, %1 its caption: "Connected. Press %1 again to disconnect."
    HandyDisconnectedTip,    // BtHandy while the port is closed, %1 its caption: "Not connected. Press %1 to connect."
    Last = HandyDisconnectedTip,
};
} // namespace Text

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

// Chooses the interface texts at start-up. When a file stands at
// languageFilePath (an empty or unreadable one included, but not a folder,
// FIFO or device, nor a file over the size limit), the font and the
// texts T1 to T27 come from it, with the defaults of a missing key; otherwise
// T1 and the message texts are the built-in Korean ones, the captions T2-T5,
// T12-T18 and T25-T27 stay empty so the window keeps its designed captions,
// and the font stays empty. T1 ends with " v" and the program version either way.
SettledTexts settleUiTexts(const QString &languageFilePath);

class IniFile;
// The texts and font of a language file that is present.
SettledTexts languageFileTexts(const IniFile &file);
