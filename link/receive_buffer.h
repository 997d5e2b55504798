#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// Bytes received from the robot since the last request reset the count, in
// arrival order. Only a request resets RxCount; opening or closing the port
// leaves the buffer alone. Bytes that arrive while the buffer is full are
// dropped, so 0 <= RxCount <= Size always holds.
struct ReceiveBuffer {
    static constexpr int Size = 8192;

    std::array<std::uint8_t, Size> RxBuffer{};
    std::int32_t RxCount = 0;

    // Appends up to n bytes; returns how many were stored.
    int append(const std::uint8_t *bytes, std::size_t n)
    {
        std::size_t room = static_cast<std::size_t>(Size - RxCount);
        std::size_t take = n < room ? n : room;
        for (std::size_t i = 0; i < take; ++i)
            RxBuffer[static_cast<std::size_t>(RxCount) + i] = bytes[i];
        RxCount += static_cast<std::int32_t>(take);
        return static_cast<int>(take);
    }

    void reset() { RxCount = 0; }
};
