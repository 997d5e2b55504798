/*
 * Translates command-line switches into fields of a RobotConfig and holds the matching help text.
 * The parser walks the arguments once, left to right, taking a switch's value from after an equals
 * sign or from the next argument. Small helpers check numbers, hex strings, counts and kind names,
 * the names against two tables. Parsing stops at the first bad switch with a message; fields set
 * by earlier switches stay set, so the options are meant for use only after success.
 */
#include "sim/program_options.h"

#include "sim/stored_zero_points.h"

#include <charconv>
#include <algorithm>
#include <climits>

namespace sim {

namespace {

// The whole text must be a decimal number: from_chars skips no blanks and takes no plus sign, so "
// 5", "+5" and "5x" fail, as does a number too big for long. The range is checked after the
// conversion, so "300" with a maximum of 255 returns false but leaves 300 in value; use value only
// after true.
bool toInt(const std::string &text, long min, long max, long &value)
{
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty() && value >= min && value <= max;
}

struct HangUpKind {
    const char *name;
    FrameKind kind;
    std::uint8_t packetType;
};

// Packet rows share one FrameKind and are told apart by their type byte. Servo frame rows are told
// apart by the kind alone and carry 0 there.
constexpr HangUpKind HangUpKinds[] = {
    {"version", FrameKind::Packet, 0x12},
    {"platform", FrameKind::Packet, 0x11},
    {"read", FrameKind::Packet, 0x0B},
    {"write", FrameKind::Packet, 0x0E},
    {"enter", FrameKind::Packet, 0x10},
    {"key", FrameKind::Packet, 0x14},
    {"leave", FrameKind::LeaveDirectMode, 0},
    {"setting", FrameKind::Setting, 0},
    {"position", FrameKind::PositionQuery, 0},
    {"move", FrameKind::Move, 0},
};

struct ChecksumKind {
    const char *name;
    std::uint8_t packetType; // 0: every type
};

constexpr ChecksumKind ChecksumKinds[] = {
    {"version", 0x12}, {"platform", 0x11}, {"read", 0x0B}, {"write", 0x0E}, {"any", 0},
};

// Two hex digits per byte, at least one byte.
bool hexBytes(const std::string &text, std::vector<std::uint8_t> &bytes)
{
    // An even length also guarantees that the two characters read in each round lie inside the
    // text.
    if (text.empty() || text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const char *begin = text.data() + i;
        auto [ptr, ec] = std::from_chars(begin, begin + 2, value, 16);
        // from_chars succeeds after a single digit, so "0G" would pass as 0 without the check that
        // both characters were used.
        if (ec != std::errc() || ptr != begin + 2)
            return false;
        bytes.push_back(std::uint8_t(value));
    }
    return true;
}

// "KIND,KIND,..." of ChecksumKinds; "any" stands for every type (an empty list).
bool packetKinds(const std::string &text, std::vector<std::uint8_t> &types)
{
    types.clear();
    std::size_t start = 0;
    // The "<=" gives an empty last name its turn: for "read," start becomes 5, the size of the
    // text, and the empty name matches no kind. For plain "read" start also becomes 5, but the
    // size is 4 and the loop ends.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string name = text.substr(start, comma - start);
        const ChecksumKind *found = nullptr;
        for (const auto &k : ChecksumKinds)
            if (name == k.name)
                found = &k;
        if (!found)
            return false;
        // Type 0 belongs to "any": kinds collected before it are dropped and names after it are
        // not looked at, so "read,any" gives the empty list.
        if (found->packetType == 0) {
            types.clear();
            return true;
        }
        types.push_back(found->packetType);
        start = comma + 1;
    }
    return true;
}

// "WHAT" or "WHAT:N": the count after the colon, or every one when it is missing.
bool splitCount(const std::string &value, std::string &what, long &count)
{
    const auto colon = value.find(':');
    what = value.substr(0, colon);
    // INT_MAX stands for "every one". It is also the upper limit for a written count, so callers
    // can narrow the result to int without loss. "read:3" gives "read" and 3; "read:0" is refused.
    count = INT_MAX;
    return colon == std::string::npos || toInt(value.substr(colon + 1), 1, INT_MAX, count);
}

} // namespace

