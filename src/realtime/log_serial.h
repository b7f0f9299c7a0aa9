// The receive side of the serial driver as the data log reads it. The shell
// connects the serial driver here at start-up; tests put a fake. Unconnected,
// no port has anything to receive.
#pragma once

namespace realtime {

struct LogSerialPort {
    bool (*rx_ready)(int port) = nullptr;  // a received byte is waiting on port 0 or 1
    int (*getc)(int port) = nullptr;       // the next received byte, 0-255
    void (*echo_off)() = nullptr;          // received bytes are no longer shown on the screen
};

inline LogSerialPort LogSerial{[](int) { return false; }, [](int) { return 0; }, [] {}};

}  // namespace realtime
