// The key pad's table: the codes of the on-screen keys and the names of the
// raw sender's key list.
#include "remote/key_table.h"

#include <QSet>
#include <QTest>

// Checks that the key list, the code lookup and the button table agree with each other. A name
// goes through keyListIndex to an index and through keyListCode to the code that is sent; the code
// is the index plus one, cut to 8 bits, with 0 for no key. The button tests read KeyButtons
// directly, by position, so the order of that table is part of what they fix.
class TestKeyTable : public QObject {
    Q_OBJECT
private slots:
    // The list as the robot's remote documents it, in this order.
    void listNamesInOrder()
    {
        const QStringList expected{
            "BTN_A",        "BTN_B",        "BTN_LR",       "BTN_U",        "BTN_RR",       "BTN_L",
            "BTN_C",        "BTN_R",        "BTN_LA",       "BTN_D",        "BTN_RA",       "BTN_1",
            "BTN_2",        "BTN_3",        "BTN_4",        "BTN_5",        "BTN_6",        "BTN_7",
            "BTN_8",        "BTN_9",        "BTN_0",        "BTN_STAR_A",   "BTN_STAR_B",   "BTN_STAR_LR",
            "BTN_STAR_U",   "BTN_STAR_RR",  "BTN_STAR_L",   "BTN_STAR_C",   "BTN_STAR_R",   "BTN_STAR_LA",
            "BTN_STAR_D",   "BTN_STAR_RA",  "BTN_STAR_1",   "BTN_STAR_2",   "BTN_STAR_3",   "BTN_STAR_4",
            "BTN_STAR_5",   "BTN_STAR_6",   "BTN_STAR_7",   "BTN_STAR_8",   "BTN_STAR_9",   "BTN_STAR_0",
            "BTN_SHARP_A",  "BTN_SHARP_B",  "BTN_SHARP_LR", "BTN_SHARP_U",  "BTN_SHARP_RR", "BTN_SHARP_L",
            "BTN_SHARP_C",  "BTN_SHARP_R",  "BTN_SHARP_LA", "BTN_SHARP_D",  "BTN_SHARP_RA", "BTN_SHARP_1",
            "BTN_SHARP_2",  "BTN_SHARP_3",  "BTN_SHARP_4",  "BTN_SHARP_5",  "BTN_SHARP_6",  "BTN_SHARP_7",
            "BTN_SHARP_8",  "BTN_SHARP_9",  "BTN_SHARP_0"};
        // KeyListSize is held to the 63 names here: three groups of 21, plain, STAR and SHARP,
        // each in the same key order.
        QCOMPARE(expected.size(), KeyListSize);
        QCOMPARE(keyListNames(), expected);
    }

    void nameToCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::newRow("BTN_A") << "BTN_A" << 1;
        QTest::newRow("BTN_C") << "BTN_C" << 7;
        // BTN_0 is the last of the 21 plain names, so its index is 20 and its code 21; the STAR
        // group then starts at 22 and the SHARP group at 43.
        QTest::newRow("BTN_0") << "BTN_0" << 21;
        QTest::newRow("BTN_STAR_A") << "BTN_STAR_A" << 22;
        QTest::newRow("BTN_STAR_0") << "BTN_STAR_0" << 42;
        QTest::newRow("BTN_SHARP_A") << "BTN_SHARP_A" << 43;
        // RA is the eleventh key of a group, and 42 codes come before the SHARP group: 42 + 11 =
        // 53.
        QTest::newRow("BTN_SHARP_RA") << "BTN_SHARP_RA" << 53;
        QTest::newRow("BTN_SHARP_0") << "BTN_SHARP_0" << 63;
        // From here on the texts are not in the list. Each must end in code 0, the same as no
        // selection, so matching is exact in case, blanks and length.
        QTest::newRow("placeholder text") << "Button List" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("other case is no name") << "btn_a" << 0;
        QTest::newRow("blank around a name is no name") << " BTN_A" << 0;
        QTest::newRow("prefix of a name") << "BTN_SHARP" << 0;
    }
    void nameToCode()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QCOMPARE(int(keyListCode(keyListIndex(name))), code);
    }

    void selectionToCode_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("code");
        // Index -1 needs no special result: -1 + 1 is already 0.
        QTest::newRow("no selection") << -1 << 0;
        QTest::newRow("first") << 0 << 1;
        QTest::newRow("last") << 62 << 63;
        // 299 + 1 = 300, and 300 - 256 = 44. The high bits are dropped, and the index is not
        // clamped to the list.
        QTest::newRow("past 255 keeps the low 8 bits") << 299 << 44;
    }
    void selectionToCode()
    {
        QFETCH(int, index);
        QFETCH(int, code);
        QCOMPARE(int(keyListCode(index)), code);
    }

    // A plain list name and the button for the same key send the same code.
    void plainNamesMatchTheButtons()
    {
        // Stops at 21 because entries 21 and 22 are the grab buttons, which have no name in the
        // list.
        for (int i = 0; i < 21; ++i) {
            const KeyButton &key = KeyButtons[static_cast<size_t>(i)];
            // Swaps the first five characters of the control's name for BTN_, so a control called
            // Sbtn_A would be looked up as BTN_A.
            const QString name = QStringLiteral("BTN_") + QLatin1String(key.control).mid(5);
            QCOMPARE(int(keyListCode(keyListIndex(name))), int(key.code));
        }
    }

    void buttonCodes()
    {
        // The 21 keys send 1 to 21 in table order; the grab buttons the codes
        // their captions name.
        for (int i = 0; i < 21; ++i)
            QCOMPARE(int(KeyButtons[static_cast<size_t>(i)].code), i + 1);
        QCOMPARE(QLatin1String(KeyButtons[21].control), QLatin1String("Sbtn_grab1"));
        QCOMPARE(int(KeyButtons[21].code), 239);
        // The caption is UTF-16 text that shows the code in brackets, so changing the code without
        // the caption, or the other way round, fails here.
        QVERIFY(QString::fromUtf16(KeyButtons[21].caption).contains(QStringLiteral("(239)")));
        QCOMPARE(QLatin1String(KeyButtons[22].control), QLatin1String("Sbtn_grab2"));
        QCOMPARE(int(KeyButtons[22].code), 249);
        QVERIFY(QString::fromUtf16(KeyButtons[22].caption).contains(QStringLiteral("(249)")));
    }

    // Buttons never overlap: each covers its own key of the remote picture.
    void buttonsDoNotOverlap()
    {
        for (size_t i = 0; i < KeyButtons.size(); ++i) {
            const KeyButton &a = KeyButtons[i];
            // Starting at i + 1 takes each pair once and keeps a button from being compared with
            // itself, which would count as an overlap.
            for (size_t j = i + 1; j < KeyButtons.size(); ++j) {
                const KeyButton &b = KeyButtons[j];
                // Two rectangles are apart when, on either axis, one ends at or before the start
                // of the other. Touching edges pass: a button at x 10 with width 20 ends at 30,
                // and a neighbour may start at x 30.
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y
                                   || b.y + b.height <= a.y;
                QVERIFY2(apart, qPrintable(QStringLiteral("%1 / %2").arg(a.control, b.control)));
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestKeyTable)
#include "tst_key_table.moc"
