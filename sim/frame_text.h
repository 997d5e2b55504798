#pragma once
#include "sim/received_frame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// "FF FF AA 55"
std::string hexBytes(const std::vector<std::uint8_t> &bytes);
// "    12.345 ms  packet 12        FF FF AA ..." : time, kind, type or servo, bytes.
std::string frameLine(const ReceivedFrame &frame);
// "    12.345 ms  version query: answered 1.7"
std::string noteLine(const ReceivedFrame &frame, const std::string &note);

} // namespace sim
