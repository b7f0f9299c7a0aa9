// How the terminal front-end shows a graphics mode: in an SDL window when a
// display is there (the terminal then says so), otherwise in the terminal
// itself, so the maps also work over ssh: at 80 x 25 and more as cells with
// the areas as background, the lines and marks as dots and the text rows
// as text; in a smaller terminal as half blocks of the areas' colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Starts showing graphics mode `mode` (5 or 16). Returns true when a window
// opened; false when the picture goes into the terminal.
bool graphics_view_open(int mode);
// Shows the picture if it changed (window or terminal).
void graphics_view_present();
// Back to text mode: closes the window; the caller redraws its text screen.
void graphics_view_close();
// Keys typed into the window go into the key queue.
void graphics_view_poll_keys();
// True while a graphics mode is shown.
bool graphics_view_active();
// Forces a full redraw at the next present (terminal resized).
void graphics_view_invalidate();
// Why the last graphics mode went into the terminal rather than a window
// ("" when a window opened); whether a display was named but failed.
const std::string& graphics_view_no_window_reason();
bool graphics_view_window_failed();

// The picture reduced to a grid of half-block cells: for each cell the
// colours of its top and bottom halves (0xRRGGBB), `columns` x `rows`,
// keeping the PC screen's 4:3 shape inside the given terminal size.
struct HalfBlockPicture {
    int columns = 0;
    int rows = 0;
    int left = 0;  // cells of margin so that the picture is centred
    int top = 0;
    std::vector<std::uint32_t> top_colors;
    std::vector<std::uint32_t> bottom_colors;
};
HalfBlockPicture half_block_picture(int terminal_columns, int terminal_rows);

}  // namespace platform
