/*
 * Carries out the last steps of a save with Win32 calls: flush the file's system handle, then move
 * the file to its final name. Both moves go through MoveFileExW and differ in whether an existing
 * target may be replaced. A null reason is accepted.
 */
#include "core/file_commit.h"

#include <QDir>
#include <QFileDevice>

#include <io.h>
#include <string>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

bool syncToDisk(QFileDevice &file, QString *reason)
{
    // handle() is a C runtime descriptor on Windows; the system handle is behind it.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle))
        return true;
    if (reason)
        *reason = qt_error_string(static_cast<int>(GetLastError()));
    return false;
}

bool replaceFile(const QString &from, const QString &to, QString *reason)
{
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    // Write-through makes the call return only once the move is on disk. Without
    // MOVEFILE_COPY_ALLOWED a move to another volume fails rather than becoming a copy, which
    // would not be one step.
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (reason)
        *reason = qt_error_string(static_cast<int>(GetLastError()));
    return false;
}

RenameOutcome renameIfAbsent(const QString &from, const QString &to, QString *reason)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return RenameOutcome::Renamed;
    // Kept at once, because later calls may overwrite the thread's last error.
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return RenameOutcome::TargetExists;
    if (reason)
        *reason = qt_error_string(static_cast<int>(error));
    return RenameOutcome::Failed;
}
