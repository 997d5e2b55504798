// The virtual robot on its own: raw bytes go into its pty slave with POSIX
// calls and the replies are compared with literal bytes.
#include "sim/program_options.h"
#include "sim/stored_zero_points.h"
#include "sim/virtual_robot.h"

#include <QtTest>

#include <cerrno>
#include <climits>
#include <ctime>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using sim::FrameKind;
using sim::RobotConfig;
using sim::VirtualRobot;
using ZeroPoints = std::array<std::uint8_t, 16>;

// QTest::addColumn and QFETCH handle values through Qt's meta-type system, so hangUp_data() needs
// this before it can have a FrameKind column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(FrameKind)

namespace {

// Turns readable hex into raw frame bytes. The frames contain 00 bytes, at which a QByteArray
// built straight from a C string would end, so the constants below have to go through here.
QByteArray bytes(const char *hex)
{
    return QByteArray::fromHex(hex); // blanks between the bytes are skipped
}

// Packets are eight fixed header bytes, the type (index 8), 01, a four-byte length with the high
// byte first, the data from index 14 on, and one checksum byte. The checksum is the XOR of the
// data bytes alone: the version reply below carries 01 07 and ends in 01 ^ 07 = 06.
const QByteArray VersionQuery = bytes("FF FF AA 55 AA 55 37 BA 12 01 00 00 00 01 01 01");
const QByteArray PlatformQuery = bytes("FF FF AA 55 AA 55 37 BA 11 01 00 00 00 01 01 01");
const QByteArray ReadZeroPoints = bytes("FF FF AA 55 AA 55 37 BA 0B 01 00 00 00 01 01 01");
const QByteArray EnterDirectMode = bytes("FF FF AA 55 AA 55 37 BA 10 01 00 00 00 01 01 01");
// Servo frames are shorter: FF, the command bytes, then the XOR of those bytes with its top bit
// cleared. Here E0 ^ FB ^ 01 ^ 00 = 1A.
const QByteArray LeaveDirectMode = bytes("FF E0 FB 01 00 1A");
const QByteArray VersionReply17 = bytes("FF FF AA 55 AA 55 37 BA 12 01 00 00 00 02 01 07 06");
// Sixteen data bytes, one per servo from servo 0 on, equal to FactoryValues below: 7C is 124, CA
// is 202. Their XOR is the closing 06.
const QByteArray FactoryReadReply = bytes("FF FF AA 55 AA 55 37 BA 0B 01 00 00 00 10"
                                          " 7C CA A2 41 6C 7D 2E 58 B8 8E 5A 28 7D A1 D2 7E 06");
// Zero points 125 200 160 64 110 120 50 90 180 140 95 45 120 165 205 130.
const QByteArray WriteRequest = bytes("FF FF AA 55 AA 55 37 BA 0E 01 00 00 00 10"
                                      " 7D C8 A0 40 6E 78 32 5A B4 8C 5F 2D 78 A5 CD 82 F3");
// Replies carry parameter 01 as requests do, so the echo equals the request byte for byte.
const QByteArray WriteEcho = bytes("FF FF AA 55 AA 55 37 BA 0E 01 00 00 00 10"
                                   " 7D C8 A0 40 6E 78 32 5A B4 8C 5F 2D 78 A5 CD 82 F3");
// The data is that of WriteRequest under type 0B instead of 0E. The checksum is F3 in both because
// it leaves the type out.
const QByteArray ReadReplyAfterWrite = bytes("FF FF AA 55 AA 55 37 BA 0B 01 00 00 00 10"
                                             " 7D C8 A0 40 6E 78 32 5A B4 8C 5F 2D 78 A5 CD 82 F3");
// The data bytes of WriteRequest in decimal (7D = 125, C8 = 200). Change one and the other has to
// follow, with the checksum and the zero-point file text used in the tests.
const ZeroPoints WrittenValues{125, 200, 160, 64, 110, 120, 50, 90, 180, 140, 95, 45, 120, 165, 205, 130};
// Differs from WrittenValues at every servo, so a test can tell for each single servo which of the
// two sets is in force.
const ZeroPoints FactoryValues{124, 202, 162, 65, 108, 125, 46, 88, 184, 142, 90, 40, 125, 161, 210, 126};

// An upper limit only: SlaveEnd::read() returns as soon as the expected bytes are in, so a passing
// test seldom waits this long.
constexpr int ReplyWaitMs = 500;   // what the tool waits for a controller reply
// Spent in full on each check for silence, since only the passing of time can show that nothing
// came.
constexpr int SilenceWaitMs = 150; // how long "no answer" is watched for

// The tool's end of the line, opened like a serial device.
class SlaveEnd {
public:
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal. O_CLOEXEC keeps the
    // descriptor out of programs started with QProcess, which would otherwise hold the port open
    // after this object has closed it.
    explicit SlaveEnd(const std::string &path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
    // Closing is part of what some tests do: idleWhileToolHasPortClosed() ends a scope to leave
    // the port without a user.
    ~SlaveEnd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool isOpen() const { return fd_ >= 0; }

    // Writes all of data or returns false. The descriptor is in blocking mode, so a full line
    // makes this wait for the other side to read. On a port that failed to open write() fails, so
    // a test that checks send() notices that too.
    bool send(const QByteArray &data)
    {
        qsizetype done = 0;
        while (done < data.size()) {
            // One write() may take only part of the data; the next round goes on from `done`.
            const ssize_t n = ::write(fd_, data.constData() + done, size_t(data.size() - done));
            // A signal that interrupts the call before anything was written is no failure; the
            // same bytes are tried again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

    // Reads until `count` bytes are in, the line ends, or timeoutMs passes.
    QByteArray read(int count, int timeoutMs)
    {
        // Holds whatever arrived, also when the time runs out, so a short reply reaches the
        // comparison and shows up in the failure message.
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (got.size() < count) {
            // Worked out anew in each round, so timeoutMs limits the whole call. With 500 ms
            // allowed and 120 gone, the next poll() waits at most 380.
            const int left = timeoutMs - int(clock.elapsed());
            if (left <= 0)
                break;
            pollfd p{fd_, POLLIN, 0};
            // Covers a timeout as well as an interrupted poll(); the clock at the top of the loop
            // decides whether to go on. poll() reports a hang-up without being asked for it, so a
            // dead line gets past this point and is found by read().
            if (::poll(&p, 1, left) <= 0)
                continue;
            char buf[256];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            // End of file and an error both count as the end of the line. Bytes collected before
            // that are still returned.
            if (n <= 0) {
                ended_ = true;
                break;
            }
            // Takes all that was read, which can be more than count. Surplus bytes that arrive
            // together with a reply therefore make the caller's comparison fail instead of going
            // unnoticed.
            got.append(buf, n);
        }
        return got;
    }
    // The count is out of reach, so this collects for the whole time and returns early only when
    // the line ends.
    QByteArray readFor(int ms) { return read(INT_MAX, ms); }

    // True when reading reports end of file or an I/O error within timeoutMs.
    bool seesHangUp(int timeoutMs)
    {
        // The bytes are dropped; only the flag matters. It is never reset, so an end already met
        // by an earlier read() counts as well.
        readFor(timeoutMs);
        return ended_;
    }

private:
    int fd_;
    bool ended_ = false;
};

// CPU time used by all threads of this process, in milliseconds. Time spent asleep does not count,
// which is what lets idleWhileToolHasPortClosed() tell waiting from spinning.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The position in a servo's two-byte answer; 999 when the answer is short.
int secondByte(const QByteArray &answer)
{
    // No byte can be 999, so a missing answer fails the comparison instead of reading past the
    // end. The cast matters where char is signed: C8 would otherwise come out as -56 and not 200.
    return answer.size() >= 2 ? quint8(answer[1]) : 999;
}

// Widens the values to int, so that a failing QCOMPARE can name the differing index and print
// numbers rather than characters.
QList<int> list(const ZeroPoints &values)
{
    return QList<int>(values.begin(), values.end());
}

// The kind has to be checked too, because servo frames also fill in type: a move of servo 5
// carries 0x65 there.
bool isPacketOfType(const sim::ReceivedFrame &f, std::uint8_t type)
{
    return f.kind == FrameKind::Packet && f.type == type;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot it is named after, which then runs once per row. Tests that need a robot build their
// own, so no state passes from one test or row to the next.
class TestVirtualRobot : public QObject {
    Q_OBJECT

private slots:
    void packetReplies_data();
    void packetReplies();
    void writeThenReadSurvivesRestart();
    void zeroPointFileContents_data();
    void zeroPointFileContents();
    void wrongWriteEchoStoresTheSentValues_data();
    void wrongWriteEchoStoresTheSentValues(); // and an ignored write stores nothing
    void directModeQueriesAndMoves();
    void silentServoDoesNotAnswer();
    void versionAnsweredFromThirdAttempt();
    void wrongChecksumOnTheFirstReplies();
    void corruptedReadRepliesKeepTheStoredChecksum();
    void noiseBeforeRepliesAndCorruptedEchoes();
    void noiseBeforeTheFirstPositionAnswers();
    void packetArrivingByteByByte();
    void garbageIsSkipped_data();
    void garbageIsSkipped();
    void badPacketChecksumIsFlagged();
    void replyDelay();
    void hangUp_data();
    void hangUp();
    void sendRawReachesTheToolInOrder();
    void idleWhileToolHasPortClosed();
    void silentLineSwallowsEverything();
    void programOptions_data();
    void programOptions();
    void programServesAndStopsOnSignal();
};

// Values are streamed in the order of the columns, and packetReplies() fetches them by column
// name, so a new column means a change to every row and a QFETCH.
void TestVirtualRobot::packetReplies_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("strayByte");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply"); // empty: nothing may come back

    QTest::newRow("version 1.7") << 1 << 7 << 4 << false << false << VersionQuery << VersionReply17;
    // The minor number is a byte of its own and no decimal fraction: 12 is sent as 0C, and the
    // checksum is 01 ^ 0C = 0D.
    QTest::newRow("version 1.12") << 1 << 12 << 4 << false << false << VersionQuery
                                  << bytes("FF FF AA 55 AA 55 37 BA 12 01 00 00 00 02 01 0C 0D");
    // A minor number above 127 shows that the byte is treated as unsigned: 200 is C8.
    QTest::newRow("version 0.200") << 0 << 200 << 4 << false << false << VersionQuery
                                   << bytes("FF FF AA 55 AA 55 37 BA 12 01 00 00 00 02 00 C8 C8");
    // The mode is the second data byte, after a 00, so the checksum equals the mode itself.
    QTest::newRow("platform mode 4") << 1 << 7 << 4 << false << false << PlatformQuery
                                     << bytes("FF FF AA 55 AA 55 37 BA 11 01 00 00 00 02 00 04 04");
    QTest::newRow("platform mode 2") << 1 << 7 << 2 << false << false << PlatformQuery
                                     << bytes("FF FF AA 55 AA 55 37 BA 11 01 00 00 00 02 00 02 02");
    QTest::newRow("factory zero points") << 1 << 7 << 4 << false << false << ReadZeroPoints << FactoryReadReply;
    // The extra 00 comes in front of an otherwise unchanged reply, which makes 18 bytes instead of
    // 17.
    QTest::newRow("stray byte before the reply") << 1 << 7 << 4 << true << false << VersionQuery
                                                 << bytes("00") + VersionReply17;
    QTest::newRow("silent controller") << 1 << 7 << 4 << false << true << VersionQuery << QByteArray();
    QTest::newRow("enter direct mode") << 1 << 7 << 4 << false << false << EnterDirectMode << QByteArray();
    // This row and the next are well-formed packets that get no answer. They must still be
    // recorded as frames, as the end of packetReplies() checks.
    QTest::newRow("remote key") << 1 << 7 << 4 << false << false
                                << bytes("FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 07 07") << QByteArray();
    QTest::newRow("unknown type") << 1 << 7 << 4 << false << false
                                  << bytes("FF FF AA 55 AA 55 37 BA 33 01 00 00 00 01 01 01") << QByteArray();
    // A valid servo frame, since E0 ^ 0B ^ 0F ^ 19 = FD, which is 7D without its top bit. The
    // silence is therefore not due to a bad checksum.
    QTest::newRow("handshake setting frame") << 1 << 7 << 4 << false << false << bytes("FF E0 0B 0F 19 7D")
                                             << QByteArray();
    // A new robot starts in packet mode, where servo queries are recorded but not answered.
    // directModeQueriesAndMoves() sends the same bytes in direct mode and gets the position.
    QTest::newRow("position query in packet mode") << 1 << 7 << 4 << false << false << bytes("FF A3 00 23")
                                                   << QByteArray();
}

void TestVirtualRobot::packetReplies()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, mode);
    QFETCH(bool, strayByte);
    QFETCH(bool, silent);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);

