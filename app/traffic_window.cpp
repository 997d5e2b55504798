/*
 * Builds the traffic monitor window and carries records from the port to the screen. While the
 * window is shown, a recorder collects what passes; draining it hands the decoded records to
 * record(), which pushes them into the ring unless recording is paused, and the table model then
 * picks up the ring's changes. A timer repeats that path, while pause, clear and save drain first
 * themselves so that they take effect from the moment of the click. Copying and saving read the
 * model's rows, so the kind filter applies to them too.
 */
#include "app/traffic_window.h"

#include "app/message_boxes.h"
#include "core/safe_file.h"
#include "link/comport.h"
#include "traffic/traffic_format.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

constexpr int RefreshMs = 100;

// The filter box's entries after "all kinds", in this order.
constexpr std::pair<TrafficKind, int> KindEntries[] = {
    {TrafficKind::Packet, Text::TrafficPackets},         {TrafficKind::RemoteKey, Text::TrafficKeys},
    {TrafficKind::ServoFrame, Text::TrafficServoFrames}, {TrafficKind::LeaveDirectMode, Text::TrafficLeaveDirect},
    {TrafficKind::ServoAnswer, Text::TrafficAnswers},    {TrafficKind::Junk, Text::TrafficJunk},
};

QPushButton *button(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setAccessibleName(caption);
    return b;
}

} // namespace

TrafficWindow::TrafficWindow(ComPort &port, const UiTexts &texts, MessageBoxes &messages, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , port_(port)
    , texts_(texts)
    , messages_(messages)
    , model_(ring_, texts)
{
    setObjectName(QStringLiteral("TrafficWindow"));
    setWindowTitle(texts[Text::TrafficWindowTitle]);
    setAccessibleName(texts[Text::TrafficWindowTitle]);
    resize(900, 480);

    pause_ = button(texts[Text::TrafficPause], this);
    pause_->setObjectName(QStringLiteral("TrafficPause"));
    pause_->setCheckable(true);
    auto *clearButton = button(texts[Text::TrafficClear], this);
    clearButton->setObjectName(QStringLiteral("TrafficClear"));
    filter_ = new QComboBox(this);
    filter_->setObjectName(QStringLiteral("TrafficFilter"));
    filter_->setAccessibleName(texts[Text::TrafficFilterName]);
    // Added without item data, which is how the filter handler below tells it from the real kinds.
    filter_->addItem(texts[Text::TrafficAllKinds]);
    for (const auto &[kind, key] : KindEntries)
        filter_->addItem(texts[key], int(kind));
    auto *filterLabel = new QLabel(texts[Text::TrafficFilterName], this);
    filterLabel->setBuddy(filter_);
    auto *copyButton = button(texts[Text::TrafficCopy], this);
    copyButton->setObjectName(QStringLiteral("TrafficCopy"));
    auto *saveText = button(texts[Text::TrafficSaveText], this);
    saveText->setObjectName(QStringLiteral("TrafficSaveText"));
    auto *saveJson = button(texts[Text::TrafficSaveJson], this);
    saveJson->setObjectName(QStringLiteral("TrafficSaveJson"));
    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("TrafficCounts"));

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("TrafficTable"));
    table_->setAccessibleName(texts[Text::TrafficTableName]);
    table_->setModel(&model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    // Fixed row heights: the view never measures a hundred thousand rows.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    // Meaning, the last column, is given no width: it takes what the other three leave, 900 - 90 -
    // 50 - 360, so a little under 400 pixels at the opening size.
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(TrafficTableModel::Time, 90);
    table_->setColumnWidth(TrafficTableModel::Direction, 50);
    table_->setColumnWidth(TrafficTableModel::Bytes, 360);

    auto *controls = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{pause_, clearButton, filterLabel, filter_, copyButton, saveText,
                                                       saveJson})
        controls->addWidget(w);
    controls->addStretch(1);
    controls->addWidget(counts_);
    auto *layout = new QVBoxLayout(this);
    // The window keeps the size the user gives it; a layout that imposed its
    // minimum would also make the offscreen platform warn on every change.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addLayout(controls);
    layout->addWidget(table_, 1);

    // What passed before the click is still recorded, and nothing after it.
    connect(pause_, &QPushButton::toggled, this, [this](bool on) {
        // The drain has to come before paused_ changes, because record() reads the flag. On
        // resuming, the flag is still true here, so what passed during the pause is discarded
        // instead of added late.
        if (recorder_)
            recorder_->drain();
        paused_ = on;
        refresh();
    });
    connect(clearButton, &QPushButton::clicked, this, &TrafficWindow::clear);
    connect(copyButton, &QPushButton::clicked, this, &TrafficWindow::copySelection);
    connect(saveText, &QPushButton::clicked, this, [this] { save(false); });
    connect(saveJson, &QPushButton::clicked, this, [this] { save(true); });
    connect(filter_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 2 carries RemoteKey and narrows the rows to that kind; index 0 has no data, so the
        // QVariant is invalid and the filter is lifted.
        const QVariant kind = filter_->itemData(index);
        model_.setKindFilter(kind.isValid() ? std::optional<TrafficKind>(TrafficKind(kind.toInt())) : std::nullopt);
    });
    // Bound to the table alone, so the copy key keeps its usual meaning in other widgets. It also
    // takes the key before the view's own handling, which would copy just the current cell.
    auto *copyKeys = new QShortcut(QKeySequence::Copy, table_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copyKeys, &QShortcut::activated, this, &TrafficWindow::copySelection);

    refreshTimer_.setInterval(RefreshMs);
    // The rows catch up on the first tick after a timed sequence (a pose
    // move) ends: decoding and painting meanwhile could push its beats late.
    connect(&refreshTimer_, &QTimer::timeout, this, [this] {
        // Only the tick holds back; pause, clear and save drain at once even while the port is
        // pacing.
        if (!port_.pacing())
            refresh();
    });
    // There is no recorder yet, so this just fills the count label, which would otherwise stay
    // blank until a later refresh.
    refresh();
}