// Defaults, ranges and kind names are written out by hand here, so a change to the parser or its
// tables needs the same change in this text.
std::string programUsage()
{
    return "Usage: virtual-robot [switches]\n"
           "Emulates the robot's controller box and its sixteen servos on a pseudo-terminal.\n"
           "Prints \"port: /dev/pts/N\" first, then one line per received frame on stdout\n"
           "and what the robot did about it on stderr, until interrupted.\n"
           "\n"
           "  --firmware MAJOR.MINOR   firmware version to report (default 1.7)\n"
           "  --mode N                 platform mode to report, 0..255 (default 4)\n"
           "  --silent                 answer no controller packet at all\n"
           "  --version-on-attempt N   answer the version query only from the Nth one on\n"
           "  --wrong-echo[=ID]        store written zero points but echo servo ID's one changed\n"
           "                           (0..15; 15 without =ID)\n"
           "  --ignore-write           neither store nor answer a zero-point write\n"
           "  --stray-byte             send an extra 00 byte before every packet reply\n"
           "  --reply-delay MS         wait MS milliseconds before every reply and servo answer\n"
           "  --silent-servo ID        servo ID (0..15) never answers position queries\n"
           "  --bad-checksum KIND[:N]  give the first N replies (all without :N) of KIND a wrong\n"
           "                           checksum; KIND is version, platform, read, write or any\n"
           "  --corrupt-reads N[:ID]   flip one data bit (0x40) of servo ID (default 0) in the next\n"
           "                           N zero-point read replies, the checksum left as it was\n"
           "  --corrupt-echo N         flip one data bit (0x40) of servo 0 in the next N zero-point\n"
           "                           write echoes, the values stored intact and the checksum as stored\n"
           "  --noise HEX[:KINDS]      send these bytes (hex, e.g. 00FF) right before every reply of\n"
           "                           KINDS (comma-separated: version, platform, read, write; all\n"
           "                           without :KINDS)\n"
           "  --noisy-servo ID[:N]     send three noise bytes before the first N position answers\n"
           "                           (all without :N) of servo ID (0..15, or any)\n"
           "  --hang-up-on KIND        close the line when the first such frame arrives; KIND is\n"
           "                           version, platform, read, write, enter, key (packets),\n"
           "                           leave, setting, position or move (servo frames)\n"
           "  --zero-file PATH         keep the zero points in this file (one number per servo)\n"
           "  --help                   show this text\n";
}

