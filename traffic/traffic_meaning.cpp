/*
 * Gives decoded bytes their meaning: each describe function sets a record's kind, its one-line
 * text and, where there are values, its JSON fields. The functions index into the bytes without
 * checking sizes, relying on the decoder to have cut a whole frame. They keep no state; what the
 * bytes cannot tell, such as the servo an answer belongs to, comes in as an argument.
 */
#include "traffic/traffic_meaning.h"

#include "protocol/controller_packet.h"
#include "protocol/servo_frames.h"
#include "remote/key_table.h"

#include <QJsonArray>
#include <QStringList>
#include <cstring>

namespace {

// char may be signed, in which case 0xFF would read as -1; the cast keeps bytes in 0 to 255.
std::uint8_t at(const QByteArray &bytes, int i)
{
    return static_cast<std::uint8_t>(bytes.at(i));
}

QString typeName(std::uint8_t type)
{
    switch (type) {
    case ControllerPacket::ReadZeroPoints:
        return QStringLiteral("ReadZeroPoints");
    case ControllerPacket::WriteZeroPoints:
        return QStringLiteral("WriteZeroPoints");
    case ControllerPacket::EnterDirectMode:
        return QStringLiteral("EnterDirectMode");
    case ControllerPacket::PlatformQuery:
        return QStringLiteral("PlatformQuery");
    case ControllerPacket::VersionQuery:
        return QStringLiteral("VersionQuery");
    case ControllerPacket::RemoteKey:
        return QStringLiteral("RemoteKey");
    default:
        return QString();
    }
}

QString numbersText(const QJsonArray &values)
{
    QStringList numbers;
    for (const QJsonValue &v : values)
        numbers << QString::number(v.toInt());
    return numbers.join(QLatin1Char(' '));
}

} // namespace

QString trafficKindName(TrafficKind kind)
{
    switch (kind) {
    case TrafficKind::Packet:
        return QStringLiteral("packet");
    case TrafficKind::RemoteKey:
        return QStringLiteral("key");
    case TrafficKind::ServoFrame:
        return QStringLiteral("servo");
    case TrafficKind::LeaveDirectMode:
        return QStringLiteral("leave-direct");
    case TrafficKind::ServoAnswer:
        return QStringLiteral("answer");
    case TrafficKind::Junk:
        return QStringLiteral("junk");
    }
    return QString();
}

// Codes from 1 to KeyListSize index the name list, code 1 being entry 0. Other codes are searched
// for among the buttons, and the first match wins.
QString remoteKeyName(int code)
{
    if (code >= 1 && code <= KeyListSize)
        return keyListNames().at(code - 1);
    // The five characters of the prefix are skipped without a check, so each control name in the
    // table must begin with them: Sbtn_grab1 would give grab1.
    static const std::size_t prefix = std::strlen("Sbtn_");
    for (const KeyButton &button : KeyButtons)
        if (button.code == code)
            return QLatin1String(button.control + prefix);
    return QString();
}