    // Firmware 1.7 and mode 4 are set here from the table, so these rows do not depend on the
    // defaults of RobotConfig.
    RobotConfig config;
    config.firmwareMajor = std::uint8_t(major);
    config.firmwareMinor = std::uint8_t(minor);
    config.platformMode = std::uint8_t(mode);
    config.strayByteBeforeReplies = strayByte;
    config.silentController = silent;
    VirtualRobot robot(config);
    std::string error;
    QVERIFY2(robot.start(&error), error.c_str());
    SlaveEnd line(robot.portName());
    QVERIFY(line.isOpen());

    QVERIFY(line.send(request));
    if (reply.isEmpty()) {
        // Silence proves something only once the robot has taken the request in. Without this wait
        // a robot that had not yet read it would pass too.
        QVERIFY(robot.waitForFrames([](const sim::ReceivedFrame &) { return true; }, 1, ReplyWaitMs));
        QCOMPARE(line.readFor(SilenceWaitMs).toHex(' '), QByteArray());
    } else {
        QCOMPARE(line.read(int(reply.size()), ReplyWaitMs).toHex(' '), reply.toHex(' '));
        QCOMPARE(line.readFor(50).toHex(' '), QByteArray()); // and nothing after it
    }
    // Answered or not, the request must be on record exactly once and byte for byte.
    const auto frames = robot.frames();
    QCOMPARE(frames.size(), std::size_t(1));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(frames[0].bytes.data()), int(frames[0].bytes.size())),
             request);
}

