// Reading a box or a file value as a whole number, and the error users see.
#include "core/conversions.h"

#include <QTest>

class TestConversions : public QObject {
    Q_OBJECT
private slots:
    void accepted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "124" << 124;
        QTest::newRow("zero") << "0" << 0;
        // Blanks are allowed in front of the number but not behind it; refused_data has the other
        // half of this rule.
        QTest::newRow("leading blanks") << "  42" << 42;
        QTest::newRow("plus sign") << "+7" << 7;
        QTest::newRow("minus sign") << "-1" << -1;
        QTest::newRow("leading zeros") << "007" << 7;
        QTest::newRow("largest") << "2147483647" << 2147483647;
        // Written as a subtraction because 2147483648 does not fit an int, so a minus sign before
        // it would work on a wider type.
        QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
        QTest::newRow("blanks then sign") << " -300" << -300;
    }
    void accepted()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(StrToInt(text), value);
        // No row expects 99, so a value that was never stored shows up in the comparison.
        int out = 99;
        QVERIFY(TryStrToInt(text, &out));
        QCOMPARE(out, value);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks only") << "   ";
        QTest::newRow("sign only") << "-";
        QTest::newRow("letters") << "abc";
        QTest::newRow("trailing blank") << "12 ";
        QTest::newRow("trailing letter") << "12a";
        QTest::newRow("blank after sign") << "- 1";
        QTest::newRow("two signs") << "+-1";
        QTest::newRow("decimal point") << "1.5";
        // There is no prefix for other bases: the x is a wrong character like any other letter.
        QTest::newRow("hexadecimal") << "0x10";
        // A number outside the int range is refused, not wrapped round or cut to the nearest
        // limit.
        QTest::newRow("one above the range") << "2147483648";
        QTest::newRow("one below the range") << "-2147483649";
        QTest::newRow("far above the range") << "99999999999999999999";
        // Only the space counts as a leading blank, so a tab is refused although many number
        // readers skip it.
        QTest::newRow("tab before") << "\t5";
        // Unicode classes these as digits, and a check by character class would let them through;
        // only 0 to 9 are accepted.
        QTest::newRow("full-width digits") << QString::fromUtf8("１２");
        QTest::newRow("Korean") << QString::fromUtf8("영점");
    }
    void refused()
    {
        QFETCH(QString, text);
        int out = 99;
        QVERIFY(!TryStrToInt(text, &out));
        // A refused text must leave the caller's variable as it was.
        QCOMPARE(out, 99);
        try {
            StrToInt(text);
            // Reached when StrToInt returns normally, which would be wrong for each of these rows.
            QFAIL("no exception");
        } catch (const ConversionError &e) {
            // (A tab shows as its picture; see messageShowsTheWholeText.)
            const QString shown = QString(text).replace(QLatin1Char('\t'), QChar(0x2409));
            QCOMPARE(QString::fromUtf8(e.what()), QLatin1Char('\'') + shown + QStringLiteral("' is not a valid integer value"));
        }
    }

    // A C string ends at a NUL: the message must keep the whole text, with
    // every control character made visible.
    void messageShowsTheWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The explicit count keeps the characters after the NUL. Control characters are shown by
        // the picture at 2400 plus their code, so NUL becomes 2400 and a tab, code 9, becomes
        // 2409.
        QTest::newRow("NUL inside") << QString::fromUtf16(u"1\0 2", 4) << QString::fromUtf16(u"1\u2400 2");
        // The literal is split because a 7 directly after \0 would be read as part of the same
        // octal escape.
        QTest::newRow("NUL first") << QString::fromUtf16(u"\0" "7", 2) << QString::fromUtf16(u"\u24007");
        QTest::newRow("line break and tab") << QStringLiteral("1\n\t2") << QString::fromUtf16(u"1\u240A\u24092");
        // Escape, 1B, follows the rule and becomes 241B; DEL, 7F, has its picture at 2421, outside
        // that rule.
        QTest::newRow("escape and DEL") << QStringLiteral("\x1b[2J\x7f") << QString::fromUtf16(u"\u241B[2J\u2421");
        // The C1 controls have no pictures, so the code is written out in hex.
        QTest::newRow("C1 control") << QString::fromUtf16(u"5\u0085") << QStringLiteral("5\\x85");
        QTest::newRow("Korean unchanged") << QString::fromUtf8("영점") << QString::fromUtf8("영점");
    }
    void messageShowsTheWholeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const QString expected = QLatin1Char('\'') + shown + QStringLiteral("' is not a valid integer value");
        try {
            StrToInt(text);
            QFAIL("no exception");
        } catch (const std::exception &e) {
            // What the window's handlers show: the UTF-8 of what().
            QCOMPARE(QString::fromUtf8(e.what()), expected);
        }
        // The message taken straight from the error must agree with the one that went through
        // what() and UTF-8.
        QCOMPARE(ConversionError(text).message(), expected);
    }

    void messageKeepsTheTextAsGiven()
    {
        try {
            StrToInt(QStringLiteral("abc"));
            QFAIL("no exception");
        } catch (const std::runtime_error &e) {
            // Caught as std::runtime_error, which also fixes the base class that handlers may rely
            // on.
            QCOMPARE(QByteArray(e.what()), QByteArray("'abc' is not a valid integer value"));
        }
        // A %1 in the user's text must stay as typed and not be taken for a place to fill in.
        QCOMPARE(ConversionError(QString::fromUtf8("%1 영점")).message(),
                 QString::fromUtf8("'%1 영점' is not a valid integer value"));
    }

    void lowByte_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("byte");
        // The value is reduced modulo 256: 300 gives 44, 256 gives 0, and -1 gives 255.
        QTest::newRow("in range") << 124 << 124;
        QTest::newRow("300") << 300 << 44;
        QTest::newRow("256") << 256 << 0;
        QTest::newRow("380") << 380 << 124;
        QTest::newRow("-1") << -1 << 255;
    }
    void lowByte()
    {
        QFETCH(int, value);
        QFETCH(int, byte);
        // The leading :: is needed because this slot has the same name and would hide the function
        // under test.
        QCOMPARE(int(::lowByte(value)), byte);
    }
};

QTEST_APPLESS_MAIN(TestConversions)
#include "tst_conversions.moc"
