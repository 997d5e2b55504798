#include "core/interface_texts.h"

#include "core/install_layout.h"

#include "core/conversions.h"
#include "core/ini_file.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

struct KeyedText {
    int key;
    const char16_t *text;
};

// Message texts used when there is no language file.
const KeyedText BuiltInTexts[] = {
    {6, u"PC 케이블로 시리얼 포트와 Zelvaro를 연결하시고, 알맞은 포트를 선택하신 다음 '수동' 또는 '자동'을 누르세요."},
    {7, u"영점이 기록되지 않았습니다. 종료 하시겠습니까?"},
    {8, u"종료전 확인"},
    {9, u"Zelvaro(ORLU)와 통신에 성공하였습니다."},
    {10, u"에서 메인컨트롤러 검색중..."},
    {11, u"[컨트롤박스 펌웨어"},
    {19, u"영점 설정은 ORLU 상태에서만 할 수 있습니다."},
    {20, u"PF1 버튼을 3초이상 눌러 PF1 LED가 파랑색이 되도록 맞춰주세요."},
    {21, u"¶¶플랫폼 조회에 실패하였습니다"},
    {22, u"¶버전 조회에 실패하였습니다."},
    {23, u" ]이 응답하지 않습니다"},
    {24, u"사용가능한 COM포트가 없습니다"},
};

// What a language file gives for a key it lacks; every other key is empty.
const KeyedText LanguageFileDefaults[] = {
    {1, u"Zelvaro Zero Point Tool"},
    {2, u"COM Port"},
    {3, u"Baudrate"},
    {4, u"Open/Close"},
    {5, u"Scan Port"},
};

// The texts added after T27, each with its built-in Korean text. A language
// file that lacks one of these keys gets the built-in text too, so no message
// or name is ever shown empty.
const KeyedText AddedTexts[] = {
    {Text::UpDownRefused, u"서보 %1의 값 %2은(는) 범위 %3-%4 밖에 있어, 범위에서 더 멀어지는 클릭은 무시했습니다."},
    {Text::ClickNotSent, u"서보 %1은(는) 움직이지 않았습니다: 자세 위치 %2이(가) 0-255 밖에 있습니다."},
    {Text::PoseModeLeft, u"영점 조회/기록을 위해 자세 실행을 해제했습니다."},
    {Text::NoisyLine, u"%1: 응답 체크섬이 세 번 연속 틀렸습니다. 통신선에 잡음이 있을 수 있으니 값을 다시 읽어 주세요."},
    {Text::WriteReadBack, u"기록 실패 후 로봇에서 다시 읽은 영점: %1"},
    {Text::WriteReadBackFailed, u"기록 실패 후 로봇의 영점을 다시 읽지 못했습니다."},
    {Text::BackupSaved, u"기록 전 로봇의 영점을 백업했습니다: %1"},
    {Text::LoadChanges, u"불러온 값이 로봇과 다른 서보: %1"},
    {Text::UnknownPortName, u"'%1'은(는) 이 도구가 열 수 있는 포트 이름이 아닙니다. 목록에 있는 포트를 고르세요."},
    {Text::PortNoPermission, u"%1: 포트를 열 권한이 없습니다. 장치의 그룹 %2에 사용자를 추가하세요: sudo usermod -aG %2 $USER (다시 로그인한 뒤에 적용됩니다)."},
    {Text::PortLogInAgain, u"%1: 포트를 열 권한이 아직 없습니다. %2 그룹 추가가 이번 로그인에는 적용되지 않았으니 다시 로그인하세요."},
    {Text::PortInUseBy, u"%1: 다른 프로그램 %2이(가) 포트를 사용 중입니다. 그 프로그램을 닫은 뒤 다시 연결하세요."},
    {Text::PortInUse, u"%1: 다른 프로그램이 포트를 사용 중입니다. 그 프로그램을 닫은 뒤 다시 연결하세요."},
    {Text::PortMissing, u"%1: 그런 장치가 없습니다. 케이블이나 어댑터가 빠졌거나 포트 이름이 틀렸습니다. 연결과 이름을 확인하세요."},
    {Text::PortOpenFailed, u"%1: 포트를 열 수 없습니다 (%2)."},
    {Text::AdapterMoved, u"어댑터가 %1에서 %2(으)로 옮겨졌습니다. 포트를 %2(으)로 바꿨습니다."},
    {Text::AdapterUnplugged, u"%1: 케이블이나 어댑터가 뽑혔습니다. 다시 꽂아 주세요."},
    {Text::AdapterBack, u"어댑터가 %1(으)로 다시 연결되었습니다. '%2'을(를) 누르면 연결합니다."},
    {Text::AdapterClaimHint, u"점자 디스플레이 서비스가 USB 시리얼 어댑터를 차지하고 있을 수 있습니다. 그 규칙을 가리려면 sudo ln -s /dev/null /etc/udev/rules.d/%1 을 실행하고 어댑터를 다시 꽂으세요."},
    {Text::ServoZeroPointName, u"서보 %1 영점"},
    {Text::ServoUpName, u"서보 %1 올림"},
    {Text::ServoDownName, u"서보 %1 내림"},
    {Text::ServoUpDownName, u"서보 %1 올림/내림"},
    {Text::ServoIdName, u"서보 %1"},
    {Text::ReceiveLampName, u"수신 표시등"},
    {Text::TransmitLampName, u"송신 표시등"},
    {Text::LampOnState, u"켜짐"},
    {Text::LampOffState, u"꺼짐"},
    {Text::LogName, u"상태 기록"},
    {Text::KeyListName, u"키 목록"},
    {Text::KeyCodeName, u"보낼 키 코드"},
    {Text::ConnPictureName, u"PC와 로봇을 잇는 케이블 그림"},
    {Text::ModePictureName, u"컨트롤박스의 PF1 버튼과 LED 그림"},
    {Text::RobotPictureName, u"서보 번호가 적힌 로봇 그림"},
    {Text::RemotePictureName, u"리모컨 그림"},
    {Text::LogoName, u"로고"},
    {Text::PicturePanelName, u"그림 패널"},
    {Text::PortPanelName, u"포트 패널"},
    {Text::LogPanelName, u"기록 패널"},
    {Text::FilePanelName, u"파일 패널"},
    {Text::KeyPadName, u"리모컨 키 패드"},
    {Text::SampleBoxName, u"영점 상자 견본"},
    {Text::TrimRefusedBusy, u"서보 %1의 값은 바꾸지 않았습니다: 로봇 작업이 진행 중입니다. 작업이 끝난 뒤 다시 조정하세요."},
    {Text::ChecksumsDiffer, u"%1: 이 컨트롤러는 응답 체크섬을 다른 방식으로 계산합니다. 이 연결에서는 응답을 체크섬 확인 없이 받아들입니다."},
    {Text::SettingsElsewhere, u"설정은 %1에 저장됩니다. 프로그램 옆의 %2에는 쓸 수 없습니다."},
    {Text::PressRefusedBusy, u"\"%1\"을(를) 실행하지 않았습니다: 로봇 작업이 진행 중입니다. 작업이 끝난 뒤 다시 누르세요."},
    {Text::HandyConnectedTip, u"연결되어 있습니다. '%1'을(를) 다시 누르면 연결을 끊습니다."},
    {Text::HandyDisconnectedTip, u"연결되어 있지 않습니다. '%1'을(를) 누르면 연결합니다."},
    {0, nullptr}, // placeholder; entries go above it, in key order
};

