// Shared state of the real-time displays: the offset of the displayed clock,
// the single-satellite display's time step and switches, and the filter of
// the ASCII data log.
#pragma once

#include <array>
#include <cstdint>

namespace realtime {

// Seconds added to the clock: displayed instant = clock + TimeOffset.
inline std::int64_t TimeOffset = 0;
// Least clock time between two updates of the single-satellite display
// (seconds); 0 or negative: update as often as the screen can show it.
inline std::int32_t TimeStep = 1;

struct DisplaySwitches {
    bool next_pass = false;     // key s
    bool rotor = false;         // key a
    bool elements = false;      // key i: updated elements
    bool state_vector = false;  // key c
    bool radec = false;         // key r
    bool logging = false;       // key G
    bool binary = false;        // chosen when logging starts
};
inline DisplaySwitches DisplayFlags{};

// Byte (bit 7 dropped) -> byte stored by the ASCII data log: backspace to
// carriage return and the printable characters pass; every other code
// becomes 0.
constexpr std::array<std::uint8_t, 128> AsciiFilter = [] {
    std::array<std::uint8_t, 128> table{};
    for (int i = 8; i <= 13; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    for (int i = 32; i <= 126; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return table;
}();

// Puts every value above back to its start-up value and ends a data log
// left open.
void reset_realtime_state();

}  // namespace realtime