void TestVirtualRobot::writeThenReadSurvivesRestart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    RobotConfig config;
    config.zeroPointFile = dir.filePath("zero.txt").toStdString();
    {
        // The inner scope ends the first robot before the file is inspected and before the second
        // one starts, so the file is all that connects the two.
        VirtualRobot robot(config);
        QVERIFY(robot.start());
        SlaveEnd line(robot.portName());
        QVERIFY(line.send(WriteRequest));
        // Waiting for the echo before sending the read request keeps the two replies apart.
        QCOMPARE(line.read(int(WriteEcho.size()), ReplyWaitMs).toHex(' '), WriteEcho.toHex(' '));
        QVERIFY(line.send(ReadZeroPoints));
        QCOMPARE(line.read(int(ReadReplyAfterWrite.size()), ReplyWaitMs).toHex(' '),
                 ReadReplyAfterWrite.toHex(' '));
        QCOMPARE(list(robot.zeroPoints()), list(WrittenValues));
        // Servos keep standing where they stood: writing zero points moves nothing.
        QCOMPARE(list(robot.servoPositions()), list(FactoryValues));
    }
    QFile file(dir.filePath("zero.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The stored form is sixteen decimal numbers with single blanks between them and a newline at
    // the end, in servo order.
    QCOMPARE(file.readAll(), QByteArray("125 200 160 64 110 120 50 90 180 140 95 45 120 165 205 130\n"));
    // No temporary file may stay behind next to the finished one.
    QVERIFY(!QFile::exists(dir.filePath("zero.txt.tmp")));

    // The same config means the same zero-point file, so the values in this reply can only have
    // come from there.
    VirtualRobot restarted(config);
    QVERIFY(restarted.start());
    SlaveEnd line(restarted.portName());
    QVERIFY(line.send(ReadZeroPoints));
    QCOMPARE(line.read(int(ReadReplyAfterWrite.size()), ReplyWaitMs).toHex(' '), ReadReplyAfterWrite.toHex(' '));
    QCOMPARE(list(restarted.servoPositions()), list(WrittenValues)); // a fresh robot stands at its zero points
}

void TestVirtualRobot::zeroPointFileContents_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("loaded"); // false: the factory values are used

    QTest::newRow("sound, one line") << QByteArray("125 200 160 64 110 120 50 90 180 140 95 45 120 165 205 130\n")
                                     << true;
    // Blanks, newlines and a carriage return all separate numbers, and the last number needs no
    // newline after it.
    QTest::newRow("sound, spread over lines") << QByteArray("125 200 160 64\n110 120 50 90\r\n180 140 95 45\n"
                                                            "120 165 205 130") << true;
    QTest::newRow("empty") << QByteArray() << false;
    // Exactly sixteen numbers are required. One too few or one too many rejects the whole file,
    // and none of its values are used.
    QTest::newRow("fifteen numbers") << QByteArray("125 200 160 64 110 120 50 90 180 140 95 45 120 165 205") << false;
    QTest::newRow("seventeen numbers") << QByteArray("125 200 160 64 110 120 50 90 180 140 95 45 120 165 205 130 1")
                                       << false;
    // One past the largest byte. Cut down to eight bits it would turn into 0 and look valid, so
    // the range has to be checked on the full number; the -1 below would become 255 in the same
    // way.
    QTest::newRow("value 256") << QByteArray("125 200 160 64 110 120 50 90 180 140 95 45 120 165 205 256") << false;
    QTest::newRow("negative value") << QByteArray("-1 200 160 64 110 120 50 90 180 140 95 45 120 165 205 130")
                                    << false;
    QTest::newRow("text") << QByteArray("[LINK]\nZP0=125\n") << false;
}

