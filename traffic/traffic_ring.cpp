/*
 * Keeps the latest records in a fixed circle of slots, overwriting the oldest once full.
 */
#include "traffic/traffic_ring.h"

#include <algorithm>
#include <utility>

// At least one slot, since the index arithmetic divides by the slot count.
TrafficRing::TrafficRing(std::size_t capacity)
    : slots_(std::max<std::size_t>(capacity, 1))
{
}

void TrafficRing::push(TrafficRecord record)
{
    if (size_ < slots_.size()) {
        slots_[(first_ + size_) % slots_.size()] = std::move(record);
        ++size_;
        return;
    }
    slots_[first_] = std::move(record);
    first_ = (first_ + 1) % slots_.size();
    ++dropped_;
}

void TrafficRing::clear()
{
    // Overwriting the slots releases their bytes and texts.
    for (TrafficRecord &slot : slots_)
        slot = TrafficRecord{};
    first_ = 0;
    size_ = 0;
    dropped_ = 0;
}
