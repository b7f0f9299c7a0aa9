// The UTC and local clock lines on the top row of the menus.
#pragma once

#include <cstdint>

namespace screen {

// "UTC: ..." at (1, 1) and "Local: ..." at (1, 50), in colour 7.
void show_clock_lines(std::int64_t seconds);

}  // namespace screen