void TestVirtualRobot::zeroPointFileContents()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, loaded);
    QTemporaryDir dir;
    QFile file(dir.filePath("zero.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the text to disk; the robot built below has to find it there.
    file.close();

    RobotConfig config;
    config.zeroPointFile = file.fileName().toStdString();
    // start() is not called on purpose: the values from the file must be in force without it.
    VirtualRobot robot(config);
    QCOMPARE(list(robot.zeroPoints()), list(loaded ? WrittenValues : FactoryValues));
}

void TestVirtualRobot::wrongWriteEchoStoresTheSentValues_data()
{
    QTest::addColumn<int>("servo");
    // The first servo, one in the middle and the last, so that an index off by one at either end
    // shows.
    QTest::newRow("servo 0") << 0;
    QTest::newRow("servo 7") << 7;
    QTest::newRow("servo 15") << 15;
}

void TestVirtualRobot::wrongWriteEchoStoresTheSentValues()
{
    QFETCH(int, servo);
    RobotConfig config;
    // Makes the echo differ at this one servo, while the values that were sent are stored
    // unchanged.
    config.wrongEchoServo = servo;
    VirtualRobot robot(config);
    QVERIFY(robot.start());
    SlaveEnd line(robot.portName());
    QVERIFY(line.send(WriteRequest));
    const QByteArray echo = line.read(int(WriteEcho.size()), ReplyWaitMs);
    // Has to come before the loop, which reads up to index 29 and relies on the echo being
    // complete.
    QCOMPARE(echo.size(), WriteEcho.size());
    QCOMPARE(echo.left(14), WriteEcho.left(14)); // same framing, length 16
    QList<int> differing;
    // Data bytes 14 to 29 belong to servos 0 to 15, so a difference at index 21 is noted as servo
    // 7. The checksum at index 30 is left out.
    for (int i = 14; i < 30; ++i)
        if (echo[i] != WriteEcho[i])
            differing << i - 14;
    QCOMPARE(differing, QList<int>{servo});
    QCOMPARE(list(robot.zeroPoints()), list(WrittenValues));

    // The second half goes on with the same running robot. -1 means no servo is echoed wrongly.
    config.wrongEchoServo = -1;
    config.ignoreWrites = true;
    // The first half left WrittenValues in the robot. Without going back to the factory values, a
    // write that was stored after all would change nothing and pass unseen.
    robot.setZeroPoints(FactoryValues);
    robot.setConfig(config);
    QVERIFY(line.send(WriteRequest));
    QCOMPARE(line.readFor(SilenceWaitMs), QByteArray());
    QCOMPARE(list(robot.zeroPoints()), list(FactoryValues));
}

void TestVirtualRobot::directModeQueriesAndMoves()
{
    VirtualRobot robot;
    QVERIFY(robot.start());
    SlaveEnd line(robot.portName());

    QVERIFY(line.send(EnterDirectMode));
    // Entering direct mode is not answered, so the frame record is the only sign that the robot
    // has handled the request. Asking inDirectMode() without this wait would be a race.
    QVERIFY(robot.waitForFrames([](const sim::ReceivedFrame &f) { return isPacketOfType(f, 0x10); }, 1,
                                ReplyWaitMs));
    QVERIFY(robot.inDirectMode());

    // A query is A0 plus the servo number, then 00, then the checksum: A3 ^ 00 = A3, without the
    // top bit 23.
    QVERIFY(line.send(bytes("FF A3 00 23"))); // servo 3 stands at its factory zero point 65
    const QByteArray answer = line.read(2, 60);
    QCOMPARE(answer.size(), 2);
    QCOMPARE(quint8(answer[1]), quint8(65));

    // A move is 60 plus the servo number, then the target: 65 for servo 5, C8 for 200. The
    // checksum is 65 ^ C8 = AD, without the top bit 2D.
    QVERIFY(line.send(bytes("FF 65 C8 2D"))); // move servo 5 to 200
    // Moves are not answered. Watching for silence also gives the robot time to carry out the move
    // before its position is looked up.
    QCOMPARE(line.readFor(SilenceWaitMs), QByteArray());
    QCOMPARE(int(robot.servoPositions()[5]), 200);
    QVERIFY(line.send(bytes("FF A5 00 25")));
    QCOMPARE(secondByte(line.read(2, 60)), 200);

    // The box passes everything to the servos now: packets go unanswered.
    QVERIFY(line.send(VersionQuery));
    QCOMPARE(line.readFor(SilenceWaitMs), QByteArray());

    QVERIFY(line.send(LeaveDirectMode));
    // Leaving gets no reply either, so the test again waits for the frame before it looks at the
    // mode.
    QVERIFY(robot.waitForFrames([](const sim::ReceivedFrame &f) { return f.kind == FrameKind::LeaveDirectMode; }, 1,
                                ReplyWaitMs));
    QVERIFY(!robot.inDirectMode());
    // The query that was answered with 65 above must now be met with silence, and the version
    // query after it must get its reply again.
    QVERIFY(line.send(bytes("FF A3 00 23")));
    QCOMPARE(line.readFor(SilenceWaitMs), QByteArray());
    QVERIFY(line.send(VersionQuery));
    QCOMPARE(line.read(int(VersionReply17.size()), ReplyWaitMs).toHex(' '), VersionReply17.toHex(' '));

    const auto frames = robot.frames();
    // One frame per send above: enter, query 3, move 5, query 5, version, leave, query 3, version.
    // Those left unanswered are recorded too.
    QCOMPARE(frames.size(), std::size_t(8));
    QCOMPARE(frames[1].kind, FrameKind::PositionQuery);
    QCOMPARE(frames[1].servoId, 3);
    QCOMPARE(frames[2].kind, FrameKind::Move);
    QCOMPARE(frames[2].servoId, 5);
    // For servo frames type holds the command byte as sent, servo number included.
    QCOMPARE(int(frames[2].type), 0x65);
    // Equal times are allowed, as two frames can fall within the same millisecond.
    for (std::size_t i = 1; i < frames.size(); ++i)
        QVERIFY(frames[i].timeMs >= frames[i - 1].timeMs);
}

void TestVirtualRobot::silentServoDoesNotAnswer()
{
    RobotConfig config;
    config.silentServo = 3;
    VirtualRobot robot(config);
    QVERIFY(robot.start());
    SlaveEnd line(robot.portName());
    QVERIFY(line.send(EnterDirectMode));
    // No wait is needed after the mode change: bytes arrive in the order sent, so the robot is in
    // direct mode when it reaches the query.
    QVERIFY(line.send(bytes("FF A3 00 23")));
    QCOMPARE(line.readFor(SilenceWaitMs), QByteArray());
    // Shows that the robot did enter direct mode and that the silence above belongs to servo 3
    // alone.
    QVERIFY(line.send(bytes("FF A2 00 22"))); // servo 2 still answers: 162
    QCOMPARE(secondByte(line.read(2, 60)), 162);
}

void TestVirtualRobot::versionAnsweredFromThirdAttempt()
{
    RobotConfig config;
    config.versionAnswerFromAttempt = 3;
    VirtualRobot robot(config);
    QVERIFY(robot.start());
    SlaveEnd line(robot.portName());
    // The robot counts the version queries it receives. With the setting at 3, the first two get
    // no answer and the third does.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QVERIFY(line.send(VersionQuery));
        QCOMPARE(line.readFor(SilenceWaitMs), QByteArray());
    }
    QVERIFY(line.send(VersionQuery));
    QCOMPARE(line.read(int(VersionReply17.size()), ReplyWaitMs).toHex(' '), VersionReply17.toHex(' '));
    QVERIFY(line.send(VersionQuery)); // and from then on
    QCOMPARE(line.read(int(VersionReply17.size()), ReplyWaitMs).toHex(' '), VersionReply17.toHex(' '));
}

