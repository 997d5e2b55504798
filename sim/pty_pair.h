#pragma once
#include <string>

namespace sim {

// A pseudo-terminal whose slave side is already in raw mode (no echo, no line
// editing, no CR/LF translation), with a non-blocking master. The slave fd is
// kept open so that the master never reports a hang-up while the tool has the
// port closed; the tool opens the slave by its path as any serial device.
class PtyPair {
public:
    PtyPair() = default;
    ~PtyPair() { close(); }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool open(std::string *error);
    // Closes master and slave: the tool's end then reads EOF/EIO, as after a pulled cable.
    void close();

    int master() const { return master_; }
    const std::string &slaveName() const { return name_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string name_;
};

// An eventfd that wakes a poll() loop from another thread.
class WakeUp {
public:
    WakeUp();
    ~WakeUp();
    WakeUp(const WakeUp &) = delete;
    WakeUp &operator=(const WakeUp &) = delete;

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void signal();
    void drain();

private:
    int fd_ = -1;
};

} // namespace sim
