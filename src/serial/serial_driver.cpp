#include "serial/serial_driver.h"

#include <atomic>
#include <cstring>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "serial/receive_ring.h"
#include "serial/send_queue.h"
#include "screen/run_state.h"

namespace serial {
namespace {

constexpr std::size_t ReasonSize = 128;

// What the reader thread fills: the ring, and the news that the device went
// away. The reason is written before the flag is raised.
class PortDriver final : public platform::UartSink {
public:
    void received(std::uint8_t byte, bool line_error) override {
        // Bytes the line flagged (parity, framing, break) are never delivered.
        if (!line_error) ring.put(byte);
    }
    void lost(const std::string& reason) override {
        std::strncpy(reason_, reason.c_str(), ReasonSize - 1);
        reason_[ReasonSize - 1] = 0;
        gone_.store(true, std::memory_order_release);
    }
    // Only while no reader thread runs.
    void reset() {
        ring.reset();
        gone_.store(false);
        reason_[0] = 0;
    }
    bool gone() const { return gone_.load(std::memory_order_acquire); }
    const char* reason() const { return reason_; }

    ReceiveRing ring;
    SendQueue sends;
    platform::UartLine line;  // as last programmed, for opening the port again
    bool programmed = false;

private:
    std::atomic<bool> gone_{false};
    char reason_[ReasonSize] = {};
};

// Created once and never destroyed: a reader thread may still deliver while
// the program exits.
PortDriver& driver(int port_index) {
    static PortDriver* const drivers[DriverPorts] = {new PortDriver, new PortDriver};
    return *drivers[port_index];
}

bool has_driver(int port_index) { return port_index >= 0 && port_index < DriverPorts; }

}  // namespace

int serial_program(int port_index, const platform::UartLine& line, std::string& error) {
    if (port_index < 0 || port_index >= platform::UartPorts) return -1;
    if (has_driver(port_index)) return serial_open(port_index, line, error);
    // No receive driver here: the line is set and the device let go.
    platform::Uart& port = platform::uart(port_index);
    const int rc = port.open(line, nullptr, error);
    port.close();
    return rc;
}

int serial_open(int port_index, const platform::UartLine& line, std::string& error) {
    if (!has_driver(port_index)) return 0;
    serial_close(port_index);
    PortDriver& d = driver(port_index);
    d.sends.reset();
    d.line = line;
    d.programmed = true;
    return platform::uart(port_index).open(line, &d, error);
}

bool serial_receiving(int port_index) {
    return has_driver(port_index) && platform::uart(port_index).is_open() && !driver(port_index).gone();
}

int serial_reopen(int port_index, std::string& error) {
    if (!has_driver(port_index)) {
        error = "COM" + std::to_string(port_index + 1) + " has no receive driver";
        return -1;
    }
    if (serial_receiving(port_index)) return 0;
    PortDriver& d = driver(port_index);
    if (!d.programmed) {
        error = "COM" + std::to_string(port_index + 1) + " is not programmed";
        return -1;
    }
    // The bytes of a lost device's last moments are still there to be read.
    if (d.gone() && d.ring.ready()) {
        error = "COM" + std::to_string(port_index + 1) + " (" + platform::com_device(port_index) + ") went away";
        return -1;
    }
    return serial_open(port_index, platform::UartLine(d.line), error);
}

void serial_close(int port_index) {
    if (!has_driver(port_index)) return;
    platform::uart(port_index).close();
    driver(port_index).sends.drop_all();
    driver(port_index).reset();
}

int serial_rx_ready(int port_index) { return has_driver(port_index) && driver(port_index).ring.ready() ? 1 : 0; }

int serial_getc(int port_index) { return has_driver(port_index) ? driver(port_index).ring.get() : -1; }

void serial_putc(int byte, int port_index) {
    if (has_driver(port_index)) platform::uart(port_index).send(static_cast<std::uint8_t>(byte));
}

void serial_send(int byte, int port_index, bool echo) {
    if (has_driver(port_index)) {
        driver(port_index).sends.put(static_cast<std::uint8_t>(byte));
        serial_send_pending(port_index);
    }
    if (echo) platform::put_char(static_cast<char>(byte));
}

void serial_send_pending(int port_index) {
    if (!has_driver(port_index)) return;
    SendQueue& q = driver(port_index).sends;
    while (!q.empty()) {
        const long n = platform::uart(port_index).write_now(q.front(), q.front_size());
        if (n < 0) {
            q.drop_all();  // closed or gone: nothing of it goes out any more
            return;
        }
        if (n == 0) return;
        q.pop(static_cast<std::size_t>(n));
    }
}

std::uint32_t serial_send_dropped(int port_index) {
    return has_driver(port_index) ? driver(port_index).sends.dropped() : 0;
}

std::uint32_t serial_overruns(int port_index) { return has_driver(port_index) ? driver(port_index).ring.overruns() : 0; }

bool serial_port_lost(int port_index, std::string& message) {
    // The bytes that came before the end are read first.
    if (!has_driver(port_index) || !driver(port_index).gone() || driver(port_index).ring.ready()) return false;
    message = "COM" + std::to_string(port_index + 1) + " (" + platform::com_device(port_index) +
              ") went away: " + driver(port_index).reason();
    serial_close(port_index);
    return true;
}

void report_port_problem(const char* message) {
    platform::print("%s\n", message);
    platform::put_text("Strike a key");
    if (platform::read_key() == 0) platform::read_key();
    platform::put_text("\n");
    screen::RunState = screen::RunStop;
}

void reset_serial_state() {
    for (int i = 0; i < DriverPorts; ++i) {
        serial_close(i);
        driver(i).sends.reset();
        driver(i).programmed = false;
    }
}

}  // namespace serial
