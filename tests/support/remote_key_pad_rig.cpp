/*
 * Shows a window beside a virtual robot and turns the robot's frame log into key packets and key
 * codes. start() must succeed before connect() or click(), which reach through the form it
 * creates. connect() clears the log last, and the lists are built from the log anew on each call,
 * so they hold what came after the handshake.
 */
#include "support/remote_key_pad_rig.h"

#include <QAbstractButton>
#include <QTest>

namespace {

constexpr std::uint8_t RemoteKeyType = 0x14;

QByteArray toByteArray(const std::vector<std::uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

} // namespace

bool KeyPadRig::start(QString *error)
{
    std::string why;
    if (!robot.start(&why)) {
        *error = QString::fromStdString(why);
        return false;
    }
    fixture.create().show();
    if (!QTest::qWaitForWindowExposed(fixture.form.get())) {
        *error = QStringLiteral("the window was not shown");
        return false;
    }
    return true;
}

bool KeyPadRig::connect(QString *error)
{
    form().ApdComPort1.setDeviceName(QString::fromStdString(robot.portName()));
    if (!form().ApdComPort1.open(error))
        return false;
    // The port can be closed again by now although open() returned true.
    if (!form().ApdComPort1.isOpen()) {
        *error = QStringLiteral("the port closed again during the connection handshake");
        return false;
    }
    form().ApdComPort1.flush();
    QTest::qWait(50); // let the robot take in the last handshake bytes before the log is cleared
    robot.clearLog();
    return true;
}

QList<QByteArray> KeyPadRig::keyPackets() const
{
    QList<QByteArray> packets;
    for (const sim::ReceivedFrame &f : robot.frames()) {
        if (f.kind == sim::FrameKind::Packet && f.type == RemoteKeyType)
            packets.append(toByteArray(f.bytes));
    }
    return packets;
}

QList<int> KeyPadRig::keyCodes() const
{
    QList<int> codes;
    // The code is byte 14, so a packet under 15 bytes gives -1 and keeps its place in the list.
    // The cast keeps high codes positive: 0xFE gives 254, not -2.
    for (const QByteArray &p : keyPackets())
        codes.append(p.size() > 14 ? int(std::uint8_t(p[14])) : -1);
    return codes;
}

QList<QByteArray> KeyPadRig::frames() const
{
    QList<QByteArray> all;
    for (const sim::ReceivedFrame &f : robot.frames())
        all.append(toByteArray(f.bytes));
    return all;
}

QAbstractButton *KeyPadRig::button(const char *control)
{
    return form().findChild<QAbstractButton *>(QLatin1String(control));
}

void KeyPadRig::click(const char *control)
{
    QAbstractButton *b = button(control);
    // A wrong name ends the run here instead of handing mouseClick() a null widget.
    if (!b)
        qFatal("no button %s", control);
    QTest::mouseClick(b, Qt::LeftButton);
}
