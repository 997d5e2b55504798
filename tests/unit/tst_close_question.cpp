// Whether closing the window asks first: the rule over the sixteen boxes, the
// robot's values and ZpNotWritten.
#include "calibration/close_question.h"
#include "core/conversions.h"

#include <QTest>

// What closing does: the question's answer, or a box that is no number.
enum class Expect { Close, Ask, NotANumber };
// The macro specializes a global template, so it has to stand outside the unnamed namespace below.
// Without it these types could not be used as test data columns.
Q_DECLARE_METATYPE(Expect)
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

// Takes the texts by value and changes the copy, so the shared starting texts stay intact for the
// next row and calls can be nested to change two boxes.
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
        QTest::addColumn<Expect>("outcome");
        QTest::addColumn<QString>("badText");

        // All zeros, the robot's values in the rows where nothing has been read from it.
        const ZeroPointRow unset{};
        const BoxTexts empty;
        const BoxTexts read = textsOf(Robot);
        QTest::newRow("all empty") << empty << unset << false << Expect::Close << QString();
        // The flag alone does not lead to a question; there must be a box with text in it.
        QTest::newRow("all empty, flag set") << empty << Robot << true << Expect::Close << QString();
        QTest::newRow("read and unchanged") << read << Robot << false << Expect::Close << QString();
        // Every box equals the robot's value here, so the question comes from the flag.
        QTest::newRow("trimmed back to the robot's value") << read << Robot << true << Expect::Ask << QString();
        QTest::newRow("one trimmed") << with(read, 9, "143") << Robot << false << Expect::Ask << QString();
        // Fifteen boxes are empty and skipped; box 3 holds 66 against 0, which is enough to ask.
        QTest::newRow("one click after start-up") << with(empty, 3, "66") << unset << false << Expect::Ask
                                                  << QString();
        // Boxes are compared by their low byte: 380 - 256 = 124, the robot's value in place 0.
        QTest::newRow("380 compares as 124") << with(read, 0, "380") << Robot << false << Expect::Close
                                             << QString();
        // The same 380 in place 5 is again 124, but the robot holds 125 there.
        QTest::newRow("380 against 125") << with(read, 5, "380") << Robot << false << Expect::Ask << QString();
        // Taken as 0, the two empty boxes would differ from 124 and 126 and lead to a question.
        QTest::newRow("empty boxes are skipped") << with(with(read, 0, ""), 15, "") << Robot << false
                                                 << Expect::Close << QString();
        // A load clears the flag; the boxes then decide alone.
        QTest::newRow("load equal to the robot") << read << Robot << false << Expect::Close << QString();
        QTest::newRow("load with one value different") << with(read, 4, "110") << Robot << false
                                                       << Expect::Ask << QString();
        QTest::newRow("not a number") << with(read, 2, "abc") << Robot << false << Expect::NotANumber
                                      << QStringLiteral("abc");
        // Boxes after the one that leads to the question are not converted.
        QTest::newRow("question before the bad box") << with(with(read, 1, "203"), 2, "abc") << Robot << false
                                                     << Expect::Ask << QString();
        // Box 0 is converted before the flag can give the answer, so the error wins over the
        // question.
        QTest::newRow("flag set, bad box first") << with(read, 0, "x1") << Robot << true
                                                 << Expect::NotANumber << QStringLiteral("x1");
    }
    void decision()
    {
        QFETCH(BoxTexts, texts);
        QFETCH(ZeroPointRow, robot);
        QFETCH(bool, notWritten);
        QFETCH(Expect, outcome);
        QFETCH(QString, badText);
        try {
            // A normal return gives Ask or Close, so a row that expects NotANumber fails at the
            // comparison below if nothing is thrown.
            const CloseQuestion q = closeQuestion(texts, robot, notWritten);
            QCOMPARE(q == CloseQuestion::Ask ? Expect::Ask : Expect::Close, outcome);
        } catch (const ConversionError &e) {
            QCOMPARE(Expect::NotANumber, outcome);
            // Compares with a message built from the expected text, which shows that the right box
            // was reported without repeating the wording here.
            QCOMPARE(e.message(), ConversionError(badText).message());
        }
    }
};

QTEST_APPLESS_MAIN(TestCloseQuestion)
#include "tst_close_question.moc"
