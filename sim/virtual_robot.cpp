/*
 * Runs the simulated robot on a pseudo-terminal. One worker thread polls the line, parses what
 * arrives, lets the brain react and sends the replies when their delay has passed. Public methods
 * may be called from other threads: they change shared state under `mutex` and, where the worker
 * must notice, signal `wake`. While the worker runs, only it touches the master descriptor, so a
 * hang-up from another thread is a request that the worker carries out. start() comes first;
 * stop() ends the worker.
 */
#include "sim/virtual_robot.h"

#include "sim/frame_parser.h"
#include "sim/frame_text.h"
#include "sim/pty_pair.h"
#include "sim/robot_brain.h"
#include "sim/stored_zero_points.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

ZeroPoints initialZeroPoints(const std::string &file)
{
    ZeroPoints values = FactoryZeroPoints;
    if (!file.empty())
        loadZeroPoints(file, values); // a missing or broken file leaves the factory values
    return values;
}

} // namespace

struct VirtualRobot::Impl {
    struct Pending {
        Clock::time_point due;
        std::vector<std::uint8_t> bytes;
    };

    explicit Impl(const RobotConfig &c) : config(c), brain(initialZeroPoints(c.zeroPointFile)) {}

    std::mutex lifecycle;       // serialises start() and stop(); taken before `mutex`
    mutable std::mutex mutex;   // everything below
    mutable std::condition_variable changed;

    RobotConfig config;
    RobotBrain brain;
    std::vector<ReceivedFrame> frames;
    std::vector<std::uint8_t> received;
    bool garbageOpen = false;   // the last logged frame is garbage that later garbage extends
    FrameListener listener;

    PtyPair pty;                // the master is read, written and closed by the worker only while it runs
    WakeUp wake;
    FrameParser parser;         // worker only
    std::thread worker;         // touched only under `lifecycle`
    // A copy guarded by `mutex`, so hangUp() can recognise the worker without taking `lifecycle`,
    // which stop() holds while it joins.
    std::thread::id workerId;
    // Not the same as worker.joinable(): a thread whose loop has ended stays joinable until it is
    // joined, but no longer uses the line.
    bool workerRunning = false;
    Clock::time_point origin = Clock::now();
    std::string portName;
    bool started = false;
    bool stopRequested = false;
    bool hangUpRequested = false;
    bool hungUp = false;
    std::deque<Pending> pending; // replies waiting for their delay, in due order
    std::vector<std::uint8_t> out; // bytes ready for the master ...
    std::size_t outDone = 0;       // ... of which these are written already

    double elapsedMs(Clock::time_point t) const
    {
        return std::chrono::duration<double, std::milli>(t - origin).count();
    }

    void run();
    void loop();
    void closeLineLocked();
    void readLine();
    void processFrame(ReceivedFrame frame, Clock::time_point now);
    void moveDueLocked(Clock::time_point now);
    void writeLine();
    void saveLocked();
};

// The caller holds `mutex`. Unsent and delayed replies are dropped, while the frame and byte logs
// stay readable. The notification releases a hangUp() waiting for hungUp.
void VirtualRobot::Impl::closeLineLocked()
{
    pty.close();
    hungUp = true;
    hangUpRequested = false;
    pending.clear();
    out.clear();
    outDone = 0;
    changed.notify_all();
}

void VirtualRobot::Impl::saveLocked()
{
    if (config.zeroPointFile.empty())
        return;
    std::string error;
    if (!saveZeroPoints(config.zeroPointFile, brain.zeroPoints(), &error))
        std::fprintf(stderr, "virtual robot: zero points not saved: %s\n", error.c_str());
}

// Stops at the first reply not yet due, which is correct only because `pending` is kept sorted by
// due time. The caller holds `mutex`.
void VirtualRobot::Impl::moveDueLocked(Clock::time_point now)
{
    while (!pending.empty() && pending.front().due <= now) {
        out.insert(out.end(), pending.front().bytes.begin(), pending.front().bytes.end());
        pending.pop_front();
    }
}

