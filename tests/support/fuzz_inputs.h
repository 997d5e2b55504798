#pragma once
#include <QStringList>
#include <QtGlobal>

// Randomized checks of everything that parses input we do not control. Each
// function runs `cases` generated inputs from `seed` and reports the first
// failures it found (empty = none). The CI test runs a short bounded run; the
// fuzz command under bench/ runs millions.
struct FuzzReport {
    quint64 cases = 0;
    QStringList failures;
};

// Arbitrary byte streams, cut into arbitrary chunks, through the receive
// buffer and the reply recognition: the buffer never overflows, stores the
// bytes in order, and no reply that breaks a rule is accepted.
FuzzReport fuzzReceivePath(quint64 seed, quint64 cases);

// Arbitrary INI files (language, settings, zero-point files) through the INI
// reader and the code that reads them: no crash, defaults where keys are
// broken, and a value written is read back unchanged.
FuzzReport fuzzIniInputs(quint64 seed, quint64 cases);