// Each switch has one branch, which either fills fields of the config or returns false with error
// set. A new switch that takes a value must call takeValue before it reads value.
bool parseProgramOptions(const std::vector<std::string> &args, ProgramOptions &options, std::string &error)
{
    RobotConfig &c = options.config;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasInlineValue = false;
        // Only the first equals sign splits, so "--zero-file=a=b" keeps "a=b" as its value.
        // hasInlineValue is kept apart from value because "--mode=" has a value that happens to be
        // empty.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.erase(eq);
            hasInlineValue = true;
        }
        // Moves the loop index on when the value is a separate argument, so the loop does not read
        // that argument as a switch. The next argument is taken whatever it looks like: "--mode
        // --silent" tries "--silent" as the mode and fails the number check.
        auto takeValue = [&]() -> bool {
            if (hasInlineValue)
                return true;
            if (i + 1 >= args.size()) {
                error = "switch " + name + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        // Always returns false, so a branch can set the message and leave in one statement.
        auto bad = [&](const char *what) {
            error = "bad value '" + value + "' for " + name + ": " + what;
            return false;
        };
        // Refuses an inline value, even an empty one: "--silent=" is an error.
        auto flag = [&](bool &target) {
            if (hasInlineValue) {
                error = "switch " + name + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        long n = 0;

        if (name == "--help" || name == "-h") {
            if (!flag(options.help))
                return false;
        } else if (name == "--silent") {
            if (!flag(c.silentController))
                return false;
        } else if (name == "--wrong-echo") {
            // The ID is optional, so it is read only from the inline form and takeValue is not
            // used. In "--wrong-echo 3" the 3 is taken as the next switch and rejected as unknown.
            c.wrongEchoServo = ServoCount - 1;
            if (hasInlineValue && !toInt(value, 0, ServoCount - 1, n))
                return bad("expected a servo ID, 0..15");
            if (hasInlineValue)
                c.wrongEchoServo = int(n);
        } else if (name == "--ignore-write") {
            if (!flag(c.ignoreWrites))
                return false;
        } else if (name == "--stray-byte") {
            if (!flag(c.strayByteBeforeReplies))
                return false;
        } else if (name == "--firmware") {
            if (!takeValue())
                return false;
            const auto dot = value.find('.');
            long major = 0, minor = 0;
            // The test for a missing dot must come first: npos + 1 wraps to 0, so "17" would
            // otherwise be read as 17.17. The split is at the first dot, and "1.7.2" fails because
            // "7.2" is not a whole number.
            if (dot == std::string::npos || !toInt(value.substr(0, dot), 0, 255, major)
                || !toInt(value.substr(dot + 1), 0, 255, minor))
                return bad("expected MAJOR.MINOR, each 0..255");
            c.firmwareMajor = std::uint8_t(major);
            c.firmwareMinor = std::uint8_t(minor);
        } else if (name == "--mode") {
            if (!takeValue())
                return false;
            if (!toInt(value, 0, 255, n))
                return bad("expected 0..255");
            c.platformMode = std::uint8_t(n);
        } else if (name == "--version-on-attempt") {
            if (!takeValue())
                return false;
            if (!toInt(value, 1, 1000000, n))
                return bad("expected a number from 1 on");
            c.versionAnswerFromAttempt = int(n);
        } else if (name == "--reply-delay") {
            if (!takeValue())
                return false;
            if (!toInt(value, 0, 60000, n))
                return bad("expected milliseconds, 0..60000");
            c.replyDelayMs = int(n);
        } else if (name == "--silent-servo") {
            if (!takeValue())
                return false;
            if (!toInt(value, 0, 15, n))
                return bad("expected a servo ID, 0..15");
            c.silentServo = int(n);
        } else if (name == "--bad-checksum") {
            if (!takeValue())
                return false;
            std::string kind;
            const ChecksumKind *found = nullptr;
            // A bad count skips the search and leaves found null, so one message covers both
            // errors. "read:2" gives type 0x0B and 2 replies; "any" gives type 0 and INT_MAX.
            if (splitCount(value, kind, n))
                for (const auto &k : ChecksumKinds)
                    if (kind == k.name)
                        found = &k;
            if (!found)
                return bad("expected version, platform, read, write or any, then optionally :N (N from 1 on)");
            c.badChecksumType = found->packetType;
            c.badChecksumReplies = int(n);
        } else if (name == "--corrupt-reads") {
            if (!takeValue())
                return false;
            const auto colon = value.find(':');
            long servo = 0;
            // The count comes first and is required, the reverse of the NAME:N form that
            // splitCount reads. "3:5" means three replies with servo 5 changed; "3" alone means
            // servo 0.
            if (!toInt(value.substr(0, colon), 1, INT_MAX, n)
                || (colon != std::string::npos && !toInt(value.substr(colon + 1), 0, 15, servo)))
                return bad("expected a count from 1 on, then optionally :ID (0..15)");
            c.corruptReads = int(n);
            c.corruptServo = int(servo);
        } else if (name == "--corrupt-echo") {
            if (!takeValue())
                return false;
            if (!toInt(value, 1, INT_MAX, n))
                return bad("expected a count from 1 on");
            c.corruptEchoes = int(n);
        } else if (name == "--noise") {
            if (!takeValue())
                return false;
            const auto colon = value.find(':');
            // Both helpers write straight into the config. "00FF:read,write" gives the bytes 00 FF
            // and the types 0x0B and 0x0E; without a colon the type list is left as it was.
            if (!hexBytes(value.substr(0, colon), c.noiseBeforeReplies)
                || (colon != std::string::npos && !packetKinds(value.substr(colon + 1), c.noiseTypes)))
                return bad("expected hex bytes, then optionally :KINDS (version, platform, read, write, any)");
        } else if (name == "--noisy-servo") {
            if (!takeValue())
                return false;
            std::string servo;
            long id = -1;
            // For "any" the ID is not parsed and id keeps its -1, which then stands for every
            // servo. "3:2" gives servo 3 and two answers.
            if (!splitCount(value, servo, n) || (servo != "any" && !toInt(servo, 0, 15, id)))
                return bad("expected a servo ID 0..15 or any, then optionally :N (N from 1 on)");
            c.noisyServo = int(id);
            c.noisyAnswers = int(n);
        } else if (name == "--hang-up-on") {
            if (!takeValue())
                return false;
            const HangUpKind *found = nullptr;
            for (const auto &k : HangUpKinds)
                if (value == k.name)
                    found = &k;
            if (!found)
                return bad("expected version, platform, read, write, enter, key, leave, setting, position or move");
            // Both fields are needed, since the kind alone cannot tell one packet from another.
            c.hangUpOn = found->kind;
            c.hangUpOnPacketType = found->packetType;
        } else if (name == "--zero-file") {
            if (!takeValue())
                return false;
            // Reached by "--zero-file=" or by an empty argument after the switch; the file itself
            // is not opened here.
            if (value.empty())
                return bad("expected a file path");
            c.zeroPointFile = value;
        } else {
            // Quotes the argument as typed, with any inline value, because name has already been
            // cut at the equals sign.
            error = "unknown switch '" + args[i] + "'";
            return false;
        }
    }
    return true;
}

} // namespace sim
