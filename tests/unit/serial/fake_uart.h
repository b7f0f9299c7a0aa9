// A serial port for tests: records what the program opens, sends and
// closes, and delivers received bytes to the driver on the test's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/uart.h"
#include "serial/serial_driver.h"

namespace testing_support {

class FakeUart final : public platform::Uart {
public:
    int open(const platform::UartLine& line, platform::UartSink* sink, std::string& error) override {
        close();
        ++opens;
        if (!openError.empty()) {
            error = openError;
            return -1;
        }
        lastLine = line;
        sink_ = sink;
        open_ = true;
        for (std::uint8_t b : arriveOnOpen) deliver(b);
        return 0;
    }
    bool is_open() const override { return open_; }
    void send(std::uint8_t byte) override {
        if (!open_) return;
        sent.push_back(byte);
        if (onSend) onSend(byte);
    }
    void close() override {
        if (open_) ++closes;
        open_ = false;
        sink_ = nullptr;
    }

    // The line brings bytes (with a line error when `bad`).
    void deliver(std::uint8_t byte, bool bad = false) {
        if (sink_ != nullptr) sink_->received(byte, bad);
    }
    void deliver(const std::string& bytes) {
        for (char c : bytes) deliver(static_cast<std::uint8_t>(c));
    }
    void go_away(const std::string& reason) {
        if (sink_ != nullptr) sink_->lost(reason);
    }

    platform::UartLine lastLine;
    std::vector<std::uint8_t> sent;
    std::string openError;                   // set: open fails with it
    std::vector<std::uint8_t> arriveOnOpen;  // bytes already on the line
    std::function<void(std::uint8_t)> onSend;
    int opens = 0, closes = 0;

private:
    platform::UartSink* sink_ = nullptr;
    bool open_ = false;
};

// Installs fakes for COM1..COM8 for the life of the object.
struct FakePorts {
    FakeUart port[platform::UartPorts];
    FakePorts() {
        for (int i = 0; i < platform::UartPorts; ++i) platform::set_uart(i, &port[i]);
    }
    ~FakePorts() {
        serial::reset_serial_state();
        for (int i = 0; i < platform::UartPorts; ++i) platform::set_uart(i, nullptr);
    }
};

}  // namespace testing_support
