// Whether closing the window asks first: the rule over the sixteen boxes, the
// robot's values and ZpNotWritten.
#include "calibration/close_question.h"

#include <QTest>

Q_DECLARE_METATYPE(CloseQuestion::Outcome)
Q_DECLARE_METATYPE(BoxTexts)
Q_DECLARE_METATYPE(ZeroPointRow)

namespace {

const ZeroPointRow Robot{124, 202, 162, 65, 108, 125, 46, 88, 184, 142, 90, 40, 125, 161, 210, 126};

BoxTexts textsOf(const ZeroPointRow &row)
{
    BoxTexts texts;
    for (std::size_t i = 0; i < row.size(); ++i)
        texts[i] = QString::number(row[i]);
    return texts;
}

BoxTexts with(BoxTexts texts, std::size_t i, const QString &text)
{
    texts[i] = text;
    return texts;
}

} // namespace

class TestCloseQuestion : public QObject {
    Q_OBJECT
private slots:
    void decision_data()
    {
        QTest::addColumn<BoxTexts>("texts");
        QTest::addColumn<ZeroPointRow>("robot");
        QTest::addColumn<bool>("notWritten");
        QTest::addColumn<CloseQuestion::Outcome>("outcome");
        QTest::addColumn<QString>("badText");

        const ZeroPointRow unset{};
        const BoxTexts empty;
        const BoxTexts read = textsOf(Robot);
        QTest::newRow("all empty") << empty << unset << false << CloseQuestion::Close << QString();
        QTest::newRow("all empty, flag set") << empty << Robot << true << CloseQuestion::Close << QString();
        QTest::newRow("read and unchanged") << read << Robot << false << CloseQuestion::Close << QString();
        QTest::newRow("trimmed back to the robot's value") << read << Robot << true << CloseQuestion::Ask << QString();
        QTest::newRow("one trimmed") << with(read, 9, "143") << Robot << false << CloseQuestion::Ask << QString();
        QTest::newRow("one click after start-up") << with(empty, 3, "66") << unset << false << CloseQuestion::Ask
                                                  << QString();
        QTest::newRow("380 compares as 124") << with(read, 0, "380") << Robot << false << CloseQuestion::Close
                                             << QString();
        QTest::newRow("380 against 125") << with(read, 5, "380") << Robot << false << CloseQuestion::Ask << QString();
        QTest::newRow("empty boxes are skipped") << with(with(read, 0, ""), 15, "") << Robot << false
                                                 << CloseQuestion::Close << QString();
        // A load clears the flag; the boxes then decide alone.
        QTest::newRow("load equal to the robot") << read << Robot << false << CloseQuestion::Close << QString();
        QTest::newRow("load with one value different") << with(read, 4, "110") << Robot << false
                                                       << CloseQuestion::Ask << QString();
        QTest::newRow("not a number") << with(read, 2, "abc") << Robot << false << CloseQuestion::NotANumber
                                      << QStringLiteral("abc");
        // Boxes after the one that leads to the question are not converted.
        QTest::newRow("question before the bad box") << with(with(read, 1, "203"), 2, "abc") << Robot << false
                                                     << CloseQuestion::Ask << QString();
        QTest::newRow("flag set, bad box first") << with(read, 0, "x1") << Robot << true
                                                 << CloseQuestion::NotANumber << QStringLiteral("x1");
    }
    void decision()
    {
        QFETCH(BoxTexts, texts);
        QFETCH(ZeroPointRow, robot);
        QFETCH(bool, notWritten);
        QFETCH(CloseQuestion::Outcome, outcome);
        QFETCH(QString, badText);
        const CloseQuestion q = closeQuestion(texts, robot, notWritten);
        QCOMPARE(q.outcome, outcome);
        QCOMPARE(q.badText, badText);
    }
};

QTEST_APPLESS_MAIN(TestCloseQuestion)
#include "tst_close_question.moc"
