// Why a port cannot be opened: from the facts the system gives to the one log
// line the user reads.
#include "link/port_problem.h"

#include <QTest>

namespace {

// Follows a port problem from DeviceFacts through portProblem, which picks one cause, to
// portProblemLine, which fills in the text for that cause. The texts are short and all different,
// so a compared line shows both which cause was chosen and where each value went. They are given
// by position, so their order has to match the fields of PortProblemTexts. The facts() helper
// supplies a base case for the rows to alter, and openFailure is the other way in, for an open
// that failed with a text from the serial layer.
const PortProblemTexts Texts{
    QStringLiteral("unknown %1"),     QStringLiteral("denied %1 group %2"), QStringLiteral("log in again %1 %2"),
    QStringLiteral("%1 held by %2"),  QStringLiteral("%1 held"),            QStringLiteral("%1 missing"),
    QStringLiteral("%1 failed: %2"),
};

// Sets a group whatever the access, so a row that needs a device without one has to clear it.
DeviceFacts facts(DeviceFacts::Access access)
{
    DeviceFacts f;
    f.access = access;
    f.group = QStringLiteral("dialout");
    return f;
}

} // namespace

// A test data column can only hold a type known to the meta-type system, and the macro has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(DeviceFacts)

class TestPortProblem : public QObject {
    Q_OBJECT
private slots:
    void lineForEachCause_data()
    {
        using A = DeviceFacts::Access;
        QTest::addColumn<DeviceFacts>("facts");
        QTest::addColumn<QString>("line");

        QTest::newRow("opens") << facts(A::Opens) << QString();
        QTest::newRow("no such device") << facts(A::Missing) << "ttyUSB0 missing";

        DeviceFacts denied = facts(A::Denied);
        QTest::newRow("denied, not in the group") << denied << "denied ttyUSB0 group dialout";
        // Each row keeps its own copy, so the same object can be changed for the next one. With
        // the account in the group but the process not, a new login is advised; once both are
        // true, the line is the plain denial again.
        denied.accountInGroup = true;
        QTest::newRow("denied, group added but not in this login") << denied << "log in again ttyUSB0 dialout";
        denied.processInGroup = true;
        QTest::newRow("denied although this login has the group") << denied << "denied ttyUSB0 group dialout";
        DeviceFacts uucp = facts(A::Denied);
        uucp.group = QStringLiteral("uucp");
        QTest::newRow("the device's own group is named") << uucp << "denied ttyUSB0 group uucp";
        DeviceFacts noGroup = facts(A::Denied);
        noGroup.group.clear();
        noGroup.systemText = QStringLiteral("Permission denied");
        QTest::newRow("no group may open it") << noGroup << "ttyUSB0 failed: Permission denied";

        DeviceFacts busy = facts(A::Busy);
        QTest::newRow("busy, nobody found") << busy << "ttyUSB0 held";
        busy.holder = {4242, QStringLiteral("minicom")};
        QTest::newRow("busy, holder under /proc") << busy << "ttyUSB0 held by minicom (PID 4242)";
        busy.holder = {4242, QString()};
        QTest::newRow("busy, holder without a name") << busy << "ttyUSB0 held by PID 4242";

        // Taken although the trial open passed, as it does for root.
        DeviceFacts exclusive = facts(A::Opens);
        exclusive.exclusive = true;
        exclusive.holder = {77, QStringLiteral("screen")};
        QTest::newRow("exclusive flag") << exclusive << "ttyUSB0 held by screen (PID 77)";
        // The lock owner, PID 99, is named before the holder, PID 77, and counts even though
        // access is Opens and the exclusive flag is not set.
        DeviceFacts locked = facts(A::Opens);
        locked.lockOwner = {99, QStringLiteral("cu")};
        locked.holder = {77, QStringLiteral("screen")};
        QTest::newRow("live lock file names its owner first") << locked << "ttyUSB0 held by cu (PID 99)";
        locked.access = A::Denied;
        QTest::newRow("a lock file outweighs a denied open") << locked << "ttyUSB0 held by cu (PID 99)";

        DeviceFacts failed = facts(A::Failed);
        failed.systemText = QStringLiteral("Input/output error");
        QTest::newRow("anything else") << failed << "ttyUSB0 failed: Input/output error";
    }
    void lineForEachCause()
    {
        QFETCH(DeviceFacts, facts);
        QFETCH(QString, line);
        QCOMPARE(portProblemLine(QStringLiteral("ttyUSB0"), portProblem(facts), Texts), line);
    }

    void failedOpenWithoutAnExplanationGivesTheSerialLayersText()
    {
        const PortProblem problem = openFailure(DeviceFacts{}, QStringLiteral("Unknown error"));
        QCOMPARE(problem.cause, PortProblem::Cause::Other);
        QCOMPARE(portProblemLine(QStringLiteral("COM3"), problem, Texts), QStringLiteral("COM3 failed: Unknown error"));
        // Facts that explain it win over the serial layer's text.
        QCOMPARE(openFailure(facts(DeviceFacts::Access::Missing), QStringLiteral("x")).cause,
                 PortProblem::Cause::NoDevice);
    }

    void unknownName()
    {
        PortProblem problem;
        problem.cause = PortProblem::Cause::UnknownName;
        QCOMPARE(portProblemLine(QStringLiteral("COM31"), problem, Texts), QStringLiteral("unknown COM31"));
    }

    // A port name is text from the user: a % in it is never read as a placeholder.
    void portNameIsTakenLiterally()
    {
        // Filling the placeholders one after the other would give "denied xdialouty group
        // dialout", because the %2 inside the name would be replaced as well.
        DeviceFacts denied = facts(DeviceFacts::Access::Denied);
        QCOMPARE(portProblemLine(QStringLiteral("x%2y"), portProblem(denied), Texts),
                 QStringLiteral("denied x%2y group dialout"));
    }
};

QTEST_MAIN(TestPortProblem)
#include "tst_port_problem.moc"
