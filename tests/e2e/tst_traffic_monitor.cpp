// The traffic monitor against the virtual robot: what it lists is what went
// over the line, decoded, and nothing listens to the port while it is closed.
#include "app/traffic_window.h"
#include "calibration/pose_move.h"
#include "sim/frame_text.h"
#include "support/recording_message_boxes.h"
#include "support/robot_window.h"
#include "support/window_controls.h"
#include "traffic/traffic_format.h"

#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <vector>

namespace {

const ZeroPointRow Robot{120, 205, 160, 70, 110, 127, 50, 90, 180, 140, 92, 42, 125, 163, 208, 127};

QStringList column(TrafficWindow &monitor, int col)
{
    monitor.refresh();
    QStringList out;
    for (int row = 0; row < monitor.model().rowCount(); ++row)
        out << monitor.model().index(row, col).data().toString();
    return out;
}

// Connects, opens the monitor and reads once; null when the connect failed.
TrafficWindow *monitorAfterARead(RobotWindow &b)
{
    if (!b.connect(Robot))
        return nullptr;
    TrafficWindow *monitor = b.w->showTrafficWindow();
    ui(*b.w).BtZpRead->click();
    b.framesSoFar();
    return monitor;
}

} // namespace

class TestTrafficMonitor : public QObject {
    Q_OBJECT
private slots:
    // Ctrl+T, then a read: the monitor lists the request and the reply with
    // their bytes and meaning, and its sent rows are exactly what the robot
    // received.
    void showsTheReadAfterCtrlT()
    {
        RobotWindow b;
        QVERIFY2(b.connect(Robot), qPrintable(b.problem));
        TForm1 &w = *b.w;
        QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
        auto *monitor = w.findChild<TrafficWindow *>();
        QVERIFY(monitor && monitor->isVisible());
        QVERIFY(!monitor->accessibleName().isEmpty());
        QVERIFY(w.session().port.tapped());

        ui(w).BtZpRead->click();
        const auto received = b.framesSoFar();
        QVERIFY(!received.empty());
        const QStringList meaning = column(*monitor, TrafficTableModel::Meaning);
        const QStringList bytes = column(*monitor, TrafficTableModel::Bytes);
        const int reply = meaning.indexOf(QStringLiteral("ReadZeroPoints reply: 120 205 160 70 110 127 50 90 180 140 "
                                                         "92 42 125 163 208 127"));
        QVERIFY2(reply >= 0, qPrintable(meaning.join(QLatin1Char('\n'))));
        QVERIFY(bytes[reply].startsWith(QStringLiteral("FF FF AA 55 AA 55 37 BA 0B")));
        QVERIFY(meaning.indexOf(QStringLiteral("ReadZeroPoints request")) < reply);

        // The sent rows, up to the fixture's end mark, are the robot's log.
        const QStringList direction = column(*monitor, TrafficTableModel::Direction);
        QStringList sent, log;
        for (int row = 0; row < int(bytes.size()) && int(sent.size()) < int(received.size()); ++row)
            if (direction[row] == w.uiTexts[Text::TrafficSent])
                sent << bytes[row];
        for (const sim::ReceivedFrame &f : received)
            log << QString::fromStdString(sim::hexBytes(f.bytes));
        QCOMPARE(sent, log);

        // Times since connecting never go back, with 0.1 ms resolution.
        double last = -1;
        for (const QString &t : column(*monitor, TrafficTableModel::Time)) {
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d$")).match(t).hasMatch(), qPrintable(t));
            QVERIFY(t.toDouble() >= last);
            last = t.toDouble();
        }
    }

    // Filter, pause, save as JSON lines and clear act on the rows; closing
    // the monitor takes its listener off the port.
    void filterPauseSaveClearAndClose()
    {
        RobotWindow b;
        TrafficWindow *monitor = monitorAfterARead(b);
        QVERIFY2(monitor, qPrintable(b.problem));
        TForm1 &w = *b.w;

        auto *filter = monitor->findChild<QComboBox *>(QStringLiteral("TrafficFilter"));
        filter->setCurrentIndex(filter->findText(w.uiTexts[Text::TrafficLeaveDirect]));
        QVERIFY(!column(*monitor, TrafficTableModel::Meaning).isEmpty());
        for (const QString &what : column(*monitor, TrafficTableModel::Meaning))
            QCOMPARE(what, QStringLiteral("leave direct mode"));
        filter->setCurrentIndex(0);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.jsonl"));
        b.fx.boxes.saveFiles.enqueue(path);
        monitor->findChild<QAbstractButton *>(QStringLiteral("TrafficSaveJson"))->click();
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = saved.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), monitor->model().rowCount());
        for (const QByteArray &line : lines) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            for (const char *key : {"t", "dir", "hex", "what"})
                QVERIFY2(o.contains(QLatin1String(key)), line.constData());
        }

        auto *pause = monitor->findChild<QAbstractButton *>(QStringLiteral("TrafficPause"));
        pause->click();
        const int rows = int(column(*monitor, TrafficTableModel::Meaning).size());
        ui(w).BtZpRead->click();
        b.framesSoFar();
        QCOMPARE(int(column(*monitor, TrafficTableModel::Meaning).size()), rows);
        pause->click();

        monitor->findChild<QAbstractButton *>(QStringLiteral("TrafficClear"))->click();
        QCOMPARE(monitor->model().rowCount(), 0);

        monitor->close();
        QVERIFY(!w.session().port.tapped());
        ui(w).BtZpRead->click();
        b.framesSoFar();
        QCOMPARE(int(monitor->ring().size()), 0);
    }

    // During a pose move the monitor's rows stand still, so its decoding and
    // painting cannot push a beat late; on the first tick after the move
    // every move frame is there.
    void rowsOfAPoseMoveFollowItsEnd()
    {
        RobotWindow b;
        TrafficWindow *monitor = monitorAfterARead(b);
        QVERIFY2(monitor, qPrintable(b.problem));
        TForm1 &w = *b.w;
        QTRY_VERIFY(!w.session().port.pacing() && monitor->model().rowCount() > 0);

        int rowsAtStart = -1;
        std::vector<int> rowsDuringTheMove;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&] {
            if (!w.session().port.pacing())
                return;
            if (rowsAtStart < 0)
                rowsAtStart = monitor->model().rowCount();
            rowsDuringTheMove.push_back(monitor->model().rowCount());
        });
        sampler.start(5);
        ui(w).CBoxRun1->click(); // returns when the move has ended
        sampler.stop();
        QVERIFY2(rowsDuringTheMove.size() > 10, "the move was not seen pacing the port");
        for (int rows : rowsDuringTheMove)
            QCOMPARE(rows, rowsAtStart);

        auto moves = [&] {
            int n = 0;
            for (int row = 0; row < monitor->model().rowCount(); ++row)
                n += monitor->model().index(row, TrafficTableModel::Meaning).data().toString().startsWith(
                    QStringLiteral("move servo"));
            return n;
        };
        QTRY_COMPARE(moves(), 16 * (PoseBoxSteps + 1));
    }
};

QTEST_MAIN(TestTrafficMonitor)
#include "tst_traffic_monitor.moc"
