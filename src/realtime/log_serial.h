// The receive side of the serial driver as the data log reads it. The shell
// connects the serial driver here at start-up; tests put a fake. Unconnected,
// no port has anything to receive.
#pragma once

#include <string>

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

inline LogSerialPort LogSerial{[](int) { return false; }, [](int) { return 0; }, [] {}, nullptr, nullptr};

}  // namespace realtime