void TestVirtualRobot::wrongChecksumOnTheFirstReplies()
{
    RobotConfig config;
    config.badChecksumType = 0x12; // version replies only
    config.badChecksumReplies = 2;
    VirtualRobot robot(config);
    QVERIFY(robot.start());
    SlaveEnd line(robot.portName());
    QByteArray wrong = VersionReply17;
    // Index 16 is the checksum, the last of 17 bytes. The robot spoils it with an XOR of 5A, so 06
    // becomes 5C while the data stays right.
    wrong[16] = char(0x06 ^ 0x5A);
    for (int reply = 1; reply <= 2; ++reply) {
        QVERIFY(line.send(VersionQuery));
        QCOMPARE(line.read(int(VersionReply17.size()), ReplyWaitMs).toHex(' '), wrong.toHex(' '));
    }
    // Comes between the second and third version reply, so it also shows that a reply of another
    // kind leaves the version count alone.
    QVERIFY(line.send(ReadZeroPoints)); // another kind is not touched
    QCOMPARE(line.read(int(FactoryReadReply.size()), ReplyWaitMs).toHex(' '), FactoryReadReply.toHex(' '));
    QVERIFY(line.send(VersionQuery)); // the third version reply is right
    QCOMPARE(line.read(int(VersionReply17.size()), ReplyWaitMs).toHex(' '), VersionReply17.toHex(' '));

    // Setting a config starts the count afresh even when its contents are the same, so the next
    // version reply is wrong again.
    robot.setConfig(config); // counts again
    QVERIFY(line.send(VersionQuery));
    QCOMPARE(line.read(int(VersionReply17.size()), ReplyWaitMs).toHex(' '), wrong.toHex(' '));
}

void TestVirtualRobot::corruptedReadRepliesKeepTheStoredChecksum()
{
    RobotConfig config;
    config.corruptReads = 2;
    config.corruptServo = 3;
    VirtualRobot robot(config);
    QVERIFY(robot.start());
    SlaveEnd line(robot.portName());
    // Servo 3's value (payload byte 3) with bit 0x40 flipped; the last byte,
    // the checksum, still that of the stored values.
    QByteArray corrupted = FactoryReadReply;
    // Data starts at index 14, so servo 3 is at index 17. Its value 41 becomes 01, that is 65
    // becomes 1.
    corrupted[14 + 3] = char(corrupted[14 + 3] ^ 0x40);
    // Guards the expected value itself: the flip above must not have touched the checksum.
    QCOMPARE(corrupted.back(), FactoryReadReply.back());
    for (int reply = 1; reply <= 2; ++reply) {
        QVERIFY(line.send(ReadZeroPoints));
        QCOMPARE(line.read(int(FactoryReadReply.size()), ReplyWaitMs).toHex(' '), corrupted.toHex(' '));
    }
    QVERIFY(line.send(ReadZeroPoints)); // the third is clean
    QCOMPARE(line.read(int(FactoryReadReply.size()), ReplyWaitMs).toHex(' '), FactoryReadReply.toHex(' '));
    QCOMPARE(robot.zeroPoints()[3], std::uint8_t(FactoryReadReply[14 + 3])); // nothing stored changed
}

// Noise goes before the replies of the kinds named, and a corrupted echo
// carries servo 0's value with bit 0x40 flipped, while the write is stored
// whole and the checksum stays that of the stored values.
void TestVirtualRobot::noiseBeforeRepliesAndCorruptedEchoes()
{
    RobotConfig config;
    config.noiseBeforeReplies = {0xAB, 0xCD};
    // Only replies of type 0B, the zero-point reads, get the noise in front.
    config.noiseTypes = {0x0B};
    config.corruptEchoes = 1;
    VirtualRobot robot(config);
    QVERIFY(robot.start());
    SlaveEnd line(robot.portName());
    QVERIFY(line.send(ReadZeroPoints));
    // Two noise bytes and the 31 bytes of the reply, 33 in all, with the reply itself unchanged.
    QCOMPARE(line.read(2 + int(FactoryReadReply.size()), ReplyWaitMs).toHex(' '),
             (bytes("AB CD") + FactoryReadReply).toHex(' '));
    QVERIFY(line.send(VersionQuery)); // another kind comes clean
    QCOMPARE(line.read(int(VersionReply17.size()), ReplyWaitMs).toHex(' '), VersionReply17.toHex(' '));

    QByteArray corrupted = WriteEcho;
    // Servo 0 is the first data byte: 7D becomes 3D, that is 125 becomes 61.
    corrupted[14] = char(corrupted[14] ^ 0x40);
    QVERIFY(line.send(WriteRequest));
    QCOMPARE(line.read(int(WriteEcho.size()), ReplyWaitMs).toHex(' '), corrupted.toHex(' '));
    QCOMPARE(robot.zeroPoints(), WrittenValues);
    QVERIFY(line.send(WriteRequest)); // only the first echo
    QCOMPARE(line.read(int(WriteEcho.size()), ReplyWaitMs).toHex(' '), WriteEcho.toHex(' '));
}

void TestVirtualRobot::noiseBeforeTheFirstPositionAnswers()
{
    RobotConfig config;
    config.noisyServo = 2;
    // Counts answers, not bytes: the first answer of servo 2 has noise before it, the second has
    // none.
    config.noisyAnswers = 1;
    VirtualRobot robot(config);
    QVERIFY(robot.start());
    SlaveEnd line(robot.portName());
    QVERIFY(line.send(EnterDirectMode));
    QVERIFY(line.send(bytes("FF A2 00 22")));
    // Three noise bytes, then the answer (162 = A2, first byte its complement).
    QCOMPARE(line.read(5, ReplyWaitMs).toHex(' '), bytes("D6 5F 29 5D A2").toHex(' '));
    QVERIFY(line.send(bytes("FF A2 00 22")));
    QCOMPARE(line.read(2, ReplyWaitMs).toHex(' '), bytes("5D A2").toHex(' '));
    QVERIFY(line.send(bytes("FF A3 00 23"))); // another servo answers cleanly
    // Servo 3 stands at 65 = 41, and the byte before it is the complement BE.
    QCOMPARE(line.read(2, ReplyWaitMs).toHex(' '), bytes("BE 41").toHex(' '));
    // Catches late noise or a second answer that the exact-length reads above would have left on
    // the line.
    QCOMPARE(line.readFor(SilenceWaitMs), QByteArray());
}

void TestVirtualRobot::packetArrivingByteByByte()
{
    // The tool hands packets over one byte at a time; each may arrive alone.
    VirtualRobot robot;
    QVERIFY(robot.start());
    SlaveEnd line(robot.portName());
    for (char b : VersionQuery) {
        QVERIFY(line.send(QByteArray(1, b)));
        // The pause lets the robot see bytes singly rather than in one read. It has to keep a
        // partial packet between reads and still record a single frame.
        QTest::qSleep(2);
    }
    QCOMPARE(line.read(int(VersionReply17.size()), ReplyWaitMs).toHex(' '), VersionReply17.toHex(' '));
    const auto frames = robot.frames();
    QCOMPARE(frames.size(), std::size_t(1));
    QCOMPARE(frames[0].kind, FrameKind::Packet);
}

