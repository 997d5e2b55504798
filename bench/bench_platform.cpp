/*
 * Sets up where a benchmark child draws and as whom it runs, and reads the machine's load. A
 * Platform from offscreenPlatform() or a running XServer goes into the child's environment through
 * usePlatform(); ChildAccount then adds its own variables and the switch of user. The order
 * matters: usePlatform() replaces the child's whole environment, so calling it second would drop
 * the private HOME and runtime folder. XServer and ChildAccount must outlive the child, since
 * their destructors stop a started Xvfb and delete the folder.
 */
#include "bench_platform.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

Platform offscreenPlatform()
{
    return {QStringLiteral("offscreen"), QStringLiteral("offscreen"), QString()};
}

XServer::XServer(const QString &givenDisplay)
{
    // A given display is taken as it stands, without contacting it; xvfb_ stays null, which tells
    // description() and the destructor that no server was started here.
    if (!givenDisplay.isEmpty()) {
        display_ = givenDisplay;
        return;
    }
    // -displayfd makes Xvfb pick a free display itself and write its number
    // to the given descriptor (here its stdout) once it accepts clients.
    xvfb_ = std::make_unique<QProcess>();
    xvfb_->setProcessChannelMode(QProcess::SeparateChannels);
    xvfb_->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!xvfb_->waitForStarted(5000)) {
        why_ = QStringLiteral("Xvfb could not be started: ") + xvfb_->errorString();
        xvfb_.reset();
        return;
    }
    QByteArray out;
    // The number can arrive in pieces, so reading goes on until the newline that ends it. Each
    // wait lasts at most 10 s; a timeout or an exit of Xvfb ends the loop, and an empty text then
    // fails toInt.
    while (!out.contains('\n') && xvfb_->waitForReadyRead(10000))
        out += xvfb_->readAllStandardOutput();
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (!ok) {
        why_ = QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(xvfb_->readAllStandardError()).trimmed();
        return;
    }
    display_ = QStringLiteral(":%1").arg(number);
}

XServer::~XServer()
{
    if (xvfb_ && xvfb_->state() != QProcess::NotRunning) {
        xvfb_->terminate();
        if (!xvfb_->waitForFinished(3000))
            xvfb_->kill();
        xvfb_->waitForFinished(1000);
    }
}

Platform XServer::platform() const
{
    return {QStringLiteral("X ") + display_, QStringLiteral("xcb"), display_};
}

QString XServer::description() const
{
    if (!ok())
        return QStringLiteral("no X server: ") + why_;
    return xvfb_ ? QStringLiteral("Xvfb started on display %1").arg(display_)
                 : QStringLiteral("X server on display %1 (given)").arg(display_);
}

void usePlatform(QProcess &child, const Platform &platform)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform.qpa);
    if (!platform.display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), platform.display);
    child.setProcessEnvironment(env);
}

double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    // For "0.52 0.48 0.40 1/234 5678" the first field gives 0.52; an empty file gives one empty
    // field, which fails to convert and yields -1.
    const double v = f.readAll().split(' ').value(0).toDouble(&ok);
    return ok ? v : -1;
}

QList<ChildUser> childUsers()
{
    QList<ChildUser> users{{QString::fromLocal8Bit(getpwuid(geteuid()) ? getpwuid(geteuid())->pw_name : "me"), -1, -1}};
    if (geteuid() == 0) {
        if (const passwd *nobody = getpwnam("nobody"))
            users.append({QStringLiteral("nobody"), int(nobody->pw_uid), int(nobody->pw_gid)});
    }
    return users;
}

ChildAccount::ChildAccount(QProcess &child, const ChildUser &user)
{
    if (user.uid < 0)
        return;
    // A runtime folder of the user's own, as a login session gives one.
    runtimeDir_ = QDir::temp().filePath(QStringLiteral("zp-bench-runtime-%1-%2").arg(user.uid).arg(getpid()));
    QDir().mkpath(runtimeDir_);
    if (chown(QFile::encodeName(runtimeDir_).constData(), uid_t(user.uid), gid_t(user.gid)) != 0)
        return;
    QFile::setPermissions(runtimeDir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = child.processEnvironment();
    // An environment never set on the child reads as empty; building on that would leave the child
    // without PATH and the rest.
    if (env.isEmpty())
        env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_);
    env.insert(QStringLiteral("HOME"), runtimeDir_);
    // Its settings and data go under that home, not to the run's folders.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        env.remove(QString::fromLatin1(name));
    child.setProcessEnvironment(env);
    // Copies for the lambda, which runs only when the child starts, when `user` may be gone.
    const uid_t uid = uid_t(user.uid);
    const gid_t gid = gid_t(user.gid);
    child.setChildProcessModifier([uid, gid] {
        // Between fork and exec: only async-signal-safe calls. The order
        // matters: groups and group first, while still privileged.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(126);
    });
}

ChildAccount::~ChildAccount()
{
    // QDir takes an empty path as the working directory, so without this test an object that made
    // no folder would delete that directory.
    if (!runtimeDir_.isEmpty())
        QDir(runtimeDir_).removeRecursively();
}
