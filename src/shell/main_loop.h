// The main loop, the main menu and its status panel.
#pragma once

#include <array>
#include <cstdint>

#include "screen/session.h"

namespace shell {

void main_loop(screen::Session& session);
void main_menu(screen::Session& session);
void draw_panel_frame();
// Refreshes the clocks and the group's values, at most once per tenth of a
// second of the clock (a call within the same tenth returns at once).
void update_panel();

// AOS and LOS of the pass each panel slot counts down.
struct PanelPass {
    double aos = 0.0;  // JulianDay
    double los = 0.0;  // JulianDay; 1e200 for a geostationary satellite
    std::int64_t aos_seconds = 0;
    std::int64_t los_seconds = 0;
    bool never_rises = false;  // the orbit never comes above the station's horizon, or not within the search bound
};
inline std::array<PanelPass, 14> PanelPassCache{};
void clear_panel_pass_cache();
// Puts the panel bookkeeping back to its start (tests).
void reset_panel();

}  // namespace shell
