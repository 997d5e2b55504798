// A short, bounded run of the randomized input checks; the fuzz command under
// bench/ runs the same checks with millions of cases.
#include "support/fuzz_inputs.h"

#include <QTest>

class TestFuzzInputs : public QObject {
    Q_OBJECT
private slots:
    void receivePath()
    {
        const FuzzReport r = fuzzReceivePath(20261214, 20000);
        QVERIFY2(r.failures.isEmpty(), qPrintable(r.failures.join('\n')));
    }
    void iniInputs()
    {
        const FuzzReport r = fuzzIniInputs(20261214, 5000);
        QVERIFY2(r.failures.isEmpty(), qPrintable(r.failures.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestFuzzInputs)
#include "tst_fuzz_inputs.moc"
