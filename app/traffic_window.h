#pragma once
#include "app/traffic_table_model.h"
#include "core/interface_texts.h"
#include "traffic/traffic_recorder.h"
#include "traffic/traffic_ring.h"

#include <QTimer>
#include <QWidget>
#include <memory>

class ComPort;
class MessageBoxes;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

// The traffic monitor: a window of its own listing every frame and packet on
// the robot's line in both directions, decoded. It records while it is open
// (closed, the port has no listener and pays nothing); the rows stay for the
// next opening, at most a ring's worth, with a count of those dropped.
class TrafficWindow : public QWidget {
    Q_OBJECT
public:
    TrafficWindow(ComPort &port, const UiTexts &texts, MessageBoxes &messages, QWidget *parent = nullptr);
    ~TrafficWindow() override;

    const TrafficRing &ring() const { return ring_; }
    TrafficTableModel &model() { return model_; }
    QTableView *table() const { return table_; }
    // Brings the rows up to date now (the view otherwise does so ten times a second).
    void refresh();

    // The selected rows (all rows when none is selected), as text lines or JSON lines.
    QString selectedText() const;
    QByteArray rowsAsJsonLines() const;
    QString rowsAsText() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void record(const TrafficRecord &record);
    void copySelection();
    void save(bool json);
    void clear();
    std::vector<int> chosenRows() const;

    ComPort &port_;
    const UiTexts &texts_;
    MessageBoxes &messages_;
    TrafficRing ring_;
    TrafficTableModel model_;
    std::unique_ptr<TrafficRecorder> recorder_;
    QTimer refreshTimer_;
    bool paused_ = false;
    QTableView *table_ = nullptr;
    QPushButton *pause_ = nullptr;
    QComboBox *filter_ = nullptr;
    QLabel *counts_ = nullptr;
};
