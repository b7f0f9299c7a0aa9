// The optional blocks of the single-satellite display: state vectors (key
// c), updated elements (i), R.A./Dec (r), the time step (d) and the data
// log (G). Each switches with its key; while on, its headings belong to the
// fixed layout and its values are rewritten at every update.
#pragma once

#include "data/records.h"
#include "screen/session.h"

namespace realtime {

// Acts on the code c, d, G, i or r; false for any other code.
bool act_on_block_key(screen::Session& session, int code);
// Headings of the switched-on blocks (part of the fixed layout).
void draw_block_headings(const screen::DisplaySwitches& flags);
// Values of the switched-on blocks for the default model's state.
void draw_block_values(const screen::DisplaySwitches& flags, const data::SatRecord& rec);
// Once per update while logging is on.
void log_transfer(screen::Session& session);
// Ends logging if it is on (key G, leaving the display, a new satellite).
void end_logging(screen::Session& session);

}  // namespace realtime