void TestVirtualRobot::garbageIsSkipped_data()
{
    QTest::addColumn<QByteArray>("garbage");
    QTest::addColumn<bool>("byteByByte"); // each garbage byte on its own, then the packet
    QTest::newRow("plain bytes") << bytes("00 13 37") << false;
    QTest::newRow("plain bytes, one at a time") << bytes("00 13 37") << true;
    // Sent together with the query this makes three FF in a row, and the packet starts at the
    // second. The robot must drop the first without losing the one after it.
    QTest::newRow("lone FF") << bytes("FF") << false;
    QTest::newRow("lone FF, then a packet later") << bytes("FF") << true;
    QTest::newRow("run of FF") << bytes("FF FF FF") << false;
    // The header begins correctly and breaks off at the fifth byte, where 00 stands instead of AA.
    QTest::newRow("broken packet header") << bytes("FF FF AA 55 00") << false;
    // The length 00 00 20 00 is 0x2000 = 8192. Waiting for that much data would swallow the
    // version query behind it, so the robot has to give up on the header.
    QTest::newRow("packet claiming 8192 data bytes") << bytes("FF FF AA 55 AA 55 37 BA 12 01 00 00 20 00") << false;
    // A3 ^ 00 without the top bit is 23, so 24 is wrong and the four bytes count as garbage.
    QTest::newRow("servo frame with a wrong checksum") << bytes("FF A3 00 24") << false;
    QTest::newRow("servo frame with a wrong checksum, one at a time") << bytes("FF A3 00 24") << true;
}

void TestVirtualRobot::garbageIsSkipped()
{
    QFETCH(QByteArray, garbage);
    QFETCH(bool, byteByByte);
    VirtualRobot robot;
    QVERIFY(robot.start());
    SlaveEnd line(robot.portName());

    if (byteByByte) {
        // The pauses make the robot decide about the garbage while the packet is still to come.
        for (char b : garbage) {
            QVERIFY(line.send(QByteArray(1, b)));
            QTest::qSleep(5);
        }
        QVERIFY(line.send(VersionQuery));
    } else {
        QVERIFY(line.send(garbage + VersionQuery));
    }
    QCOMPARE(line.read(int(VersionReply17.size()), ReplyWaitMs).toHex(' '), VersionReply17.toHex(' '));

    const auto frames = robot.frames();
    // Neighbouring garbage bytes form one frame even when they arrived one at a time, so there are
    // two frames: the garbage and the query.
    QCOMPARE(frames.size(), std::size_t(2));
    QCOMPARE(frames[0].kind, FrameKind::Garbage);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(frames[0].bytes.data()), int(frames[0].bytes.size())),
             garbage);
    QVERIFY(isPacketOfType(frames[1], 0x12));
    // receivedBytes() is the raw record and keeps skipped bytes in their place, whereas frames()
    // shows how they were divided up.
    const auto raw = robot.receivedBytes();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(raw.data()), int(raw.size())), garbage + VersionQuery);
}

void TestVirtualRobot::badPacketChecksumIsFlagged()
{
    VirtualRobot robot;
    QVERIFY(robot.start());
    SlaveEnd line(robot.portName());
    QByteArray request = WriteRequest;
    // The last of 31 bytes. The request is answered all the same, and the echo carries the right
    // checksum F3; only checksumOk tells that the request was wrong.
    request[30] = char(0x00); // right would be F3
    QVERIFY(line.send(request));
    QCOMPARE(line.read(int(WriteEcho.size()), ReplyWaitMs).toHex(' '), WriteEcho.toHex(' '));
    QVERIFY(line.send(VersionQuery));
    // Having this reply in hand means that both requests are on record before frames() is read.
    QCOMPARE(line.read(int(VersionReply17.size()), ReplyWaitMs).size(), VersionReply17.size());
    const auto frames = robot.frames();
    QCOMPARE(frames.size(), std::size_t(2));
    QVERIFY(!frames[0].checksumOk);
    QVERIFY(frames[1].checksumOk);
}

void TestVirtualRobot::replyDelay()
{
    RobotConfig config;
    config.replyDelayMs = 150;
    VirtualRobot robot(config);
    QVERIFY(robot.start());
    SlaveEnd line(robot.portName());
    QElapsedTimer clock;
    // Started before sending, so the measured time cannot come out shorter than the robot's own
    // delay.
    clock.start();
    QVERIFY(line.send(VersionQuery));
    QCOMPARE(line.read(int(VersionReply17.size()), 2000).toHex(' '), VersionReply17.toHex(' '));
    // 10 ms below the configured 150 leaves room for the rounding of timers.
    QVERIFY2(clock.elapsed() >= 140, QByteArray::number(clock.elapsed()));
}

// With callHangUp set, kind and packetType are not used. Otherwise they say which frame makes the
// robot hang up, and packet type 0 stands for a packet of any type.
void TestVirtualRobot::hangUp_data()
{
    QTest::addColumn<bool>("callHangUp");
    QTest::addColumn<FrameKind>("kind");
    QTest::addColumn<int>("packetType");
    QTest::addColumn<QByteArray>("before");  // sent first, answered normally
    QTest::addColumn<QByteArray>("trigger"); // answered by hanging up

    QTest::newRow("hangUp()") << true << FrameKind::Packet << 0 << VersionQuery << QByteArray();
    QTest::newRow("on the version query") << false << FrameKind::Packet << 0x12 << ReadZeroPoints << VersionQuery;
    QTest::newRow("on any packet") << false << FrameKind::Packet << 0 << QByteArray() << ReadZeroPoints;
    // The robot is put into direct mode first, so the move arrives where the servos are listening.
    QTest::newRow("on a move") << false << FrameKind::Move << 0 << EnterDirectMode << bytes("FF 65 C8 2D");
}

void TestVirtualRobot::hangUp()
{
    QFETCH(bool, callHangUp);
    QFETCH(FrameKind, kind);
    QFETCH(int, packetType);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, trigger);

    RobotConfig config;
    // Otherwise the trigger stays at its default, so that the line can end only through the call
    // to hangUp().
    if (!callHangUp) {
        config.hangUpOn = kind;
        config.hangUpOnPacketType = std::uint8_t(packetType);
    }
    VirtualRobot robot(config);
    QVERIFY(robot.start());
    SlaveEnd line(robot.portName());
    if (!before.isEmpty()) {
        QVERIFY(line.send(before));
        // Waits for the frame and not for a reply, since entering direct mode does not get one.
        QVERIFY(robot.waitForFrames([](const sim::ReceivedFrame &) { return true; }, 1, ReplyWaitMs));
        line.readFor(50); // whatever the first request got
    }
    // The request sent before must not have set off the hang-up, or the check after the trigger
    // would prove nothing.
    QVERIFY(!robot.isHungUp());

    if (callHangUp)
        robot.hangUp();
    else
        QVERIFY(line.send(trigger));
    QVERIFY(line.seesHangUp(1000));
    QVERIFY(robot.isHungUp());
    robot.sendRaw({0x01, 0x02}); // harmless on a dead line
}

