// The PC's serial ports on Linux: COMn is the device named by KORMELIN_COMn
// (default /dev/ttyS0 ... /dev/ttyS7), its line is set through termios, and a
// port that receives has a reader thread of its own that hands every byte to
// a sink, as the UART's receive interrupt did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

constexpr int UartPorts = 8;  // COM1 to COM8

// Speed, parity ('N', 'O' or 'E'), data bits (7, 8) and stop bits (1, 2).
struct UartLine {
    int bitsPerSecond = 9600;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
};

// Called on the port's reader thread only.
class UartSink {
public:
    virtual ~UartSink() = default;
    // One received byte; `line_error` when the line flagged it (parity,
    // framing or break).
    virtual void received(std::uint8_t byte, bool line_error) = 0;
    // The device went away; the reader thread ends after this call.
    virtual void lost(const std::string& reason) = 0;
};

class Uart {
public:
    virtual ~Uart() = default;
    // Opens the device (closing it first when open) and sets its line. A
    // setting the device keeps to itself (a pseudo-terminal keeps 8 data bits
    // and no parity) is not an error. With a sink, starts the reader thread.
    // 0, or -1 with a message naming the device and the reason.
    virtual int open(const UartLine& line, UartSink* sink, std::string& error) = 0;
    virtual bool is_open() const = 0;
    // Sends one byte, waiting a little for the transmitter; does nothing when
    // closed. Safe to call from a signal handler.
    virtual void send(std::uint8_t byte) = 0;
    // Writes what the device takes now, never waiting: the number of bytes
    // taken (0 when it takes nothing now), or -1 when it cannot be written
    // (closed, gone). A port without a queue of its own sends them one by one.
    virtual long write_now(const std::uint8_t* bytes, std::size_t count) {
        if (!is_open()) return -1;
        for (std::size_t i = 0; i < count; ++i) send(bytes[i]);
        return static_cast<long>(count);
    }
    // Stops the reader thread and closes the device; nothing when closed.
    virtual void close() = 0;
};

// The port of an index 0..7: the device unless a test installed another.
Uart& uart(int port_index);
void set_uart(int port_index, Uart* port);  // nullptr: back to the device

// The device path of COMn (index n - 1).
std::string com_device(int port_index);

}  // namespace platform
