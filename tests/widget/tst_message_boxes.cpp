// The real message boxes and dialogs: a warning that offers a risky choice
// keeps the safe one as its default, and a yes/no question defaults to No, so
// a reflexive Enter never takes the risk; the load dialog lists the newest
// file first.
#include "app/message_boxes.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const QString Safe = QStringLiteral("Do not write");
const QString Risky = QStringLiteral("Write without a backup");

// The offscreen platform warns whenever a real message box fixes its size,
// and the suite makes every warning fatal. This test lets that one warning
// pass and collects any other, which fails the test.
const bool fatalWarningsOff = [] {
    qunsetenv("QT_FATAL_WARNINGS");
    return true;
}();
QtMessageHandler previousHandler = nullptr;
QStringList otherWarnings;

void passSizeHintWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("propagateSizeHints")))
        return;
    if (type != QtDebugMsg && type != QtInfoMsg)
        otherWarnings << message;
    previousHandler(type, context, message);
}

// Answers the next message box once it is up, from inside its own event
// loop, with answer.
class BoxAnswer : public QObject {
public:
    explicit BoxAnswer(std::function<void(QMessageBox *)> answer) : answer_(std::move(answer))
    {
        poll_.setInterval(10);
        connect(&poll_, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll_.stop();
            answer_(box);
        });
        poll_.start();
    }

private:
    std::function<void(QMessageBox *)> answer_;
    QTimer poll_;
};

QString defaultButtonText(const QMessageBox *box)
{
    return box->defaultButton() ? box->defaultButton()->text() : QString();
}

} // namespace

class TestMessageBoxes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(fatalWarningsOff);
        previousHandler = qInstallMessageHandler(passSizeHintWarning);
    }
    void cleanup() { QCOMPARE(otherWarnings, QStringList()); }

    void riskIsTakenOnlyByItsOwnButton_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("risky");
        QTest::newRow("Enter") << "enter" << false;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("the safe button") << "safe" << false;
        QTest::newRow("the risky button") << "risky" << true;
    }
    void riskIsTakenOnlyByItsOwnButton()
    {
        QFETCH(QString, answer);
        QFETCH(bool, risky);
        QString defaultButton;
        QStringList buttons;
        const BoxAnswer answering([&](QMessageBox *box) {
            defaultButton = defaultButtonText(box);
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            if (answer == QLatin1String("enter")) {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            if (answer == QLatin1String("escape")) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            const QString chosen = answer == QLatin1String("risky") ? Risky : Safe;
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == chosen) {
                    b->click();
                    return;
                }
            }
        });
        QtMessageBoxes boxes;
        const bool taken = boxes.confirmRisk(nullptr, QStringLiteral("No backup could be made."), Safe, Risky);
        QCOMPARE(taken, risky);
        QCOMPARE(defaultButton, Safe);
        buttons.sort();
        QCOMPARE(buttons, (QStringList{Safe, Risky}));
    }

    // A question whose Yes throws something away (unwritten trims, a file's
    // zero points) is answered No by Enter.
    void enterAnswersNo()
    {
        QString defaultButton;
        const BoxAnswer answering([&](QMessageBox *box) {
            defaultButton = defaultButtonText(box);
            QTest::keyClick(box, Qt::Key_Return);
        });
        QtMessageBoxes boxes;
        QVERIFY(!boxes.askYesNo(nullptr, QStringLiteral("Quit anyway?"), QStringLiteral("Quit")));
        QVERIFY(!defaultButton.isEmpty());
    }

    // The load dialog opens on the backups with the newest one first.
    void backupsAreListedNewestFirst()
    {
        QTemporaryDir dir;
        // Named by time, as backups are; written in the order of their names.
        const QStringList names{"2026-12-12_090000_before-write.INI", "2026-12-13_090000_before-write.INI",
                                "2026-12-14_090000_backup.INI"};
        const QDateTime start = QDateTime::currentDateTime().addDays(-3);
        for (int i = 0; i < names.size(); ++i) {
            QFile file(dir.filePath(names[i]));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[LINK]\n");
            QVERIFY(file.setFileTime(start.addDays(i), QFileDevice::FileModificationTime));
        }

        QStringList shown;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"))) {
                const auto rows = [list] {
                    QStringList r;
                    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                        r << list->model()->index(row, 0, list->rootIndex()).data().toString();
                    return r;
                };
                // The folder is read, and its times sorted, in the background.
                (void)QTest::qWaitFor([&] { return rows() == QStringList{names[2], names[1], names[0]}; }, 5000);
                shown = rows();
            }
            dialog->reject();
        });
        QtMessageBoxes boxes;
        QCOMPARE(boxes.getOpenFileName(nullptr, QStringLiteral("Zero points (*.INI)"), QStringLiteral("INI"),
                                       dir.path(), dir.path()),
                 QString());
        QCOMPARE(shown, (QStringList{names[2], names[1], names[0]}));
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "tst_message_boxes.moc"
