#pragma once
#include <QString>

// The program's two output streams, in UTF-8. Results go to standard output;
// progress and errors to standard error, one line each, written at once.
void printResult(const QString &text);
void printProgress(const QString &line);
// The line that tells why a run failed: written even with --quiet.
void printError(const QString &line);
// With --verbose, the bytes that went over the line ("> FF FF 0B" sent,
// "< 55 ..." received); nothing otherwise.
void printBytes(const QString &line);

// How much standard error carries: Quiet only the error that ends a failed
// run, Normal also the progress lines, Verbose also the bytes on the line.
enum class Verbosity { Quiet, Normal, Verbose };
void setVerbosity(Verbosity verbosity);
Verbosity verbosity();

// The text with the window's layout markers ("¶", which starts some of its
// log lines) taken out: they mean nothing on a terminal.
QString terminalText(QString text);

// Flushes and closes standard output, the last thing the program writes
// there. Returns an empty text when every result reached it, else why not
// (a full disk, a closed pipe): a result that was never written is a failure
// the caller must report, not a success.
QString finishResults();
