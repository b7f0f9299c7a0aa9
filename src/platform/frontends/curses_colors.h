// The colours of the terminal front-end: PC colour numbers (0-15) onto what
// the terminal has (16 colours, or 8 with bold for the bright ones and no
// bright backgrounds), and one pool of colour pairs for the text screen and
// the graphics picture, made as they are first needed within the
// terminal's number of pairs.
#pragma once

namespace platform {

struct CursesColors {
    short pair = 0;
    bool bold = false;  // bright foreground on an 8-colour terminal
};

// Call once colours are started.
void start_curses_colors();
// The pair (and bold) for a PC foreground and background colour; pair 0
// (the terminal's own colours) when the terminal has no colours or no pair
// is left.
CursesColors curses_colors(int fg, int bg);

}  // namespace platform
