/*
 * Shows the backup history in two tables, entries on one side and the selected entry's servo
 * values on the other. reload() reads the entries into all_, fill() filters them into shown_ and
 * rebuilds the list, and showDifferences() follows the selection. Row numbers in the list are
 * indexes into shown_, so the two must change together. A new robot, a reload or the filter box
 * leads back through fill(), which keeps the selected entry by its path. The buttons change
 * nothing here and only emit signals.
 */
#include "app/history_window.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidget *table(const QString &objectName, const QString &accessibleName, const QStringList &headers,
                    QWidget *parent)
{
    auto *t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(objectName);
    t->setAccessibleName(accessibleName);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows, one at a time, let selected() take the row from whichever selected item comes
    // first.
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

QTableWidgetItem *cell(const QString &text)
{
    return new QTableWidgetItem(text);
}

} // namespace

// Holds the texts by reference, so they must outlive the window. Qt::Window makes it a window of
// its own even when it has a parent.
HistoryWindow::HistoryWindow(const UiTexts &texts, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , texts_(texts)
{
    setObjectName(QStringLiteral("HistoryWindow"));
    setWindowTitle(texts[Text::HistoryWindowTitle]);
    setAccessibleName(texts[Text::HistoryWindowTitle]);
    resize(860, 520);

    list_ = table(QStringLiteral("HistoryList"), texts[Text::HistoryListName],
                  {texts[Text::HistoryTimeColumn], texts[Text::HistoryPortColumn], texts[Text::HistoryAdapterColumn],
                   texts[Text::HistoryFirmwareColumn], texts[Text::HistoryResultColumn],
                   texts[Text::HistoryDiffersColumn]},
                  this);
    diff_ = table(QStringLiteral("HistoryDifferences"), texts[Text::HistoryDiffName],
                  {texts[Text::HistoryServoColumn], texts[Text::HistoryValueColumn], texts[Text::HistoryRobotColumn],
                   texts[Text::HistoryDifferenceColumn]},
                  this);
    diff_->setSelectionMode(QAbstractItemView::NoSelection);

    thisRobot_ = new QCheckBox(texts[Text::HistoryThisRobot], this);
    thisRobot_->setObjectName(QStringLiteral("HistoryThisRobot"));
    const auto button = [this](const char *name, int key) {
        auto *b = new QPushButton(texts_[key], this);
        b->setObjectName(QLatin1String(name));
        b->setAccessibleName(texts_[key]);
        return b;
    };
    restore_ = button("HistoryRestore", Text::HistoryRestore);
    undo_ = button("HistoryUndo", Text::HistoryUndo);
    load_ = button("HistoryLoad", Text::HistoryLoad);

    auto *controls = new QHBoxLayout;
    controls->addWidget(thisRobot_);
    controls->addStretch(1);
    controls->addWidget(load_);
    controls->addWidget(restore_);
    controls->addWidget(undo_);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(list_);
    split->addWidget(diff_);
    // Extra width is shared 3 to 2 between the list and the differences.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    // The window keeps the size the user gives it; a layout that imposed its
    // minimum would also make the offscreen platform warn on every change.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addLayout(controls);
    layout->addWidget(split, 1);

    connect(thisRobot_, &QCheckBox::toggled, this, &HistoryWindow::fill);
    connect(list_, &QTableWidget::itemSelectionChanged, this, &HistoryWindow::showDifferences);
    connect(restore_, &QPushButton::clicked, this, [this] {
        // selected() returns a copy, so the values stay valid even if a receiver calls reload()
        // while the signal is being handled.
        if (const auto entry = selected())
            emit restoreRequested(entry->values);
    });
    connect(load_, &QPushButton::clicked, this, [this] {
        if (const auto entry = selected())
            emit loadRequested(entry->values);
    });
    // Undo needs no selected entry, so it passes straight through.
    connect(undo_, &QPushButton::clicked, this, &HistoryWindow::undoRequested);
    // Comes last because fill() uses both tables, the check box and two of the buttons.
    reload();
}

// Without values the list and the differences leave their comparison columns blank. The backups
// folder is not read again.
void HistoryWindow::setRobot(const QString &port, const AdapterIdentity &adapter, std::optional<ZeroPointRow> values)
{
    port_ = port;
    adapter_ = adapter;
    robot_ = values;
    fill();
}

void HistoryWindow::reload()
{
    all_ = readHistory();
    fill();
}

void HistoryWindow::fill()
{
    // Must be read before shown_ is cleared, since selected() looks the entry up there.
    const QString keep = selected() ? selected()->path : QString();
    shown_.clear();
    for (const HistoryEntry &entry : all_)
        if (!thisRobot_->isChecked() || sameRobot(entry, port_, adapter_))
            shown_.push_back(entry);
    // Stays in force to the end of the function, so neither clearing nor reselecting triggers
    // showDifferences() halfway; the explicit call at the end does it once.
    const QSignalBlocker block(list_);
    list_->clearContents();
    list_->setRowCount(int(shown_.size()));
    int keepRow = -1;
    for (int row = 0; row < int(shown_.size()); ++row) {
        const HistoryEntry &e = shown_[std::size_t(row)];
        // Blank means no comparison was possible, while "0" means the entry equals the robot's
        // values.
        const QString differs = e.loaded && robot_ ? QString::number(differingServos(e.values, *robot_).size()) : QString();
        const QStringList texts{isoTimeWithOffset(e.time), e.info.port, adapterText(e.info.adapter), e.info.firmware,
                                e.info.result, differs};
        for (int column = 0; column < texts.size(); ++column)
            list_->setItem(row, column, cell(texts[column]));
        list_->item(row, 0)->setToolTip(QDir::toNativeSeparators(e.path));
        if (e.path == keep)
            keepRow = row;
    }
    list_->resizeColumnsToContents();
    // clearContents() also dropped the selection. An entry that is now filtered out or gone leaves
    // nothing selected.
    if (keepRow >= 0)
        list_->selectRow(keepRow);
    showDifferences();
}

void HistoryWindow::selectRow(int row)
{
    list_->selectRow(row);
}

std::optional<HistoryEntry> HistoryWindow::selected() const
{
    const QList<QTableWidgetItem *> items = list_->selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    const int row = items.first()->row();
    if (row < 0 || row >= int(shown_.size()))
        return std::nullopt;
    return shown_[std::size_t(row)];
}

void HistoryWindow::showDifferences()
{
    const std::optional<HistoryEntry> entry = selected();
    const bool usable = entry && entry->loaded;
    // Switching between entries keeps the row count, so old robot cells would remain when no robot
    // values are known.
    diff_->clearContents();
    diff_->setRowCount(usable ? int(ServoCount) : 0);
    for (int servo = 0; usable && servo < int(ServoCount); ++servo) {
        const int value = entry->values[std::size_t(servo)];
        diff_->setItem(servo, 0, cell(QString::number(servo)));
        diff_->setItem(servo, 1, cell(QString::number(value)));
        if (robot_) {
            const int robot = (*robot_)[std::size_t(servo)];
            diff_->setItem(servo, 2, cell(QString::number(robot)));
            // Entry minus robot, with the sign always shown: 5 against 8 gives "-3", equal values
            // give "+0".
            diff_->setItem(servo, 3, cell(QString::asprintf("%+d", value - robot)));
        }
    }
    // An entry that did not load has no values to offer, so both buttons stay off for it and for
    // an empty selection.
    load_->setEnabled(usable);
    restore_->setEnabled(usable);
}
