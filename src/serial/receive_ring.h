// The 4096-byte receive ring of a port: one producer (the port's reader
// thread) and one consumer (the program), no locks.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace serial {

class ReceiveRing {
public:
    static constexpr std::size_t Size = 4096;

    // Producer. A full ring keeps what is unread and drops the new byte,
    // counting it, as a UART's overrun flag would.
    void put(std::uint8_t byte) {
        const std::size_t in = in_.load(std::memory_order_relaxed);
        const std::size_t next = (in + 1) % Size;
        if (next == out_.load(std::memory_order_acquire)) {
            overruns_.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        bytes_[in] = byte;
        in_.store(next, std::memory_order_release);
    }

    // Consumer: the next byte (0 to 255), or -1 when empty.
    int get() {
        const std::size_t out = out_.load(std::memory_order_relaxed);
        if (out == in_.load(std::memory_order_acquire)) return -1;
        const int byte = bytes_[out];
        out_.store((out + 1) % Size, std::memory_order_release);
        return byte;
    }

    bool ready() const { return in_.load(std::memory_order_acquire) != out_.load(std::memory_order_relaxed); }

    // Bytes dropped because the ring was full, since the port was opened.
    std::uint32_t overruns() const { return overruns_.load(std::memory_order_relaxed); }

    // Only while no producer runs (the port is closed).
    void reset() {
        in_.store(0);
        out_.store(0);
        overruns_.store(0);
    }

private:
    std::array<std::uint8_t, Size> bytes_{};
    std::atomic<std::size_t> in_{0};   // next position the producer writes
    std::atomic<std::size_t> out_{0};  // next position the consumer reads
    std::atomic<std::uint32_t> overruns_{0};
};

}  // namespace serial
