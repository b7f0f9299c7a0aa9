// Helpers of the station and city editor tests: keys, the screen, files.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace form_test {

inline std::string screen_row(int row, int col, int count) {
    char text[100];
    platform::read_text(row, col, count, text);
    return text;
}

// Keys in the PC form: ordinary characters, and extended keys as 0 + scan.
inline void type(const std::string& text) {
    for (char c : text) platform::push_key(static_cast<unsigned char>(c));
}
inline void press(int scan) { platform::push_extended(scan); }

inline std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// The eight little-endian bytes of a double, as the record layout stores it.
inline std::vector<std::uint8_t> little_endian(double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return bytes;
}

// Offsets at which two byte images differ.
inline std::vector<std::size_t> differing_offsets(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) out.push_back(i);
    return out;
}

}  // namespace form_test