// Logs the frame, gets the brain's reaction and queues the reply, all under one lock, so other
// threads see the log entry and its effects together. `now` is the time of the read, shared by all
// frames that came out of it.
void VirtualRobot::Impl::processFrame(ReceivedFrame frame, Clock::time_point now)
{
    frame.timeMs = elapsedMs(now);
    Reaction reaction;
    FrameListener notify;
    bool logLine = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // An earlier frame from the same read, or its listener, may have closed the line; the
        // frames after it are then neither logged nor answered.
        if (hungUp)
            return;
        // Garbage may arrive in pieces: 3 bytes and then 2 become one log entry of 5 bytes with
        // the time of the first piece. The brain and the listener still get only the new piece.
        if (frame.kind == FrameKind::Garbage && garbageOpen && !frames.empty()) {
            auto &last = frames.back().bytes;
            last.insert(last.end(), frame.bytes.begin(), frame.bytes.end());
        } else {
            frames.push_back(frame);
        }
        garbageOpen = frame.kind == FrameKind::Garbage;

        reaction = brain.handle(frame, config);
        if (reaction.zeroPointsStored)
            saveLocked();
        if (reaction.hangUp) {
            closeLineLocked();
        } else if (!reaction.reply.empty()) {
            const auto due = now + std::chrono::milliseconds(std::max(0, config.replyDelayMs));
            // Keep the queue in due order even if the delay was changed meanwhile.
            auto at = std::find_if(pending.begin(), pending.end(), [&](const Pending &p) { return p.due > due; });
            pending.insert(at, Pending{due, std::move(reaction.reply)});
        }
        // Copied so that it can be called after the lock is released. A listener may then use the
        // robot's methods, which lock the same non-recursive mutex.
        notify = listener;
        logLine = config.logToStderr;
        // Waiters can wake before the listener has run for this frame, so waitForFrames()
        // returning does not mean the listener is done.
        changed.notify_all();
    }
    if (logLine)
        std::fprintf(stderr, "%s\n", noteLine(frame, reaction.note).c_str());
    if (notify)
        notify(frame, reaction.note);
}

void VirtualRobot::Impl::readLine()
{
    std::uint8_t buf[4096];
    for (;;) {
        // Fetched anew in each round, because processing a frame can close the line and leave the
        // old descriptor stale.
        const int fd = pty.master();
        if (fd < 0)
            return;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // EAGAIN: all read; anything else is left to poll()'s error flags
        const auto now = Clock::now();
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Raw bytes are logged before parsing, so they are kept even when their frames are
            // dropped after a hang-up.
            received.insert(received.end(), buf, buf + n);
        }
        for (auto &frame : parser.feed(buf, std::size_t(n)))
            processFrame(std::move(frame), now);
    }
}

// Sends what is due and remembers how far it got. If 10 of 17 bytes fit, outDone becomes 10 and
// the next call resumes there. Being an index, it stays valid when sendRaw() makes `out` grow.
// Other write errors discard the rest.
void VirtualRobot::Impl::writeLine()
{
    std::lock_guard<std::mutex> lock(mutex);
    moveDueLocked(Clock::now());
    while (outDone < out.size() && pty.master() >= 0) {
        const ssize_t n = ::write(pty.master(), out.data() + outDone, out.size() - outDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // the tool is not reading; poll() says when there is room
        if (n <= 0) {
            std::fprintf(stderr, "virtual robot: write failed: %s\n", std::strerror(errno));
            break;
        }
        outDone += std::size_t(n);
    }
    out.clear();
    outDone = 0;
}

void VirtualRobot::Impl::run()
{
    loop();
    std::lock_guard<std::mutex> lock(mutex);
    // Reached however loop() ends, so a hangUp() waiting for the worker is released even after a
    // poll failure.
    workerRunning = false;
    changed.notify_all();
}

// Each round takes a snapshot of the shared state under `mutex`, sleeps without it, then reads
// before it writes, so a reply without delay can leave in the same round. After a hang-up only
// `wake` is watched, until stop() is called.
void VirtualRobot::Impl::loop()
{
    for (;;) {
        pollfd fds[2] = {{wake.fd(), POLLIN, 0}, {-1, 0, 0}};
        nfds_t count = 1;
        timespec timeout{};
        timespec *timeoutPtr = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopRequested)
                return;
            if (hangUpRequested && !hungUp)
                closeLineLocked();
            if (!hungUp && pty.master() >= 0) {
                fds[1].fd = pty.master();
                // POLLOUT is requested only while bytes are waiting; a line with room would
                // otherwise end every poll at once and keep the thread spinning.
                fds[1].events = POLLIN | (out.empty() ? 0 : POLLOUT);
                count = 2;
                if (!pending.empty()) {
                    // A reply already overdue gives a wait of zero instead of a negative timeout.
                    // Without delayed replies timeoutPtr stays null and the poll waits
                    // indefinitely.
                    const auto wait = std::max(Clock::duration::zero(), pending.front().due - Clock::now());
                    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
                    // ppoll() takes seconds and nanoseconds separately: a wait of 1.5 s becomes 1
                    // and 500000000.
                    timeout.tv_sec = time_t(ns / 1000000000);
                    timeout.tv_nsec = long(ns % 1000000000);
                    timeoutPtr = &timeout;
                }
            }
        }
        if (::ppoll(fds, count, timeoutPtr, nullptr) < 0 && errno != EINTR) {
            std::fprintf(stderr, "virtual robot: poll failed: %s\n", std::strerror(errno));
            return;
        }
        if (fds[0].revents)
            wake.drain();
        if (count == 2) {
            if (fds[1].revents & POLLIN)
                readLine();
            else if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) {
                // Cannot happen while the robot holds the slave open; stop
                // watching the line rather than spin on it.
                std::fprintf(stderr, "virtual robot: the line failed; hanging up\n");
                std::lock_guard<std::mutex> lock(mutex);
                closeLineLocked();
            }
            writeLine();
        }
    }
}

VirtualRobot::VirtualRobot(RobotConfig config) : d(std::make_unique<Impl>(config)) {}