const char16_t *const BuiltInTitle = u"Zelvaro 영점 도구";

QString versionSuffix()
{
    return QStringLiteral(" v") + QLatin1String(ProgramVersion);
}

// A whole number read from the file, or def when the text is not one.
int readNumber(const IniFile &file, const QString &key, int def)
{
    int value = def;
    if (!TryStrToInt(file.readString(QStringLiteral("CONFIG"), key, QString::number(def)), &value))
        return def;
    return value;
}

} // namespace

const QString &UiTexts::operator[](int key) const
{
    static const QString empty;
    return key >= 1 && key <= Count ? slots_[static_cast<size_t>(key)] : empty;
}

void UiTexts::set(int key, const QString &text)
{
    if (key >= 1 && key <= Count)
        slots_[static_cast<size_t>(key)] = text;
}

QString languageFilePath()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/language.ini");
    // An installed program reads the language file from its data folder when
    // none lies beside it.
    const QString data = installedDataFolder();
    if (!data.isEmpty() && !QFileInfo::exists(beside) && QFileInfo::exists(data + QStringLiteral("/language.ini")))
        return data + QStringLiteral("/language.ini");
    return beside;
}

SettledTexts settleUiTexts(const QString &languageFilePath)
{
    // An empty or unreadable file counts as present; a folder, FIFO or device
    // under that name, or a file too large to be one, counts as missing.
    FileRead::Status status = FileRead::Missing;
    QString error;
    const IniFile file = IniFile::load(languageFilePath, &status, &error);
    if (status == FileRead::Read || status == FileRead::Unreadable)
        return languageFileTexts(file);

    SettledTexts settled;
    settled.refusal = error;
    settled.texts.set(1, QString::fromUtf16(BuiltInTitle) + versionSuffix());
    for (const KeyedText &t : BuiltInTexts)
        settled.texts.set(t.key, QString::fromUtf16(t.text));
    for (const KeyedText &t : AddedTexts) {
        if (t.text)
            settled.texts.set(t.key, QString::fromUtf16(t.text));
    }
    return settled;
}

SettledTexts languageFileTexts(const IniFile &file)
{
    SettledTexts settled;
    settled.fromLanguageFile = true;
    settled.font.name = file.readString(QStringLiteral("CONFIG"), QStringLiteral("FONT"), QStringLiteral("Arial"));
    // A number that is not a whole number falls back to its default.
    settled.font.charset = lowByte(readNumber(file, QStringLiteral("CHSET"), 1));
    settled.font.size = readNumber(file, QStringLiteral("FSIZE"), 8);

    QString defaults[UiTexts::Count + 1];
    for (const KeyedText &t : LanguageFileDefaults)
        defaults[t.key] = QString::fromUtf16(t.text);
    for (const KeyedText &t : AddedTexts) {
        if (t.text)
            defaults[t.key] = QString::fromUtf16(t.text);
    }
    for (int key = 1; key <= UiTexts::Count; ++key) {
        settled.texts.set(key, file.readString(QStringLiteral("TEXT"), QStringLiteral("T%1").arg(key), defaults[key]));
    }
    settled.texts.set(1, settled.texts[1] + versionSuffix());
    return settled;
}
