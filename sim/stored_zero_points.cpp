/*
 * Loads and saves the sixteen zero points as one line of text. Both functions finish their work on
 * the side, in a local array or a temporary file, and replace the real target only once everything
 * has succeeded.
 */
#include "sim/stored_zero_points.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace sim {

bool loadZeroPoints(const std::string &path, ZeroPoints &values)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::stringstream text;
    text << in.rdbuf();
    ZeroPoints read{};
    for (auto &v : read) {
        // Read as a long, so 300 is rejected instead of being cut to a byte, and digits are not
        // taken as single characters.
        long number = -1;
        if (!(text >> number) || number < 0 || number > 255)
            return false;
        v = std::uint8_t(number);
    }
    std::string rest;
    if (text >> rest) // more than sixteen entries: not a file we wrote
        return false;
    values = read;
    return true;
}

bool saveZeroPoints(const std::string &path, const ZeroPoints &values, std::string *error)
{
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        line += std::to_string(values[i]);
        line += i + 1 < values.size() ? ' ' : '\n';
    }
    const std::string temp = path + ".tmp";
    // Records the failure with errno as it stands, then removes the temporary file.
    auto fail = [&](const std::string &what) {
        if (error)
            *error = what + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("cannot create " + temp);
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t w = ::write(fd, line.data() + done, line.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            // The message is built before close(), which could overwrite errno.
            const bool r = fail("cannot write " + temp);
            ::close(fd);
            return r;
        }
        // write() may take only part of the line; the next round continues after the bytes already
        // accepted.
        done += std::size_t(w);
    }
    // Forces the contents to disk before the rename, so the final name does not come to point at
    // data still unwritten.
    if (::fsync(fd) != 0) {
        const bool r = fail("cannot write " + temp);
        ::close(fd);
        return r;
    }
    if (::close(fd) != 0)
        return fail("cannot write " + temp);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail("cannot replace " + path);
    return true;
}

} // namespace sim