void TestVirtualRobot::sendRawReachesTheToolInOrder()
{
    VirtualRobot robot;
    QVERIFY(robot.start());
    SlaveEnd line(robot.portName());
    // More than the pseudo-terminal holds at once, so the robot has to wait for room.
    std::vector<std::uint8_t> data(100000);
    // i * 7 alone repeats every 256 bytes; i / 256 shifts each block by one, so index 0 holds 0
    // and index 256 holds 1. Blocks that are lost or swapped therefore show.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(i * 7 + i / 256);
    // Reading starts only after this call returns, so sendRaw() must not wait until all bytes have
    // gone out, or the test would hang here.
    robot.sendRaw(data);
    const QByteArray got = line.read(int(data.size()), 5000);
    // Must come before std::equal, which reads data.size() bytes from got without checking its
    // length.
    QCOMPARE(got.size(), qsizetype(data.size()));
    QVERIFY(std::equal(data.begin(), data.end(), reinterpret_cast<const std::uint8_t *>(got.constData())));
}

void TestVirtualRobot::idleWhileToolHasPortClosed()
{
    VirtualRobot robot;
    QVERIFY(robot.start());
    {
        // Opened, used and closed again, as the idle state to be tested is the one after a tool
        // has left.
        SlaveEnd line(robot.portName());
        QVERIFY(line.send(VersionQuery));
        QCOMPARE(line.read(int(VersionReply17.size()), ReplyWaitMs).size(), VersionReply17.size());
    }
    // With the port closed the robot must sleep in poll(), not spin on a hang-up.
    const double cpuBefore = processCpuMs();
    QTest::qSleep(300);
    const double cpuUsed = processCpuMs() - cpuBefore;
    // A robot that spins would use close to the full 300 ms on one core. The limit of 60 leaves
    // room for other work in the process.
    QVERIFY2(cpuUsed < 60, QByteArray::number(cpuUsed));

    // The port name stays valid after the tool closes it, and a second opening is served like the
    // first.
    SlaveEnd again(robot.portName());
    QVERIFY(again.isOpen());
    QVERIFY(again.send(VersionQuery));
    QCOMPARE(again.read(int(VersionReply17.size()), ReplyWaitMs).toHex(' '), VersionReply17.toHex(' '));
}

void TestVirtualRobot::silentLineSwallowsEverything()
{
    sim::SilentLine silent;
    std::string error;
    QVERIFY2(silent.start(&error), error.c_str());
    SlaveEnd line(silent.portName());
    QVERIFY(line.isOpen());
    // More than a pseudo-terminal buffers: writes must never back up.
    const QByteArray lots(64 * 1024, char(0x55));
    // send() blocks when the line is full, so if the other side did not keep reading, the test
    // would hang at this point instead of failing a check.
    QVERIFY(line.send(lots));
    QVERIFY(line.send(VersionQuery));
    QCOMPARE(line.readFor(SilenceWaitMs), QByteArray());
}

// The table states only whether a command line is accepted. For some rows programOptions() also
// checks the parsed values, picking them by row name, so renaming such a row silently drops its
// checks.
void TestVirtualRobot::programOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");

    QTest::newRow("none") << QStringList() << true;
    // --wrong-echo stands here without a value, so the parser must not take the --stray-byte that
    // follows it for one.
    QTest::newRow("every switch") << QStringList{"--firmware", "1.12", "--mode", "2", "--silent", "--version-on-attempt",
                                                 "3", "--wrong-echo", "--stray-byte", "--reply-delay", "40",
                                                 "--silent-servo", "15", "--hang-up-on", "position", "--zero-file",
                                                 "/tmp/z.txt", "--bad-checksum", "write:2", "--noisy-servo", "4",
                                                 "--ignore-write"}
                                  << true;
    QTest::newRow("checksum of every kind, every reply") << QStringList{"--bad-checksum", "any"} << true;
    // Servo first, then the number of answers. For --corrupt-reads below the order is the reverse:
    // the number of replies, then the servo.
    QTest::newRow("noise on every servo, twice") << QStringList{"--noisy-servo=any:2"} << true;
    QTest::newRow("three corrupted reads of servo 7") << QStringList{"--corrupt-reads", "3:7"} << true;
    QTest::newRow("corrupted reads of servo 0 by default") << QStringList{"--corrupt-reads=2"} << true;
    QTest::newRow("corrupted reads of servo 16") << QStringList{"--corrupt-reads", "1:16"} << false;
    QTest::newRow("no corrupted read") << QStringList{"--corrupt-reads", "0"} << false;
    QTest::newRow("two corrupted echoes") << QStringList{"--corrupt-echo", "2"} << true;
    QTest::newRow("no corrupted echo") << QStringList{"--corrupt-echo", "0"} << false;
    QTest::newRow("noise before read and write replies") << QStringList{"--noise", "00fF:read,write"} << true;
    QTest::newRow("noise before every reply") << QStringList{"--noise=AA:any"} << true;
    // Three digits do not make whole bytes, so the value is refused and not padded.
    QTest::newRow("noise of half a byte") << QStringList{"--noise", "0F0"} << false;
    QTest::newRow("noise that is no hex") << QStringList{"--noise", "zz"} << false;
    QTest::newRow("no noise bytes") << QStringList{"--noise", ":read"} << false;
    QTest::newRow("noise before an unknown kind") << QStringList{"--noise", "00:read,key"} << false;
    QTest::newRow("unknown checksum kind") << QStringList{"--bad-checksum", "key"} << false;
    QTest::newRow("checksum count 0") << QStringList{"--bad-checksum", "read:0"} << false;
    QTest::newRow("noisy servo 16") << QStringList{"--noisy-servo", "16:1"} << false;
    QTest::newRow("wrong echo of servo 0") << QStringList{"--wrong-echo=0"} << true;
    QTest::newRow("wrong echo of servo 16") << QStringList{"--wrong-echo=16"} << false;
    QTest::newRow("noisy count not a number") << QStringList{"--noisy-servo", "3:x"} << false;
    QTest::newRow("value after =") << QStringList{"--firmware=0.200", "--mode=4"} << true;
    QTest::newRow("firmware without minor") << QStringList{"--firmware", "1"} << false;
    QTest::newRow("firmware minor 256") << QStringList{"--firmware", "1.256"} << false;
    QTest::newRow("mode not a number") << QStringList{"--mode", "x"} << false;
    QTest::newRow("negative delay") << QStringList{"--reply-delay", "-1"} << false;
    QTest::newRow("servo 16") << QStringList{"--silent-servo", "16"} << false;
    QTest::newRow("attempt 0") << QStringList{"--version-on-attempt", "0"} << false;
    QTest::newRow("unknown hang-up kind") << QStringList{"--hang-up-on", "everything"} << false;
    // Nothing follows the switch, so there is no value to take.
    QTest::newRow("missing value") << QStringList{"--zero-file"} << false;
    QTest::newRow("value on a flag") << QStringList{"--silent=1"} << false;
    QTest::newRow("unknown switch") << QStringList{"--fast"} << false;
}

