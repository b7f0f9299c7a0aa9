// The receive side of the serial driver as the data log reads it: the
// serial subsystem installs its functions here at start-up (or a test its
// fake). Until then no byte ever arrives.
#pragma once

namespace realtime {

struct LogSerialPort {
    bool (*rx_ready)(int port) = nullptr;  // a received byte is waiting on port 0 or 1
    int (*getc)(int port) = nullptr;       // the next received byte, 0-255
    void (*echo_off)() = nullptr;          // received bytes are no longer shown on the screen
};

inline LogSerialPort LogSerial{};

}  // namespace realtime
