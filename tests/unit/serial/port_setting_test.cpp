/*
 * Checks parse_port_setting, which uppercases a port string in place and fills a PortSetting with
 * the port index, two speed characters, parity, data and stop bits, a configuration byte and the
 * device line, or returns an error text. Tables of accepted and rejected strings drive the grammar
 * tests, and one test passes fields that have no closing NUL. program_port is then run against
 * fake ports and a headless screen, checking its summary line, which ports get a receive driver,
 * and how a bad string or a device that will not open ends the run with RunState 0.
 */
#include "serial/port_setting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../shell/headless_session.h"
#include "fake_uart.h"
#include "serial/serial_driver.h"
#include "screen/run_state.h"

namespace serial {
namespace {

using testing_support::FakePorts;
using testing_support::screen_text_at;
using testing_support::start_headless;

// The configuration byte is worked out by hand from the code tables:
// speed code x 32 + parity code x 8 + stop code x 4 + data bits code.
struct AcceptedCase {
    // The input is copied into a 64-byte buffer before parsing because the parser writes the
    // uppercase form back into it.
    const char* text;
    const char* upper;  // the text after parsing
    int port;
    // Only the first two characters of the speed are kept and compared, so 9601 reads as 96 and
    // passes.
    const char* speed;
    char parity, dataBits, stopBits;
    // This is the expected byte, for example 9600,N,8,1 giving 0xe3 = 7 x 32 + 0 + 0 + 3, so 9600
    // has speed code 7 and 8 data bits has code 3.
    unsigned config;
};

// Besides COMn, the port comes from the character just before the colon ('port 1' is port 0), and
// NONE and 8BIT count only by their first character.
const AcceptedCase AcceptedCases[] = {
    {"COM1:9600,N,8,1", "COM1:9600,N,8,1", 0, "96", 'N', '8', '1', 0xe3},
    {"com2:2400,e,7,1", "COM2:2400,E,7,1", 1, "24", 'E', '7', '1', 0xba},
    {"COM1:9601,N,8,1", "COM1:9601,N,8,1", 0, "96", 'N', '8', '1', 0xe3},  // only two characters count
    {"COM3:9600,N,8,1", "COM3:9600,N,8,1", 2, "96", 'N', '8', '1', 0xe3},
    {"COM8:1200,O,7,2", "COM8:1200,O,7,2", 7, "12", 'O', '7', '2', 0x8e},  // 128 + 8 + 4 + 2
    {"COM1:110,N,8,2", "COM1:110,N,8,2", 0, "11", 'N', '8', '2', 0x07},     // 0 + 0 + 4 + 3
    {"COM2:300 BAUD,N,8,1", "COM2:300 BAUD,N,8,1", 1, "30", 'N', '8', '1', 0x43},  // the rest skipped
    {"port 1:4800,none,8bit,1", "PORT 1:4800,NONE,8BIT,1", 0, "48", 'N', '8', '1', 0xc3},
};

struct RejectedCase {
    const char* text;
    const char* error;
};

// Speeds are checked by value rather than by presence: 'COM1:9' fails on the baud rate, while
// 'COM1:96' only lacks the fields after it.
const RejectedCase RejectedCases[] = {
    {"COM1:19200,N,8,1", "Baud rate not correct"},
    {"COM1:9,N,8,1", "Baud rate not correct"},
    {"COM1:9", "Baud rate not correct"},
    {"COM1:9600,M,8,1", "Parity not N, E, or O"},
    {"COM1:9600,,8,1", "Parity not N, E, or O"},
    {"COM1:9600,N,5,1", "Word length is not 7 or 8"},
    {"COM1:9600,N,8,3", "Number of stop bits not 1 or 2"},
    {"COM1:9600,N,8", "Missing parameter"},
    {"COM1:9600,N,8,", "Missing parameter"},
    {"COM1:9600", "Missing parameter"},
    {"COM1:96", "Missing parameter"},
    {"COM1:", "Parameters missing"},
    {"COM9:9600,N,8,1", "Port number out of range"},
    {"COM0:9600,N,8,1", "Port number out of range"},
    {":9600,N,8,1", "Port number out of range"},  // no character before the ':'
    {"COM1 9600,N,8,1", "No colon after COMn"},
    {"", "No colon after COMn"},
};

// Each case checks both the in-place uppercasing and every field of the PortSetting.
TEST(PortSettingGrammar, AcceptedStrings) {
    for (const AcceptedCase& c : AcceptedCases) {
        char text[64];
        std::strcpy(text, c.text);
        PortSetting s;
        const char* error = parse_port_setting(text, std::strlen(text), s);
        ASSERT_EQ(error, nullptr) << c.text << ": " << error;
        EXPECT_STREQ(text, c.upper);
        EXPECT_EQ(s.portIndex, c.port) << c.text;
        EXPECT_EQ(std::string(s.speed, 2), c.speed) << c.text;
        EXPECT_EQ(s.parity, c.parity) << c.text;
        EXPECT_EQ(s.dataBits, c.dataBits) << c.text;
        EXPECT_EQ(s.stopBits, c.stopBits) << c.text;
        EXPECT_EQ(s.config, c.config) << c.text;
    }
}

TEST(PortSettingGrammar, RejectedStrings) {
    for (const RejectedCase& c : RejectedCases) {
        char text[64];
        std::strcpy(text, c.text);
        PortSetting s;
        const char* error = parse_port_setting(text, std::strlen(text), s);
        ASSERT_NE(error, nullptr) << c.text;
        EXPECT_STREQ(error, c.error) << c.text;
    }
}

// Besides the codes, parsing fills s.line with the numeric form the device is opened with: 2400
// bits per second, parity 'O', 7 data bits and 2 stop bits.
TEST(PortSettingGrammar, LineForTheDevice) {
    char text[] = "com2:2400,o,7,2";
    PortSetting s;
    ASSERT_EQ(parse_port_setting(text, sizeof text, s), nullptr);
    EXPECT_EQ(s.line.bitsPerSecond, 2400);
    EXPECT_EQ(s.line.parity, 'O');
    EXPECT_EQ(s.line.dataBits, 7);
    EXPECT_EQ(s.line.stopBits, 2);
}

// A record field may fill all its bytes: nothing past it is read (the
// sanitizers watch the heap block of exactly that size).
TEST(PortSettingGrammar, FieldWithoutEndStaysInsideIt) {
    // The field is exactly twenty bytes and is read to its last byte: the parse succeeds, and the
    // trailing ' tnc ' is still uppercased in place.
    const std::string full = "COM1:9600,N,8,1 tnc ";  // 20 bytes, no NUL
    std::vector<char> field(full.begin(), full.end());
    ASSERT_EQ(field.size(), 20u);
    PortSetting s;
    EXPECT_EQ(parse_port_setting(field.data(), field.size(), s), nullptr);
    EXPECT_EQ(s.config, 0xe3);
    EXPECT_EQ(std::string(field.begin(), field.end()), "COM1:9600,N,8,1 TNC ");

    const std::string cut = "COM1:9600,N,8,111111";  // ends inside the stop bits
    std::vector<char> short_field(cut.begin(), cut.end());
    EXPECT_EQ(parse_port_setting(short_field.data(), short_field.size(), s), nullptr);
    // This field ends right after the last comma, and the parse gives the missing-field error
    // instead of reading past the end.
    const std::string open = "COM1:9600,N,8,";
    std::vector<char> open_field(open.begin(), open.end());
    EXPECT_STREQ(parse_port_setting(open_field.data(), open_field.size(), s), "Missing parameter");
}

class ProgramPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_serial_state();
        screen::RunState = 1;
    }
    // The fakes are built before SetUp runs, so all eight ports are fakes for every call; the
    // destructor resets the serial state and uninstalls them after each test.
    FakePorts fakes;
};

