// The real-time displays' filter of the ASCII data log, and the reset of
// their part of the session (screen::RealtimeState).
#pragma once

#include <array>
#include <cstdint>

#include "screen/session.h"

namespace realtime {

// Byte (bit 7 dropped) -> byte stored by the ASCII data log: backspace to
// carriage return and the printable characters pass; every other code
// becomes 0.
constexpr std::array<std::uint8_t, 128> AsciiFilter = [] {
    std::array<std::uint8_t, 128> table{};
    for (int i = 8; i <= 13; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    for (int i = 32; i <= 126; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return table;
}();

// Puts the session's real-time part back to its start-up values (the serial
// port it reads stays connected) and ends a data log left open.
void reset_realtime_state(screen::Session& session);

}  // namespace realtime
