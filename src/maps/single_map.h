// Menu function E: one satellite in real time on the scrolling world map,
// with its footprint, the sun and the terminator, a zoom map, a ground
// track trace, faster clocks, rotor tracking and a block of numbers.
#pragma once

#include <cstdint>

namespace maps {

// Seconds added to TimeOffset at every update, in the order f steps them.
constexpr int SpeedSteps[] = {0, 1, 10, 60, 600, 3600};
int faster_speed_step(int step);
int slower_speed_step(int step);

// Runs the display until RunState is 0; leaves the graphics mode on (the
// menu function goes back to text).
void single_satellite_map();

// The menu function: the display, then text mode and a clear screen.
void single_map_menu_function();

}  // namespace maps
