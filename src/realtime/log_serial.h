// The receive side of the serial driver as the data log reads it. Tests put
// a fake here.
#pragma once

#include <string>

#include "serial/serial_driver.h"
#include "serial/state.h"

namespace realtime {

struct LogSerialPort {
    bool (*rx_ready)(int port) = nullptr;  // a received byte is waiting on port 0 or 1
    int (*getc)(int port) = nullptr;       // the next received byte, 0-255
    void (*echo_off)() = nullptr;          // received bytes are no longer shown on the screen
    // The port receives: already, or opened again now with its line (a
    // device that came back). 0, or -1 with the reason. Unset: it always does.
    int (*reopen)(int port, std::string& error) = nullptr;
    // The port's device went away (told once, after its last bytes were read).
    bool (*lost)(int port, std::string& message) = nullptr;
};

// The serial driver's: the terminal's local echo is the only echo it has.
inline LogSerialPort LogSerial{[](int port) { return serial::serial_rx_ready(port) != 0; },
                               [](int port) { return serial::serial_getc(port); },
                               [] { serial::EchoFlag = 0; },
                               [](int port, std::string& error) { return serial::serial_reopen(port, error); },
                               [](int port, std::string& message) { return serial::serial_port_lost(port, message); }};

}  // namespace realtime