void TestVirtualRobot::programOptions()
{
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    std::vector<std::string> argv;
    for (const QString &a : args)
        argv.push_back(a.toStdString());
    sim::ProgramOptions options;
    std::string error;
    // Accepting and refusing are both checked, and the line after it demands an error text exactly
    // when the arguments were refused.
    QCOMPARE(sim::parseProgramOptions(argv, options, error), ok);
    QCOMPARE(error.empty(), ok);
    // Comparing with a QByteArray compares the text; two plain char pointers would only be
    // compared as addresses.
    if (QTest::currentDataTag() == QByteArray("every switch")) {
        const RobotConfig &c = options.config;
        QCOMPARE(int(c.firmwareMajor), 1);
        QCOMPARE(int(c.firmwareMinor), 12);
        QCOMPARE(int(c.platformMode), 2);
        QVERIFY(c.silentController && c.strayByteBeforeReplies);
        QCOMPARE(c.wrongEchoServo, 15); // the last servo when none is named
        QCOMPARE(c.versionAnswerFromAttempt, 3);
        QCOMPARE(c.replyDelayMs, 40);
        QCOMPARE(c.silentServo, 15);
        QVERIFY(c.hangUpOn == FrameKind::PositionQuery);
        QCOMPARE(c.zeroPointFile, std::string("/tmp/z.txt"));
        // The kind names stand for packet types: write is 0E and, further down, read is 0B.
        QCOMPARE(int(c.badChecksumType), 0x0E);
        QCOMPARE(c.badChecksumReplies, 2);
        QCOMPARE(c.noisyServo, 4);
        // No count was given for the noisy servo, which means every answer.
        QCOMPARE(c.noisyAnswers, INT_MAX);
        QVERIFY(c.ignoreWrites);
    }
    if (QTest::currentDataTag() == QByteArray("three corrupted reads of servo 7")) {
        QCOMPARE(options.config.corruptReads, 3);
        QCOMPARE(options.config.corruptServo, 7);
    }
    if (QTest::currentDataTag() == QByteArray("corrupted reads of servo 0 by default")) {
        QCOMPARE(options.config.corruptReads, 2);
        QCOMPARE(options.config.corruptServo, 0);
    }
    if (QTest::currentDataTag() == QByteArray("two corrupted echoes"))
        QCOMPARE(options.config.corruptEchoes, 2);
    if (QTest::currentDataTag() == QByteArray("noise before read and write replies")) {
        QCOMPARE(options.config.noiseBeforeReplies, (std::vector<std::uint8_t>{0x00, 0xFF}));
        QCOMPARE(options.config.noiseTypes, (std::vector<std::uint8_t>{0x0B, 0x0E}));
    }
    if (QTest::currentDataTag() == QByteArray("noise before every reply")) {
        QCOMPARE(options.config.noiseBeforeReplies, std::vector<std::uint8_t>{0xAA});
        // An empty list stands for replies of every kind, so "any" adds no types.
        QVERIFY(options.config.noiseTypes.empty());
    }
    if (QTest::currentDataTag() == QByteArray("wrong echo of servo 0"))
        QCOMPARE(options.config.wrongEchoServo, 0);
    // -1 means no servo here, whereas for noisyServo below it means every servo.
    if (QTest::currentDataTag() == QByteArray("none"))
        QCOMPARE(options.config.wrongEchoServo, -1);
    if (QTest::currentDataTag() == QByteArray("noise on every servo, twice")) {
        QCOMPARE(options.config.noisyServo, -1);
        QCOMPARE(options.config.noisyAnswers, 2);
    }
}

void TestVirtualRobot::programServesAndStopsOnSignal()
{
    // Looked up relative to the test binary, so it works from any current directory but relies on
    // the layout of the build tree.
    const QString program = QCoreApplication::applicationDirPath() + "/../sim/virtual-robot";
    if (!QFileInfo::exists(program))
        QSKIP("virtual-robot program not built beside the tests");

    QProcess bad;
    bad.start(program, {"--mode", "many"});
    QVERIFY(bad.waitForFinished(5000));
    // Bad arguments end the program with code 2 and a message on standard error that names the
    // switch at fault.
    QCOMPARE(bad.exitCode(), 2);
    QVERIFY(bad.readAllStandardError().contains("--mode"));

    QProcess robot;
    robot.start(program, {"--firmware", "1.12"});
    QVERIFY(robot.waitForReadyRead(5000));
    // The first chunk of output may hold only part of a line, and readLine() would return that
    // part, so more is waited for until the line is complete.
    QVERIFY(robot.canReadLine() || robot.waitForReadyRead(1000));
    const QByteArray first = robot.readLine().trimmed();
    QVERIFY2(first.startsWith("port: /dev/"), first);
    {
        // "port: " is six characters long; what follows is the path of the pty slave.
        SlaveEnd line(first.mid(6).toStdString());
        QVERIFY(line.send(VersionQuery));
        QCOMPARE(line.read(17, ReplyWaitMs).toHex(' '),
                 bytes("FF FF AA 55 AA 55 37 BA 12 01 00 00 00 02 01 0C 0D").toHex(' '));
    }
    // The program prints the frames it receives as hex, and the next check looks for the version
    // query in that output. Output can arrive in pieces, hence the repeated tries.
    QTRY_VERIFY_WITH_TIMEOUT(robot.canReadLine() || robot.waitForReadyRead(100), 2000);
    QVERIFY(robot.readLine().contains("FF FF AA 55 AA 55 37 BA 12 01 00 00 00 01 01 01"));
    robot.terminate(); // SIGTERM
    QVERIFY(robot.waitForFinished(5000));
    // A process killed by the signal would be reported as CrashExit. A normal exit with code 0
    // shows that the program caught SIGTERM and ended by itself.
    QCOMPARE(robot.exitStatus(), QProcess::NormalExit);
    QCOMPARE(robot.exitCode(), 0);
}

// Gives the tests a QCoreApplication without any GUI, which applicationDirPath() above needs and
// which lets them run without a display.
QTEST_GUILESS_MAIN(TestVirtualRobot)
#include "tst_virtual_robot.moc"
