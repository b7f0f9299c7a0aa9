// Shared state of the serial ports: the port the terminal emulator talks to
// (the Ctrl-C handler sends ETX there) and its local echo.
#pragma once

#include <cstdint>

namespace serial {

inline std::int16_t TerminalPort = 0;  // port index, 0 = COM1
inline std::int16_t EchoFlag = 0;      // 1: bytes sent are shown on the screen too

// Back to start-up values; the drivers are removed.
void reset_serial_state();

}  // namespace serial