// A wrong checksum does not turn a packet into junk, unlike a servo frame: it is still described,
// with checksumOk false and a note at the end of the text.
void describePacket(TrafficRecord &r)
{
    const QByteArray &b = r.bytes;
    const std::uint8_t type = at(b, 8);
    // Derived from the size rather than read from the header; the two agree because matchAt() set
    // the size to the data length plus FramingSize.
    const int length = b.size() - int(ControllerPacket::FramingSize);
    const auto *data = reinterpret_cast<const std::uint8_t *>(b.constData()) + ControllerPacket::HeaderSize;
    // Covers the data bytes only, not the header, and is compared with the packet's last byte.
    const bool checksumOk = ControllerPacket::checksum(data, std::size_t(length)) == at(b, b.size() - 1);
    const bool request = r.direction == TrafficDirection::Sent;
    const QString name = typeName(type);

    // Only a sent key packet counts as RemoteKey; a received one of the same type stays an
    // ordinary packet.
    r.kind = type == ControllerPacket::RemoteKey && request ? TrafficKind::RemoteKey : TrafficKind::Packet;
    r.fields.insert(QStringLiteral("type"), type);
    if (!name.isEmpty())
        r.fields.insert(QStringLiteral("name"), name);
    r.fields.insert(QStringLiteral("parameter"), at(b, 9));
    r.fields.insert(QStringLiteral("length"), length);
    r.fields.insert(QStringLiteral("checksumOk"), checksumOk);

    // Type 10 becomes 0x0A: only the digits are upper-cased and padded to two.
    QString what = name.isEmpty() ? QStringLiteral("packet type 0x%1").arg(QString::number(type, 16).toUpper().rightJustified(2, QLatin1Char('0')))
                                  : name;
    what += request ? QStringLiteral(" request") : QStringLiteral(" reply");
    QJsonArray values;
    for (int i = 0; i < length; ++i)
        values.append(int(data[i]));
    // A read carries values only in its reply, a write may carry them either way. With a length
    // other than 16 neither values nor data is added, since this branch has already been chosen.
    if ((type == ControllerPacket::ReadZeroPoints && !request) || type == ControllerPacket::WriteZeroPoints) {
        if (length == 16) {
            r.fields.insert(QStringLiteral("values"), values);
            what += QStringLiteral(": ") + numbersText(values);
        }
    } else if (type == ControllerPacket::VersionQuery && !request && length == 2) {
        // Bytes 2 and 5 give firmware 2.5.
        const QString firmware = QStringLiteral("%1.%2").arg(data[0]).arg(data[1]);
        r.fields.insert(QStringLiteral("firmware"), firmware);
        what += QStringLiteral(": firmware ") + firmware;
    } else if (type == ControllerPacket::PlatformQuery && !request && length == 2) {
        // Only the second data byte is the mode; the first remains visible in the record's bytes.
        r.fields.insert(QStringLiteral("mode"), int(data[1]));
        what += QStringLiteral(": mode %1").arg(data[1]);
    } else if (r.kind == TrafficKind::RemoteKey && length == 1) {
        const QString key = remoteKeyName(data[0]);
        r.fields.insert(QStringLiteral("key"), int(data[0]));
        // Replaces the text built so far, so a key reads "RemoteKey 12" without "request",
        // followed by the name if the code has one.
        what = QStringLiteral("RemoteKey %1").arg(data[0]);
        if (!key.isEmpty()) {
            r.fields.insert(QStringLiteral("keyName"), key);
            what += QStringLiteral(" (%1)").arg(key);
        }
    } else if (length > 0) {
        // Also catches known types with an unexpected length, such as a version reply of three
        // bytes, so their data is not lost.
        r.fields.insert(QStringLiteral("data"), values);
    }
    if (!checksumOk)
        what += QStringLiteral(", checksum wrong");
    r.what = what;
}

// The leave frame is compared first, because by its command byte alone it would be described as
// one of the ordinary servo frames. It gets no fields.
void describeServoFrame(TrafficRecord &r)
{
    const QByteArray &b = r.bytes;
    const std::uint8_t command = at(b, 1);
    const int servo = command & 0x1F;
    const int field = command >> 5;
    r.kind = TrafficKind::ServoFrame;
    // The sizes must match before memcmp, which would otherwise read past the shorter frame.
    if (b.size() == int(ServoFrame::LeaveDirectModeFrame.size())
        && std::memcmp(b.constData(), ServoFrame::LeaveDirectModeFrame.data(), std::size_t(b.size())) == 0) {
        r.kind = TrafficKind::LeaveDirectMode;
        r.what = QStringLiteral("leave direct mode");
        return;
    }
    r.fields.insert(QStringLiteral("servo"), servo);
    if (field == 5) {
        r.fields.insert(QStringLiteral("frame"), QStringLiteral("position-query"));
        r.what = QStringLiteral("position query, servo %1").arg(servo);
    } else if (field == 7) {
        r.fields.insert(QStringLiteral("frame"), QStringLiteral("setting"));
        // matchAt() gives field 7 six bytes, so indexes 2 to 4 exist and lie before the checksum.
        r.fields.insert(QStringLiteral("data"), QJsonArray{at(b, 2), at(b, 3), at(b, 4)});
        r.what = QStringLiteral("setting, servo %1: %2 %3 %4").arg(servo).arg(at(b, 2)).arg(at(b, 3)).arg(at(b, 4));
    } else {
        // The remaining fields, 0 to 4 and 6, are moves with the field as mode: command 0x4C with
        // 100 in byte 2 reads "move servo 12 to 100 (mode 2)".
        r.fields.insert(QStringLiteral("frame"), QStringLiteral("move"));
        r.fields.insert(QStringLiteral("position"), at(b, 2));
        r.fields.insert(QStringLiteral("mode"), field);
        r.what = QStringLiteral("move servo %1 to %2 (mode %3)").arg(servo).arg(at(b, 2)).arg(field);
    }
}

// The two bytes do not name their servo, so the caller passes the number remembered from the
// query. The position is the second byte; the first is kept only in bytes.
void describeServoAnswer(TrafficRecord &r, int servo)
{
    r.kind = TrafficKind::ServoAnswer;
    r.fields.insert(QStringLiteral("servo"), servo);
    r.fields.insert(QStringLiteral("position"), at(r.bytes, 1));
    r.what = QStringLiteral("position answer, servo %1: %2").arg(servo).arg(at(r.bytes, 1));
}

// incomplete is true for a remainder cut off by finish(), false for bytes that decode() ruled out.
void describeJunk(TrafficRecord &r, bool incomplete)
{
    r.kind = TrafficKind::Junk;
    r.what = incomplete ? QStringLiteral("incomplete frame") : QStringLiteral("bytes that make no frame");
}
