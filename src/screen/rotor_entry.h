// The rotor driver's 29-byte table entry and the flag that makes the date
// conversion fill it.
#pragma once

#include <array>
#include <cstdint>

namespace reports {

struct RotorEntry {
    std::uint16_t year = 0;
    std::uint8_t month = 0;   // 1-12
    std::uint8_t day = 0;
    std::uint8_t hour = 0;    // bit 7: first entry of a pass
    std::uint8_t minute = 0;  // bit 7: last entry of a pass
    std::uint8_t second = 0;
    std::int16_t elevation = 0;  // whole degrees
    std::int16_t azimuth = 0;
    char name[8] = {};
    std::int32_t frequency = 0;  // Hz
    std::uint8_t phase = 0;      // 0-255
};

constexpr std::size_t RotorEntrySize = 29;

inline bool RotorTableOn = false;
inline RotorEntry CurrentRotorEntry{};

// Little-endian byte image at the fixed offsets.
inline std::array<std::uint8_t, RotorEntrySize> encode(const RotorEntry& e) {
    std::array<std::uint8_t, RotorEntrySize> b{};
    b[0] = static_cast<std::uint8_t>(e.year);
    b[1] = static_cast<std::uint8_t>(e.year >> 8);
    b[2] = e.month;
    b[3] = e.day;
    b[4] = e.hour;
    b[5] = e.minute;
    b[6] = e.second;
    auto put16 = [&](int at, std::int16_t v) {
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
    };
    put16(7, e.elevation);
    put16(9, e.azimuth);
    for (int i = 0; i < 8; ++i) b[11 + i] = static_cast<std::uint8_t>(e.name[i]);
    auto f = static_cast<std::uint32_t>(e.frequency);
    for (int i = 0; i < 4; ++i) b[19 + i] = static_cast<std::uint8_t>(f >> (8 * i));
    b[28] = e.phase;
    return b;
}

}  // namespace reports