// A good string is uppercased in place and summarised on row 1 as the port, two speed characters,
// parity, bits and the configuration byte in hex. The cursor is left on row 2, and a receive
// driver is opened, so a delivered byte reads back.
TEST_F(ProgramPortTest, SummaryLineThenTheDriver) {
    start_headless("");
    char text[] = "com1:9600,n,8,1";
    program_port(text);
    EXPECT_STREQ(text, "COM1:9600,N,8,1");
    EXPECT_EQ(screen_text_at(1, 1, 30), "     COM1:96,N,8,1 = e3       ");
    EXPECT_EQ(platform::cursor_row(), 2);
    EXPECT_EQ(screen::RunState, 1);
    ASSERT_TRUE(fakes.port[0].is_open());
    EXPECT_EQ(fakes.port[0].lastLine.bitsPerSecond, 9600);
    EXPECT_EQ(fakes.port[0].lastLine.parity, 'N');
    fakes.port[0].deliver('k');
    EXPECT_EQ(serial_getc(0), 'k');
}

TEST_F(ProgramPortTest, SecondPortWithEvenParity) {
    start_headless("");
    char text[] = "com2:2400,e,7,1";
    program_port(text);
    EXPECT_EQ(screen_text_at(1, 1, 23), "     COM2:24,E,7,1 = ba");
    ASSERT_TRUE(fakes.port[1].is_open());
    EXPECT_EQ(fakes.port[1].lastLine.parity, 'E');
    EXPECT_EQ(fakes.port[1].lastLine.dataBits, 7);
    EXPECT_FALSE(fakes.port[0].is_open());
}