VirtualRobot::~VirtualRobot()
{
    stop();
}

bool VirtualRobot::start(std::string *error)
{
    std::lock_guard<std::mutex> life(d->lifecycle);
    std::lock_guard<std::mutex> lock(d->mutex);
    auto fail = [&](const std::string &message) {
        if (error)
            *error = message;
        return false;
    };
    if (d->started)
        return fail("the virtual robot was already started");
    if (!d->wake.valid())
        return fail(std::string("eventfd failed: ") + std::strerror(errno));
    if (!d->pty.open(error))
        return false;
    d->portName = d->pty.slaveName();
    d->origin = Clock::now();
    d->started = true;
    try {
        // The new thread blocks on `mutex` in its first round until start() returns, so it cannot
        // run ahead of workerId and workerRunning being set below.
        d->worker = std::thread([impl = d.get()] { impl->run(); });
    } catch (const std::system_error &e) {
        d->pty.close();
        return fail(std::string("cannot start the robot's thread: ") + e.what());
    }
    d->workerId = d->worker.get_id();
    d->workerRunning = true;
    return true;
}

std::string VirtualRobot::portName() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->portName;
}

std::chrono::steady_clock::time_point VirtualRobot::startTime() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->origin;
}

// `mutex` is released before the join, because the worker needs it to see the flag and to finish;
// holding it would deadlock.
void VirtualRobot::stop()
{
    std::lock_guard<std::mutex> life(d->lifecycle);
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopRequested = true;
    }
    d->wake.signal();
    // From the listener (the worker itself) the thread cannot be joined; it
    // ends after the listener returns and the destructor joins it.
    if (d->worker.joinable() && d->worker.get_id() != std::this_thread::get_id())
        d->worker.join();
    std::lock_guard<std::mutex> lock(d->mutex);
    // When called from the listener, the worker is still running and may return to the line, so
    // the line is left open here.
    if (!d->workerRunning)
        d->pty.close();
    d->changed.notify_all();
}

// Returns with the line closed, whichever thread closed it. The wait releases `mutex`, which lets
// the worker act on the request.
void VirtualRobot::hangUp()
{
    std::unique_lock<std::mutex> lock(d->mutex);
    if (d->hungUp)
        return;
    if (!d->workerRunning || d->workerId == std::this_thread::get_id()) {
        d->closeLineLocked(); // the worker is not inside poll() on the master now
        return;
    }
    d->hangUpRequested = true;
    d->wake.signal();
    d->changed.wait(lock, [this] { return d->hungUp || !d->workerRunning; });
    if (!d->hungUp)
        d->closeLineLocked(); // the worker ended first
}

bool VirtualRobot::isHungUp() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->hungUp;
}

// Replies already queued keep the due time they were given. A changed zeroPointFile is not loaded;
// it only becomes the target of later saves.
void VirtualRobot::setConfig(const RobotConfig &config)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->config = config;
    d->brain.resetCounts();
}

RobotConfig VirtualRobot::config() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->config;
}

void VirtualRobot::setFrameListener(FrameListener listener)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->listener = std::move(listener);
}

std::vector<ReceivedFrame> VirtualRobot::frames() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->frames;
}

std::vector<std::uint8_t> VirtualRobot::receivedBytes() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->received;
}

void VirtualRobot::clearLog()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->frames.clear();
    d->received.clear();
    // The entry that further garbage would have extended is gone, so the next garbage starts a new
    // one.
    d->garbageOpen = false;
}

ZeroPoints VirtualRobot::zeroPoints() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->brain.zeroPoints();
}

void VirtualRobot::setZeroPoints(const ZeroPoints &values)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->brain.setZeroPoints(values);
    d->saveLocked();
}

std::array<std::uint8_t, ServoCount> VirtualRobot::servoPositions() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->brain.servoPositions();
}

void VirtualRobot::setServoPositions(const std::array<std::uint8_t, ServoCount> &values)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->brain.setServoPositions(values);
}

bool VirtualRobot::inDirectMode() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->brain.inDirectMode();
}

// The bytes skip replyDelayMs and overtake replies still in `pending`, but follow whatever is
// already in `out`. The signal is needed because the worker may be asleep in a poll that does not
// ask for POLLOUT.
void VirtualRobot::sendRaw(const std::vector<std::uint8_t> &bytes)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (d->hungUp || !d->started)
            return;
        d->out.insert(d->out.end(), bytes.begin(), bytes.end());
    }
    d->wake.signal();
}

// Counts all logged frames, including those from before the call, so it may return at once;
// clearLog() gives a fresh start. `pred` runs with `mutex` held and must not call the robot's
// methods. Calling this from the listener blocks the worker, so no new frame can arrive during the
// wait.
bool VirtualRobot::waitForFrames(const std::function<bool(const ReceivedFrame &)> &pred, std::size_t n,
                                 int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    auto enough = [&] {
        return std::size_t(std::count_if(d->frames.begin(), d->frames.end(), pred)) >= n;
    };
    return d->changed.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)), enough);
}

} // namespace sim
