/*
 * Drives the terminal emulator through a headless front-end with key scripts and fake serial
 * ports. Each test answers the port question, lets the emulator run until the script types Alt-X
 * or leaves the question empty, then checks screen cells, the bytes each fake port recorded and
 * the session's serial fields. The fixture puts serial and menu state into a known condition
 * before each test and undoes the Ctrl-C handling afterwards. Fake ports can queue bytes for when
 * they open, react to each sent byte, fail to open or vanish while open.
 */
#include "serial/terminal_emulator.h"

#include <gtest/gtest.h>

#include <string>

#include "../shell/headless_session.h"
#include "fake_uart.h"
#include "serial/serial_driver.h"
#include "screen/session.h"
#include "serial/serial_driver.h"
#include "screen/run_state.h"
#include "screen/program_services.h"
#include "shell/startup.h"

namespace serial {
namespace {

using testing_support::FakePorts;
using testing_support::screen_text_at;
using testing_support::start_headless;

// The status row with both switches off, checked from column 20 of row 25; the LF digit falls in
// column 23 and the ECHO digit in column 30.
constexpr const char* Status = "LF=0,ECHO=0, Alt-X=quit,Alt-L = LFADD,alt-E =ECHO";

class TerminalTest : public ::testing::Test {
protected:
    screen::Session session;
    void SetUp() override {
        // Serial state and the COM1 environment setting are cleared so no test sees what an
        // earlier one or the shell left behind; the Ctrl-C handler installed here is removed in
        // TearDown, so the two stay paired.
        reset_serial_state();
        unsetenv("KORMELIN_COM1");
        screen::MenuCode = 19;
        screen::RunState = 1;
        screen::install_ctrl_c_handler();
    }
    void TearDown() override {
        screen::restore_ctrl_c_handling();
        screen::MenuCode = 100;
    }
    // Runs T with the script after the port question has been answered.
    void run(const std::string& answer, const std::string& script) {
        // The script waits for the question, answers it, then waits for the end of the status row
        // before playing the rest, so the keys reach the terminal rather than the question;
        // start_headless must run before terminal_emulator, which reads its keys from that
        // front-end.
        start_headless("{wait Input port programming string:?  }" + answer + "<Enter>{wait alt-E =ECHO}" + script);
        terminal_emulator(session);
    }
    // Every byte the emulator wrote to that fake port, in order, as text.
    std::string sent(int port) { return std::string(fakes.port[port].sent.begin(), fakes.port[port].sent.end()); }
    FakePorts fakes;
};

TEST_F(TerminalTest, QuestionThenTheTerminalScreen) {
    start_headless("{wait Input port programming string:?  }{snap q}com1:9600,n,8,1<Enter>{wait alt-E =ECHO}<Alt-X>");
    terminal_emulator(session);
    EXPECT_EQ(screen_text_at(25, 1, 19), "COM1:9600,N,8,1    ");
    EXPECT_EQ(screen_text_at(25, 20, 49), Status);
    EXPECT_EQ(screen_text_at(1, 1, 23), "     COM1:96,N,8,1 = e3");
    EXPECT_TRUE(fakes.port[0].is_open());  // the port stays programmed
    EXPECT_EQ(session.serial.TerminalPort, 0);
    EXPECT_EQ(session.serial.EchoFlag, 0);
}

// Bytes from the line: high bit cleared, ^Z and BEL dropped, a backspace
// blanks the column before and stays there, one at column 1 does nothing.
TEST_F(TerminalTest, ReceivedBytesOnTheScreen) {
    // 0xC1 loses its high bit and shows as 'A'; the backspace blanks 'c' and 'd' lands in its
    // column, giving "Abd"; after CR LF the backspace at column 1 has no effect, and 0x88 becomes
    // 0x08, blanking 'X' so 'Y' takes column 1.
    fakes.port[0].arriveOnOpen = {0xC1, 'b', 0x1A, 0x07, 'c', 0x08, 'd', '\r', '\n', 0x08, 'X', 0x88, 'Y'};
    run("COM1:9600,N,8,1", "{sleep 1}<Alt-X>");
    EXPECT_EQ(screen_text_at(1, 1, 23), "     COM1:96,N,8,1 = e3");  // the summary line stays
    EXPECT_EQ(screen_text_at(2, 1, 6), "Abd   ");
    EXPECT_EQ(screen_text_at(3, 1, 3), "Y  ");  // 0x88 is a backspace: X blanked, Y there
    EXPECT_EQ(screen_text_at(4, 1, 1), " ");
}

TEST_F(TerminalTest, LineFeedSwitch) {
    fakes.port[0].onSend = [&](std::uint8_t b) {
        // Each '!' the emulator sends makes the line answer with two words ended by carriage
        // returns, so the same input is seen once with LF off and once with it on.
        if (b == '!') fakes.port[0].deliver("one\rtwo\r");
    };
    run("COM1:9600,N,8,1", "!{sleep 1}<Alt-L>{sleep 1}{wait LF=1}!{sleep 1}<Alt-X>");
    // Without the switch the carriage returns kept to row 2 ("two" over
    // "one"); with it each went to the start of the next line.
    EXPECT_EQ(screen_text_at(1, 1, 23), "     COM1:96,N,8,1 = e3");
    EXPECT_EQ(screen_text_at(2, 1, 6), "one   ");
    EXPECT_EQ(screen_text_at(3, 1, 4), "two ");
    EXPECT_EQ(screen_text_at(4, 1, 3), "   ");
    // Column 23 of row 25 is the LF digit of the status row.
    EXPECT_EQ(screen_text_at(25, 23, 1), "1");
}

TEST_F(TerminalTest, TypedKeysAreSentAndEchoedOnlyWithEcho) {
    run("COM1:9600,N,8,1", "ab<Enter>{sleep 1}<Alt-E>{wait ECHO=1}cd<Alt-E>{wait ECHO=0}e<Ctrl-C>{sleep 1}<Alt-X>");
    // Keys go out whether or not echo is on: Enter as CR and Ctrl-C as 0x03. Only "cd", typed
    // while ECHO=1, appears on row 2; the blank after it shows 'e' was not echoed.
    EXPECT_EQ(sent(0), "ab\rcde\x03");
    EXPECT_EQ(screen_text_at(2, 1, 3), "cd ");
    EXPECT_EQ(session.serial.EchoFlag, 0);
    // Column 30 is the ECHO digit.
    EXPECT_EQ(screen_text_at(25, 30, 1), "0");
}

// COM9 shows an out-of-range message and waits for a key before asking again; the lower-case
// answer is accepted, shown upper-cased, and COM2 becomes index 1.
TEST_F(TerminalTest, BadStringAsksAgain) {
    start_headless(
        "{wait string:?  }COM9:9600,N,8,1<Enter>{wait Port number out of range}x"
        "{wait string:?  }com2:2400,e,7,1<Enter>{wait alt-E =ECHO}k<Alt-X>");
    terminal_emulator(session);
    EXPECT_EQ(session.serial.TerminalPort, 1);
    EXPECT_EQ(sent(1), "k");
    EXPECT_EQ(screen_text_at(25, 1, 15), "COM2:2400,E,7,1");
}

// The port is the digit before the ':', wherever it stands.
TEST_F(TerminalTest, PortFromTheDigitBeforeTheColon) {
    run("2:2400,N,8,1", "k{sleep 1}<Alt-X>");
    EXPECT_EQ(session.serial.TerminalPort, 1);
    EXPECT_EQ(sent(1), "k");
}

// An empty answer returns without opening either port.
TEST_F(TerminalTest, EmptyAnswerLeaves) {
    start_headless("{wait string:?  }<Enter>");
    terminal_emulator(session);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(fakes.port[i].opens, 0);
}

TEST_F(TerminalTest, DeviceProblemAsksAgain) {
    // The open fails with this text; the emulator shows it, waits for a key and asks again, so the
    // port was opened once and is not left open.
    fakes.port[0].openError = "Cannot open COM1 (/dev/ttyS0): No such file or directory";
    start_headless(
        "{wait string:?  }COM1:9600,N,8,1<Enter>{wait No such file or directory}{wait Strike a key}x"
        "{wait string:?  }<Enter>");
    terminal_emulator(session);
    EXPECT_EQ(fakes.port[0].opens, 1);
    EXPECT_FALSE(fakes.port[0].is_open());
}

TEST_F(TerminalTest, OverrunsAndALostDeviceAreShown) {
    // So many bytes arrive at once that the status row reports overruns, OVR=905 at column 70 of
    // row 25.
    fakes.port[0].arriveOnOpen.assign(5000, 'x');
    fakes.port[0].onSend = [&](std::uint8_t b) {
        if (b != '!') return;
        // Sending '!' makes the port vanish with an I/O error and fail any reopen, so the emulator
        // must report the loss on the terminal rows and close the port.
        fakes.port[0].go_away("Input/output error");
        fakes.port[0].openError = "Cannot open COM1 (/dev/ttyS0): No such file or directory";  // and stays away
    };
    run("COM1:9600,N,8,1", "{wait OVR=905}!{wait went away}{sleep 1}<Alt-X>");
    EXPECT_EQ(screen_text_at(25, 70, 9), "OVR=905  ");
    bool found = false;
    // The loss message may land on any of the 24 terminal rows, so each one is searched.
    for (int row = 1; row <= 24; ++row)
        if (screen_text_at(row, 1, 49) == "COM1 (/dev/ttyS0) went away: Input/output error  ") found = true;
    EXPECT_TRUE(found);
    EXPECT_FALSE(fakes.port[0].is_open());
}

}  // namespace
}  // namespace serial