// COM3 and up: the line is set, the device let go, no receive driver.
TEST_F(ProgramPortTest, ThirdPortIsProgrammedWithoutDriver) {
    start_headless("");
    char text[] = "COM3:9600,N,8,1";
    program_port(text);
    EXPECT_EQ(screen_text_at(1, 1, 23), "     COM3:96,N,8,1 = e3");
    EXPECT_EQ(fakes.port[2].opens, 1);
    EXPECT_EQ(fakes.port[2].closes, 1);
    EXPECT_FALSE(fakes.port[2].is_open());
    EXPECT_EQ(serial_rx_ready(2), 0);
    EXPECT_EQ(serial_getc(2), -1);
    EXPECT_EQ(screen::RunState, 1);
}

// A bad string: the message with the format help, a key, a clear screen,
// RunState 0, and the port left as it was.
TEST_F(ProgramPortTest, BadStringIsReportedAndChangesNothing) {
    // The script waits for the error and then the format help before pressing F1; the screen is
    // cleared afterwards, so row 1 is blank.
    start_headless("{wait Baud rate not correct}{wait supported at this time}<F1>");
    char text[] = "COM1:19200,N,8,1";
    program_port(text);
    EXPECT_EQ(screen::RunState, 0);
    EXPECT_EQ(fakes.port[0].opens, 0);
    EXPECT_EQ(screen_text_at(1, 1, 20), std::string(20, ' '));
    EXPECT_TRUE(platform::key_queue_empty());  // both codes of the extended key read
}

// The device's own error text is shown under the summary line, followed by a key prompt; the run
// ends with RunState 0 and no driver.
TEST_F(ProgramPortTest, DeviceThatCannotBeOpenedIsNamed) {
    fakes.port[0].openError = "Cannot open COM1 (/dev/ttyS0): Permission denied";
    start_headless("{wait Strike a key}x");
    char text[] = "COM1:4800,N,8,1";
    program_port(text);
    EXPECT_EQ(screen_text_at(1, 1, 23), "     COM1:48,N,8,1 = c3");
    EXPECT_EQ(screen_text_at(2, 1, 48), "Cannot open COM1 (/dev/ttyS0): Permission denied");
    EXPECT_EQ(screen_text_at(3, 1, 12), "Strike a key");
    EXPECT_EQ(screen::RunState, 0);
    EXPECT_FALSE(fakes.port[0].is_open());
    EXPECT_EQ(serial_rx_ready(0), 0);
}

}  // namespace
}  // namespace serial
