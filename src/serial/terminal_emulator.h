// Main-menu function T: a simple full-screen terminal on a serial port.
#pragma once

#include "screen/session.h"

namespace serial {

void terminal_emulator(screen::Session& session);

// How a received byte shows on the screen (high bit cleared, ^Z and BEL
// dropped, backspace, carriage return with the optional line feed).
void show_received_byte(int byte, bool add_line_feed);

}  // namespace serial
