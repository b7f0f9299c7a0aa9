/*
 * Drives the serial driver through FakePorts installed for each test. Opening a port hands the
 * fake a sink; bytes the fake delivers go into the receive ring and come back through serial_getc,
 * and the fake's counters show when the device was opened and closed. The tests cover unopened and
 * out-of-range ports, line errors, overruns, reopening, failed opens, which ports may send, echo,
 * and a device that goes away.
 */
#include "serial/serial_driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../shell/headless_session.h"
#include "fake_uart.h"
#include "serial/serial_driver.h"

namespace serial {
namespace {

using testing_support::FakePorts;
using testing_support::screen_text_at;

class SerialDriverTest : public ::testing::Test {
protected:
    // The COM1 and COM2 environment names are cleared so a device path set by another test does
    // not appear in messages, and the screen is reset for the echo check.
    void SetUp() override {
        reset_serial_state();
        unsetenv("KORMELIN_COM1");
        unsetenv("KORMELIN_COM2");
        platform::reset_screen();
    }
    // Opens with a default UartLine; 0 means the port opened and -1 means it failed.
    int open_port(int index) {
        std::string error;
        return serial_open(index, platform::UartLine{}, error);
    }
    // Reads until serial_getc returns a negative value, which it does on an empty ring.
    std::string read_all(int index) {
        std::string out;
        for (int b = serial_getc(index); b >= 0; b = serial_getc(index)) out += static_cast<char>(b);
        return out;
    }
    FakePorts fakes;
};

TEST_F(SerialDriverTest, NothingReceivedNothingWaiting) {
    // -1 and 8 lie outside COM1..COM8 and must answer the same as a port that was never opened.
    for (int port : {0, 1, 2, 7, -1, 8}) {
        EXPECT_EQ(serial_rx_ready(port), 0) << port;
        EXPECT_EQ(serial_getc(port), -1) << port;
    }
    ASSERT_EQ(open_port(0), 0);
    EXPECT_EQ(serial_rx_ready(0), 0);
    EXPECT_EQ(serial_getc(0), -1);
}

TEST_F(SerialDriverTest, BytesFlaggedByTheLineAreNeverDelivered) {
    ASSERT_EQ(open_port(1), 0);
    fakes.port[1].deliver('a');
    fakes.port[1].deliver('b', true);  // framing error
    fakes.port[1].deliver('c');
    // serial_rx_ready reports 1 while a byte waits; the flagged byte is dropped without being
    // counted as an overrun.
    EXPECT_EQ(serial_rx_ready(1), 1);
    EXPECT_EQ(read_all(1), "ac");
    EXPECT_EQ(serial_overruns(1), 0u);
}

// 10,000 bytes while nobody reads: the first 4095 stay, in order, and the
// rest are counted.
TEST_F(SerialDriverTest, FullRingCountsOverruns) {
    ASSERT_EQ(open_port(0), 0);
    std::string sent;
    for (int i = 0; i < 10000; ++i) sent += static_cast<char>('a' + i % 26);
    fakes.port[0].deliver(sent);
    EXPECT_EQ(read_all(0), sent.substr(0, 4095));
    EXPECT_EQ(serial_overruns(0), 10000u - 4095u);
}

// Opening an open port removes the first driver: one device open, an empty
// ring, the count back to 0.
TEST_F(SerialDriverTest, ReopeningClosesTheFirst) {
    ASSERT_EQ(open_port(0), 0);
    fakes.port[0].deliver(std::string(5000, 'x'));
    ASSERT_EQ(open_port(0), 0);
    EXPECT_EQ(fakes.port[0].opens, 2);
    EXPECT_EQ(fakes.port[0].closes, 1);
    EXPECT_EQ(serial_getc(0), -1);
    EXPECT_EQ(serial_overruns(0), 0u);
    fakes.port[0].deliver("new");
    EXPECT_EQ(read_all(0), "new");
}

TEST_F(SerialDriverTest, OpenFailureLeavesThePortClosed) {
    fakes.port[1].openError = "Cannot open COM2 (/dev/ttyS1): No such file or directory";
    std::string error;
    EXPECT_EQ(serial_open(1, platform::UartLine{}, error), -1);
    EXPECT_EQ(error, "Cannot open COM2 (/dev/ttyS1): No such file or directory");
    EXPECT_FALSE(fakes.port[1].is_open());
    EXPECT_EQ(serial_rx_ready(1), 0);
}

TEST_F(SerialDriverTest, OnlyTheFirstTwoPortsSend) {
    ASSERT_EQ(open_port(0), 0);
    std::string error;
    // Port 2 is opened on the device directly, with no sink, so a missing send shows that
    // serial_putc sends only on ports 0 and 1, not that the device was closed.
    ASSERT_EQ(fakes.port[2].open(platform::UartLine{}, nullptr, error), 0);
    serial_putc('A', 0);
    serial_putc('B', 2);
    serial_putc('C', -1);
    serial_putc('D', 8);
    EXPECT_EQ(fakes.port[0].sent, (std::vector<std::uint8_t>{'A'}));
    EXPECT_TRUE(fakes.port[2].sent.empty());
}

TEST_F(SerialDriverTest, SendShowsTheByteWhenEchoIsOn) {
    ASSERT_EQ(open_port(0), 0);
    serial_send('q', 0, false);
    // Without echo nothing reaches the screen; with echo the byte appears at row 1, column 1, and
    // both bytes go to the device either way.
    EXPECT_EQ(screen_text_at(1, 1, 1), " ");
    serial_send('r', 0, true);
    EXPECT_EQ(screen_text_at(1, 1, 1), "r");
    EXPECT_EQ(fakes.port[0].sent, (std::vector<std::uint8_t>{'q', 'r'}));
}

// A device that goes away: what came before it is read first, then the
// message names the port and the device, and the driver is gone.
TEST_F(SerialDriverTest, DeviceGoingAwayIsToldOnceAfterItsBytes) {
    // The environment name is what the loss message shows in brackets.
    setenv("KORMELIN_COM1", "/dev/ttyUSB0", 1);
    ASSERT_EQ(open_port(0), 0);
    fakes.port[0].deliver("xy");
    fakes.port[0].go_away("Input/output error");
    std::string message;
    // serial_port_lost answers false while 'xy' is unread, true exactly once after that, and false
    // from then on.
    EXPECT_FALSE(serial_port_lost(0, message));
    EXPECT_EQ(read_all(0), "xy");
    ASSERT_TRUE(serial_port_lost(0, message));
    EXPECT_EQ(message, "COM1 (/dev/ttyUSB0) went away: Input/output error");
    EXPECT_FALSE(fakes.port[0].is_open());
    EXPECT_FALSE(serial_port_lost(0, message));
    // After the loss, serial_putc finds no driver and sends nothing.
    serial_putc('z', 0);
    EXPECT_TRUE(fakes.port[0].sent.empty());
    unsetenv("KORMELIN_COM1");
}

}  // namespace
}  // namespace serial
