#pragma once
#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A FIFO at path: opening one for reading blocks until a writer comes, which
// is what a tool that opens any path it is given runs into.
inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Lets a test of code that must never block on a FIFO fail instead of
// hanging: once afterMs has passed, and then every 100 ms until the watchdog
// ends, it opens each FIFO for writing and closes it again, which releases a
// reader blocked in open(). fired() tells whether that was needed.
class FifoWatchdog {
public:
    explicit FifoWatchdog(const QStringList &fifos, int afterMs = 5000)
        : thread_([this, fifos, afterMs] {
            std::unique_lock<std::mutex> lock(mutex_);
            auto wait = std::chrono::milliseconds(afterMs);
            while (!done_ && !wake_.wait_for(lock, wait, [this] { return done_; })) {
                fired_ = true;
                for (const QString &fifo : fifos) {
                    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0)
                        ::close(fd);
                }
                wait = std::chrono::milliseconds(100);
            }
        })
    {
    }
    ~FifoWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    FifoWatchdog(const FifoWatchdog &) = delete;
    FifoWatchdog &operator=(const FifoWatchdog &) = delete;

    bool fired() const { return fired_; }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_; // last: starts once the members above exist
};
