#pragma once
#include "calibration/backup_history.h"
#include "core/interface_texts.h"

#include <QWidget>
#include <optional>
#include <vector>

class QCheckBox;
class QPushButton;
class QTableWidget;

// The history window: every backup and saved file in the backups folder,
// newest first, with how many servos differ from the robot now; the selected
// row's values against the robot's, servo by servo. Restoring, undoing and
// loading are the main window's (its backed-up write, its boxes): this window
// only asks for them.
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit HistoryWindow(const UiTexts &texts, QWidget *parent = nullptr);

    // The robot connected now: its port, adapter and (when read) values.
    void setRobot(const QString &port, const AdapterIdentity &adapter, std::optional<ZeroPointRow> values);
    // Reads the backups folder again.
    void reload();

    const std::vector<HistoryEntry> &entries() const { return shown_; }
    QTableWidget *list() const { return list_; }
    QTableWidget *differences() const { return diff_; }
    void selectRow(int row);

signals:
    void restoreRequested(const ZeroPointRow &values);
    void loadRequested(const ZeroPointRow &values);
    void undoRequested();

private:
    void fill();
    void showDifferences();
    std::optional<HistoryEntry> selected() const;

    const UiTexts &texts_;
    std::vector<HistoryEntry> all_;
    std::vector<HistoryEntry> shown_;
    QString port_;
    AdapterIdentity adapter_;
    std::optional<ZeroPointRow> robot_;
    QTableWidget *list_ = nullptr;
    QTableWidget *diff_ = nullptr;
    QCheckBox *thisRobot_ = nullptr;
    QPushButton *restore_ = nullptr;
    QPushButton *undo_ = nullptr;
    QPushButton *load_ = nullptr;
};
