#pragma once
#include "core/interface_texts.h"
#include "traffic/traffic_ring.h"

#include <QAbstractTableModel>
#include <QString>
#include <optional>
#include <vector>

// The traffic monitor's rows: the records of a ring, optionally only one
// kind, oldest first. refresh() brings the rows up to date with the ring in
// one step (rows pushed out at the top removed, new ones appended), so the
// view never resets while the line talks.
class TrafficTableModel : public QAbstractTableModel {
public:
    enum Column { Time, Direction, Bytes, Meaning, ColumnCount };

    TrafficTableModel(const TrafficRing &ring, const UiTexts &texts, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Only records of this kind; none: every record.
    void setKindFilter(std::optional<TrafficKind> kind);
    void refresh();
    // After the ring was cleared.
    void reset();

    const TrafficRecord &record(int row) const;

private:
    bool shown(const TrafficRecord &record) const { return !kind_ || record.kind == *kind_; }

    const TrafficRing &ring_;
    const UiTexts &texts_;
    std::optional<TrafficKind> kind_;
    std::vector<quint64> rows_; // sequence numbers (dropped + place in the ring) of the rows shown
    quint64 seen_ = 0;          // sequence number after the last record looked at
};
