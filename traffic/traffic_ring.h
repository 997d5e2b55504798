#pragma once
#include "traffic/traffic_record.h"

#include <cstddef>
#include <vector>

// The most recent records, at most capacity of them: a record that does not
// fit pushes out the oldest, and dropped() counts those pushed out since the
// last clear, so memory stays bounded however long the line talks.
class TrafficRing {
public:
    static constexpr std::size_t DefaultCapacity = 100000;

    explicit TrafficRing(std::size_t capacity = DefaultCapacity);

    void push(TrafficRecord record);
    void clear();

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return slots_.size(); }
    quint64 dropped() const { return dropped_; }
    // i = 0 is the oldest record kept.
    const TrafficRecord &at(std::size_t i) const { return slots_[(first_ + i) % slots_.size()]; }

private:
    std::vector<TrafficRecord> slots_;
    std::size_t first_ = 0;
    std::size_t size_ = 0;
    quint64 dropped_ = 0;
};
