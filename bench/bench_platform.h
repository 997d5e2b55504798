#pragma once
#include <QProcess>
#include <QList>
#include <QString>
#include <memory>

// Where a child of the benchmark draws its window: Qt's offscreen platform, or
// an X server (its display given, or an Xvfb the benchmark starts).
struct Platform {
    QString label;   // column heading: "offscreen", "X :7"
    QString qpa;     // QT_QPA_PLATFORM for the child
    QString display; // DISPLAY for the child, X only
};

Platform offscreenPlatform();

// An X server for the benchmark: the display given, or a private Xvfb on a
// free display, stopped when this object goes. ok() is false (with why())
// when no server could be had.
class XServer {
public:
    explicit XServer(const QString &givenDisplay);
    ~XServer();
    bool ok() const { return !display_.isEmpty(); }
    QString why() const { return why_; }
    Platform platform() const;
    // "Xvfb started on :7" or "X server :0 (given)".
    QString description() const;

private:
    std::unique_ptr<QProcess> xvfb_;
    QString display_;
    QString why_;
};

// Runs `child` with the platform's environment.
void usePlatform(QProcess &child, const Platform &platform);

// The account a child runs as. Started as root, the benchmark measures the
// window a second time as `nobody`: root skips permission checks and sees
// every process's files, so its figures can differ from a normal user's.
struct ChildUser {
    QString label;  // column heading: "root", "nobody"
    int uid = -1;   // -1: this process's own user
    int gid = -1;
};

// This process's user, and `nobody` as well when this process runs as root.
QList<ChildUser> childUsers();

// Runs `child` as `user`, with a private runtime folder that user owns (Qt
// asks for one); the folder goes with the returned object.
class ChildAccount {
public:
    ChildAccount(QProcess &child, const ChildUser &user);
    ~ChildAccount();

private:
    QString runtimeDir_;
};

// The one-minute load average from /proc/loadavg, or -1.
double loadAverage();
