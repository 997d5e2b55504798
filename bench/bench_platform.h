#pragma once
#include <QProcess>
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

// The one-minute load average from /proc/loadavg, or -1.
double loadAverage();
