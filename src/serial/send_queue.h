// The bytes the terminal sends, waiting for the line: the program hands
// them over at once and moves on, and the queue gives them to the device as
// fast as it takes them. A full queue drops the new byte and counts it, as
// the receive ring counts its overruns. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace serial {

class SendQueue {
public:
    static constexpr std::size_t Size = 4096;

    void put(std::uint8_t byte) {
        if (count_ == Size) {
            ++dropped_;
            return;
        }
        bytes_[(first_ + count_) % Size] = byte;
        ++count_;
    }
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    // The waiting bytes that lie in one piece from the first on.
    const std::uint8_t* front() const { return bytes_.data() + first_; }
    std::size_t front_size() const { return count_ < Size - first_ ? count_ : Size - first_; }
    void pop(std::size_t n) {
        first_ = (first_ + n) % Size;
        count_ -= n;
    }
    // What the line never took: counted with the dropped bytes.
    void drop_all() {
        dropped_ += static_cast<std::uint32_t>(count_);
        first_ = count_ = 0;
    }
    std::uint32_t dropped() const { return dropped_; }
    void reset() {
        first_ = count_ = 0;
        dropped_ = 0;
    }

private:
    std::array<std::uint8_t, Size> bytes_{};
    std::size_t first_ = 0, count_ = 0;
    std::uint32_t dropped_ = 0;
};

}  // namespace serial
