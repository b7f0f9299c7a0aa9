#include "platform/uart.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>

#include "../../support/pty_pair.h"

namespace platform {
namespace {

using testing_support::PtyPair;

// Collects what the reader thread hands over.
class CollectingSink final : public UartSink {
public:
    void received(std::uint8_t byte, bool line_error) override {
        std::lock_guard<std::mutex> lock(m_);
        (line_error ? flagged_ : bytes_) += static_cast<char>(byte);
        cv_.notify_all();
    }
    void lost(const std::string& reason) override {
        std::lock_guard<std::mutex> lock(m_);
        lost_ = true;
        reason_ = reason;
        cv_.notify_all();
    }
    // Waits up to 5 s for `count` good bytes.
    std::string bytes(std::size_t count) {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait_for(lock, std::chrono::seconds(5), [&] { return bytes_.size() >= count; });
        return bytes_;
    }
    bool wait_lost(std::string& reason) {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait_for(lock, std::chrono::seconds(5), [&] { return lost_; });
        reason = reason_;
        return lost_;
    }
    std::string flagged() {
        std::lock_guard<std::mutex> lock(m_);
        return flagged_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::string bytes_, flagged_, reason_;
    bool lost_ = false;
};

class UartDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        setenv("KORMELIN_COM1", pty.slave_path().c_str(), 1);
    }
    void TearDown() override {
        uart(0).close();
        unsetenv("KORMELIN_COM1");
    }
    termios device_termios() {
        termios t{};
        const int fd = ::open(pty.slave_path().c_str(), O_RDWR | O_NOCTTY);
        tcgetattr(fd, &t);
        ::close(fd);
        return t;
    }
    PtyPair pty;
};

TEST(ComDevice, NamesFromTheSettingsOrTheDefaults) {
    unsetenv("KORMELIN_COM1");
    unsetenv("KORMELIN_COM8");
    EXPECT_EQ(com_device(0), "/dev/ttyS0");
    EXPECT_EQ(com_device(7), "/dev/ttyS7");
    setenv("KORMELIN_COM8", "/dev/ttyUSB3", 1);
    EXPECT_EQ(com_device(7), "/dev/ttyUSB3");
    setenv("KORMELIN_COM8", "", 1);
    EXPECT_EQ(com_device(7), "/dev/ttyS7");
    unsetenv("KORMELIN_COM8");
}

// Speed and stop bits reach the device; a pseudo-terminal keeps them.
TEST_F(UartDeviceTest, LineSettingsReachTheDevice) {
    std::string error;
    ASSERT_EQ(uart(0).open(UartLine{4800, 'N', 8, 2}, nullptr, error), 0) << error;
    termios t = device_termios();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B4800));
    EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B4800));
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_NE(t.c_iflag & PARMRK, 0u);

    // Parity and 7 bits: a pseudo-terminal may keep 8N1, which is no failure.
    ASSERT_EQ(uart(0).open(UartLine{110, 'E', 7, 1}, nullptr, error), 0) << error;
    t = device_termios();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B110));
    EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
}

// Every byte value arrives in order, 0xFF and 0x00 included (the line
// discipline doubles 0xFF to tell it from a flagged byte).
TEST_F(UartDeviceTest, ReceivedBytesReachTheSinkInOrder) {
    CollectingSink sink;
    std::string error;
    ASSERT_EQ(uart(0).open(UartLine{}, &sink, error), 0) << error;
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    all += "\xff\xff\x00\xff";
    ASSERT_TRUE(pty.write_all(all));
    EXPECT_EQ(sink.bytes(all.size()), all);
    EXPECT_EQ(sink.flagged(), "");
}

TEST_F(UartDeviceTest, SentBytesReachTheFarEnd) {
    CollectingSink sink;
    std::string error;
    ASSERT_EQ(uart(0).open(UartLine{}, &sink, error), 0) << error;
    for (char c : std::string("AT\r\x03\xff")) uart(0).send(static_cast<std::uint8_t>(c));
    EXPECT_EQ(pty.read_some(5), "AT\r\x03\xff");
}

// The far end closes: the reader thread tells why and ends; closing the
// port afterwards returns at once.
TEST_F(UartDeviceTest, DeviceGoingAwayEndsTheReader) {
    CollectingSink sink;
    std::string error;
    ASSERT_EQ(uart(0).open(UartLine{}, &sink, error), 0) << error;
    pty.close_master();
    std::string reason;
    ASSERT_TRUE(sink.wait_lost(reason));
    EXPECT_FALSE(reason.empty());
    uart(0).close();
    EXPECT_FALSE(uart(0).is_open());
}

// A line that takes nothing more (the far end does not read) costs a
// bounded wait per byte; the byte is then dropped instead of hanging the
// program (or its Ctrl-C handler). send returns (a hang is caught by the
// test's time limit, not by timing the call), and once the far end reads
// again the port carries bytes as before.
TEST_F(UartDeviceTest, SendDoesNotHangOnAFullLine) {
    std::string error;
    ASSERT_EQ(uart(0).open(UartLine{}, nullptr, error), 0) << error;
    const int fill = ::open(pty.slave_path().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fill, 0);
    const std::string block(4096, 'f');
    for (int i = 0; i < 1000 && ::write(fill, block.data(), block.size()) > 0; ++i) {
    }
    ::close(fill);
    uart(0).send('x');
    // The kernel may make room while send waits, so 'x' may or may not be
    // among what the line held.
    EXPECT_FALSE(pty.drain().empty()) << "the line was never full";
    uart(0).send('y');
    EXPECT_EQ(pty.read_some(1), "y");
}

TEST(UartDevice, DeviceThatCannotBeOpenedIsNamedWithTheReason) {
    std::string error;
    setenv("KORMELIN_COM2", "/nonexistent/ttyUSB9", 1);
    EXPECT_EQ(uart(1).open(UartLine{}, nullptr, error), -1);
    EXPECT_EQ(error, "Cannot open COM2 (/nonexistent/ttyUSB9): No such file or directory");
    EXPECT_FALSE(uart(1).is_open());
    setenv("KORMELIN_COM2", "/dev/null", 1);
    EXPECT_EQ(uart(1).open(UartLine{}, nullptr, error), -1);
    EXPECT_EQ(error, "Cannot open COM2 (/dev/null): not a serial device");
    unsetenv("KORMELIN_COM2");
    uart(1).send('x');  // closed: nothing, no crash
}

}  // namespace
}  // namespace platform
