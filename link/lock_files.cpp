/*
 * Parses lock files, builds their names and passes notes about them to a listener. Reporting
 * objects enter a file-wide list when constructed and leave it when destroyed; a note goes to the
 * newest one left, unless the same note was told shortly before. These lists are shared without a
 * mutex, so reporting belongs on one thread.
 */
#include "link/lock_files.h"

#include "core/interface_texts.h"

#include <QDateTime>
#include <QDir>

LockFileContent parseLockFile(const QByteArray &bytes)
{
    LockFileContent content;
    if (bytes.isEmpty() || bytes.size() > MaxLockFileSize)
        return content;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The cast keeps bytes from 0x80 up from comparing as negative, so a UTF-8 program name
        // passes.
        if (byte < 0x20 && c != '\n' && c != '\r' && c != '\t')
            return content;
    }
    const QList<QByteArray> lines = bytes.split('\n');
    const QByteArray pidText = lines.first().trimmed();
    bool ok = false;
    const qint64 pid = pidText.toLongLong(&ok);
    // Digits only: "+12" or "0x1f" are no PID a lock writer would put there.
    for (const char c : pidText)
        ok = ok && c >= '0' && c <= '9';
    if (!ok || pid <= 0)
        return content;
    content.isLock = true;
    content.pid = pid;
    if (lines.size() > 1)
        content.program = QString::fromUtf8(lines.at(1).trimmed());
    return content;
}

QString lockFileName(const QString &device)
{
    QString name = device;
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    // /dev/pts/3 is pts/3 by now and becomes pts_3, giving LCK..pts_3.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QLatin1String("LCK..") + name;
}

namespace {

QList<LockNoteReporting *> reportings; // newest last
// The notes told lately, with when: the same note is not told again soon.
struct ToldNote {
    LockFileNote note;
    qint64 at = 0;
};
QList<ToldNote> told;
constexpr qint64 RepeatQuietMs = 2000;

} // namespace

LockNoteReporting::LockNoteReporting(LockNoteSink sink)
    : sink_(std::move(sink))
{
    reportings.append(this);
    // A new listener also hears notes that an earlier one was told moments ago.
    told.clear();
}

LockNoteReporting::~LockNoteReporting()
{
    reportings.removeOne(this);
}

void reportLockNote(const LockFileNote &note)
{
    if (reportings.isEmpty())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Age counts from the first telling: a repeat does not renew it, so a lasting note comes
    // through again after 2000 ms.
    told.removeIf([now](const ToldNote &t) { return now - t.at >= RepeatQuietMs; });
    for (const ToldNote &t : told)
        if (t.note == note)
            return;
    // Remembered before the sink runs, so a sink that reports the same note again does not
    // recurse.
    told.append({note, now});
    reportings.last()->sink_(note);
}

QString lockNoteLine(const LockFileNote &note, const UiTexts &texts)
{
    const QString path = QDir::toNativeSeparators(note.path);
    switch (note.kind) {
    case LockFileNote::Kind::OwnerGone:
        return texts[Text::LockOwnerGone].arg(path, note.detail);
    case LockFileNote::Kind::NotALock:
        return texts[Text::LockNotALock].arg(path);
    case LockFileNote::Kind::NotAFile:
        return texts[Text::LockNotAFile].arg(path, note.detail);
    case LockFileNote::Kind::Removed:
        return texts[Text::LockRemoved].arg(path);
    }
    return QString();
}
