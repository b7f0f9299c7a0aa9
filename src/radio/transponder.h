// The frequencies of a transponder mode as the record's frequency text
// holds them: the mode letter, the downlink in MHz, and optionally '/' and
// the uplink in MHz, with a '-' before it when the transponder inverts
// ("B145.9600/-435.8800"). The downlink is read as the classic Doppler
// reading reads it, which stops at the '/', so older texts keep their
// meaning.
#pragma once

#include <cstddef>

namespace radio {

struct Transponder {
    double downlink_mhz = 0.0;  // 0: the mode has no frequency
    double uplink_mhz = 0.0;    // 0: no uplink
    bool inverting = false;
};

Transponder read_transponder(const char* text, std::size_t size, char letter);

template <std::size_t N>
Transponder read_transponder(const char (&text)[N], char letter) {
    return read_transponder(text, N, letter);
}

}  // namespace radio