// Members go in reverse order of declaration: the recorder before the model and the ring, so its
// callback can't push into a ring that is gone.
TrafficWindow::~TrafficWindow() = default;

void TrafficWindow::showEvent(QShowEvent *event)
{
    // A recorder that already exists is kept, so a repeated show event doesn't attach a second one
    // to the port.
    if (!recorder_)
        recorder_ = std::make_unique<TrafficRecorder>(port_, [this](const TrafficRecord &r) { record(r); },
                                                      TrafficRecorder::Decoding::WhenDrained);
    refreshTimer_.start();
    QWidget::showEvent(event);
}

void TrafficWindow::hideEvent(QHideEvent *event)
{
    // Closed, the port has no listener again.
    recorder_.reset();
    refreshTimer_.stop();
    // With the recorder gone this skips the drain and only brings rows and counts in line with the
    // ring, as no tick will do so until the next opening.
    refresh();
    QWidget::hideEvent(event);
}

void TrafficWindow::record(const TrafficRecord &record)
{
    // Records arriving while paused are discarded before they reach the ring, so they are not in
    // its dropped count either.
    if (!paused_)
        ring_.push(record);
}

void TrafficWindow::refresh()
{
    if (recorder_)
        recorder_->drain();
    // Read before the model changes, since appended rows raise the maximum: a bar at 70 of 70
    // would afterwards stand at 70 of 80 and look scrolled up.
    QScrollBar *bar = table_->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    model_.refresh();
    // Follow the newest rows unless the user scrolled up to read.
    if (atEnd && !paused_)
        table_->scrollToBottom();
    // Both numbers describe the whole ring, so they don't change with the kind filter.
    counts_->setText(texts_[Text::TrafficCounts].arg(ring_.size()).arg(ring_.dropped()));
}

void TrafficWindow::clear()
{
    if (recorder_)
        recorder_->drain(); // what passed before the click is cleared too
    // The model's rows are sequence numbers into this ring, so reset() must follow before anything
    // reads a row.
    ring_.clear();
    model_.reset();
    refresh();
}

std::vector<int> TrafficWindow::chosenRows() const
{
    std::vector<int> rows;
    for (const QModelIndex &index : table_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    if (rows.empty())
        for (int row = 0; row < model_.rowCount(); ++row)
            rows.push_back(row);
    // The selection model doesn't promise table order: picking row 7 and then row 3 may give 7, 3.
    // Sorted, the lines come out oldest first.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString TrafficWindow::selectedText() const
{
    QString text;
    for (int row : chosenRows())
        text += textLine(model_.record(row));
    return text;
}

// Unlike selectedText(), this ignores the selection: a saved file holds every row the filter lets
// through.
QString TrafficWindow::rowsAsText() const
{
    QString text;
    for (int row = 0; row < model_.rowCount(); ++row)
        text += textLine(model_.record(row));
    return text;
}

QByteArray TrafficWindow::rowsAsJsonLines() const
{
    QByteArray lines;
    for (int row = 0; row < model_.rowCount(); ++row)
        lines += traceLine(model_.record(row));
    return lines;
}

void TrafficWindow::copySelection()
{
    QApplication::clipboard()->setText(selectedText());
}

void TrafficWindow::save(bool json)
{
    refresh(); // the file holds everything that passed before the click
    const QString path = messages_.getSaveFileName(
        this, json ? QStringLiteral("JSON lines (*.jsonl)") : QStringLiteral("Text (*.txt)"));
    // An empty path means no file was chosen, so nothing is written and no error is shown.
    if (path.isEmpty())
        return;
    QString error;
    // The lines are built only now, after the dialog, so records that ticks added while it was
    // open are saved as well.
    if (!writeFileAtomically(path, json ? rowsAsJsonLines() : rowsAsText().toUtf8(), &error))
        messages_.showError(this, texts_[Text::TrafficSaveFailed].arg(error));
}
