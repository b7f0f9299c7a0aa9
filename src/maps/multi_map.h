// Menu function G: every satellite of the satellite group on the fixed world
// map, one exclusive-or cross each, visited in turn for about three seconds
// with its name and numbers while its cross flashes.
#pragma once

#include "screen/session.h"

namespace maps {

// Cross arms (pixels from the centre) by adapter.
constexpr int CgaCrossArm = 3;
constexpr int EgaCrossArm = 7;

// Draws the cross at a map position by exclusive or (a second call takes it
// away again). Pixels off the map are skipped.
void draw_group_cross(int column, int row);

// Map position of a sub-satellite point for this display (CGA rows as the
// pixel of the projected row, without the map's screen offset).
struct GroupCross {
    int column;
    int row;
};
GroupCross group_cross_position(double latitude, double west_longitude);

// Runs the display until RunState is 0; SatIndex is then the group position
// at which it stopped, or 14.
void multi_satellite_map(screen::Session& session);

// The menu function: the display, then text mode and a clear screen.
void multi_map_menu_function(screen::Session& session);

}  // namespace maps
