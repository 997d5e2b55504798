// An installed program keeps its settings in the user's folder and may read
// its language file from its data folder; a build-folder copy keeps both
// beside itself.
#include "core/install_layout.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Builds a small folder tree under a temporary root for each row and checks which path the free
// function installedDataFolder gives for a program folder. The _data slot fills the table and Qt
// Test then runs the slot of the same name once per row, each time with a fresh root. An empty
// result stands for a program that is not installed.
class TestInstallLayout : public QObject {
    Q_OBJECT
private slots:
    void installedDataFolder_data()
    {
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<QString>("madeFolder");
        QTest::addColumn<bool>("installed");
        QTest::newRow("bin beside share/zeropoint") << "usr/bin" << "usr/share/zeropoint" << true;
        QTest::newRow("a build folder") << "build" << "build/share/zeropoint" << false;
        QTest::newRow("bin without the data folder") << "usr/bin" << "usr/share/other" << false;
        QTest::newRow("data folder is a file") << "usr/bin" << "" << false;
    }
    void installedDataFolder()
    {
        QFETCH(QString, programDir);
        QFETCH(QString, madeFolder);
        QFETCH(bool, installed);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(programDir));
        // An empty madeFolder makes usr/share/zeropoint a plain file, so a path that merely exists
        // must not pass as the data folder.
        if (madeFolder.isEmpty()) {
            QVERIFY(QDir(root.path()).mkpath(QStringLiteral("usr/share")));
            QFile file(root.filePath(QStringLiteral("usr/share/zeropoint")));
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir(root.path()).mkpath(madeFolder));
        }
        // The leading :: is needed: the bare name would find this slot, which takes no argument.
        const QString found = ::installedDataFolder(root.filePath(programDir));
        QCOMPARE(found, installed ? QDir::cleanPath(root.filePath(QStringLiteral("usr/share/zeropoint"))) : QString());
    }
};

QTEST_APPLESS_MAIN(TestInstallLayout)
#include "tst_install_layout.moc"
