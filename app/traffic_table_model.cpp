/*
 * Presents a ring of traffic records as a flat table. The rows hold ascending sequence numbers
 * instead of records; a number minus the ring's dropped count is the record's place in the ring.
 * refresh brings the rows into step with the ring, first removing those whose records are gone,
 * then appending new ones that pass the filter, while reset starts over from the oldest record
 * still held.
 */
#include "app/traffic_table_model.h"

#include "traffic/traffic_format.h"

#include <algorithm>

TrafficTableModel::TrafficTableModel(const TrafficRing &ring, const UiTexts &texts, QObject *parent)
    : QAbstractTableModel(parent)
    , ring_(ring)
    , texts_(texts)
{
}

int TrafficTableModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent has none.
    return parent.isValid() ? 0 : int(rows_.size());
}

int TrafficTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

const TrafficRecord &TrafficTableModel::record(int row) const
{
    // With 100 records dropped, a row holding number 103 reads place 3. The number must not be
    // below the dropped count, or the subtraction wraps around.
    return ring_.at(std::size_t(rows_[std::size_t(row)] - ring_.dropped()));
}

QVariant TrafficTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const TrafficRecord &r = record(index.row());
    if (role == Qt::TextAlignmentRole && index.column() == Time)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Time:
        return msText(r.ms);
    case Direction:
        return texts_[r.direction == TrafficDirection::Sent ? Text::TrafficSent : Text::TrafficReceived];
    case Bytes:
        return hexText(r.bytes);
    case Meaning:
        return r.what;
    default:
        return {};
    }
}

QVariant TrafficTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const int keys[ColumnCount] = {Text::TrafficTimeColumn, Text::TrafficDirectionColumn,
                                          Text::TrafficBytesColumn, Text::TrafficMeaningColumn};
    return section >= 0 && section < ColumnCount ? texts_[keys[section]] : QString();
}

void TrafficTableModel::setKindFilter(std::optional<TrafficKind> kind)
{
    kind_ = kind;
    // Records already passed over must be tested against the new filter, so the rows are built
    // anew.
    reset();
}

void TrafficTableModel::reset()
{
    beginResetModel();
    rows_.clear();
    seen_ = ring_.dropped();
    endResetModel();
    // Runs after endResetModel because it announces its own insertions, which must not nest inside
    // a reset.
    refresh();
}

void TrafficTableModel::refresh()
{
    const quint64 first = ring_.dropped();
    const quint64 end = first + ring_.size();
    // After the reset seen_ equals the dropped count, which cannot exceed end, so the two calls do
    // not loop.
    if (seen_ > end) { // the ring was cleared behind our back
        reset();
        return;
    }
    // Rows whose records the ring has pushed out.
    const auto kept = std::lower_bound(rows_.begin(), rows_.end(), first);
    if (kept != rows_.begin()) {
        // The last row is inclusive, hence the minus one: three outdated rows are announced as 0
        // to 2.
        beginRemoveRows({}, 0, int(kept - rows_.begin()) - 1);
        rows_.erase(rows_.begin(), kept);
        endRemoveRows();
    }
    std::vector<quint64> added;
    // Starts at whichever is later, the first unseen record or the oldest one held: with seen_ 40,
    // first 50 and end 60, it tests 50 to 59.
    for (quint64 seq = std::max(seen_, first); seq < end; ++seq)
        if (shown(ring_.at(std::size_t(seq - first))))
            added.push_back(seq);
    // Moves on even when the filter rejected everything, so no record is tested twice.
    seen_ = end;
    if (added.empty())
        return;
    // Three records added to five rows are announced as rows 5 to 7; an empty range would be
    // invalid, hence the return above.
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + added.size()) - 1);
    rows_.insert(rows_.end(), added.begin(), added.end());
    endInsertRows();
}
