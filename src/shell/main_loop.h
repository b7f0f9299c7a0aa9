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
void update_panel(screen::Session& session);

void clear_panel_pass_cache(screen::Session& session);
// Puts the panel bookkeeping back to its start (tests).
void reset_panel(screen::Session& session);

}  // namespace shell
