// The receive driver on a real pseudo-terminal: a burst far larger than the
// ring while the program does not read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "../../support/pty_pair.h"
#include "serial/serial_driver.h"
#include "serial/serial_driver.h"

namespace serial {
namespace {

TEST(SerialBurst, FirstBytesKeptInOrderTheRestCounted) {
    testing_support::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    setenv("KORMELIN_COM1", pty.slave_path().c_str(), 1);
    std::string error;
    ASSERT_EQ(serial_open(0, platform::UartLine{}, error), 0) << error;

    std::string burst;
    for (int i = 0; i < 10000; ++i) burst += static_cast<char>((i * 7) & 0xFF);
    ASSERT_TRUE(pty.write_all(burst));
    // The reader thread takes everything from the line; wait until it has.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (serial_overruns(0) < 10000u - 4095u && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(serial_overruns(0), 10000u - 4095u);

    std::string got;
    for (int b = serial_getc(0); b >= 0; b = serial_getc(0)) got += static_cast<char>(b);
    EXPECT_EQ(got.size(), 4095u);
    EXPECT_EQ(got, burst.substr(0, 4095));
    serial_close(0);
    unsetenv("KORMELIN_COM1");
}

}  // namespace
}  // namespace serial
