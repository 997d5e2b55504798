#pragma once
#include <QString>

// The program's two output streams, in UTF-8. Results go to standard output;
// progress and errors to standard error, one line each, written at once.
void printResult(const QString &text);
void printProgress(const QString &line);

// Flushes and closes standard output, the last thing the program writes
// there. Returns an empty text when every result reached it, else why not
// (a full disk, a closed pipe): a result that was never written is a failure
// the caller must report, not a success.
QString finishResults();
