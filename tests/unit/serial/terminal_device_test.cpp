// The terminal on real pseudo-terminals: a paste the line cannot take, and
// a device that goes away and comes back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "../../support/pty_pair.h"
#include "../shell/headless_session.h"
#include "serial/serial_driver.h"
#include "screen/session.h"
#include "serial/serial_driver.h"
#include "serial/terminal_emulator.h"
#include "screen/program_services.h"
#include "screen/run_state.h"
#include "shell/startup.h"

namespace serial {
namespace {

namespace fs = std::filesystem;
using testing_support::PtyPair;
using testing_support::screen_text_at;
using testing_support::start_headless;

class TerminalDeviceTest : public ::testing::Test {
protected:
    screen::Session session;
    void SetUp() override {
        reset_serial_state();
        link_ = fs::temp_directory_path() / ("kormelin_com1_" + std::to_string(::getpid()));
        fs::remove(link_);
        setenv("KORMELIN_COM1", link_.c_str(), 1);
        screen::MenuCode = 19;
        screen::RunState = 1;
        screen::install_ctrl_c_handler();
    }
    void TearDown() override {
        screen::restore_ctrl_c_handling();
        screen::MenuCode = 100;
        reset_serial_state();
        unsetenv("KORMELIN_COM1");
        fs::remove(link_);
    }
    void point_link_at(const PtyPair& pty) {
        fs::remove(link_);
        fs::create_symlink(pty.slave_path(), link_);
    }
    fs::path link_;
};

// A far end that reads nothing: a paste far larger than the line and the
// send queue take. Alt-X behind it is answered (the old terminal waited
// 250 ms for each byte), and every byte is either sent or counted as lost.
TEST_F(TerminalDeviceTest, PasteIntoALineThatTakesNothingMoreKeepsAltXAnswered) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    point_link_at(pty);
    constexpr std::size_t Paste = 150000;  // more than a pseudo-terminal's buffers and the queue
    start_headless("{wait Input port programming string:?  }COM1:9600,N,8,1<Enter>{wait alt-E =ECHO}" +
                   std::string(Paste, 'p') + "{sleep 1}<Alt-X>");
    terminal_emulator(session);
    const std::string taken = pty.read_some(Paste, 2.0);
    ASSERT_GT(Paste - taken.size(), SendQueueBytes) << "the line took it all: no backlog to test";
    const std::string shown = screen_text_at(25, 1, 19);
    ASSERT_EQ(shown.substr(0, 8), "TX lost=");
    const unsigned long lost_on_screen = std::stoul(shown.substr(8));
    // Still queued when the terminal ended: lost when the port closes.
    serial_close(0);
    EXPECT_EQ(taken.size() + serial_send_dropped(0), Paste);
    EXPECT_GE(lost_on_screen + SendQueueBytes, Paste - taken.size());
}

// The device goes away (the far end closes) and a new one appears under the
// same name: the terminal says both and sends on the new one.
TEST_F(TerminalDeviceTest, DeviceThatGoesAwayAndComesBackIsUsedAgain) {
    auto first = std::make_unique<PtyPair>();
    PtyPair second;
    ASSERT_TRUE(first->ok() && second.ok());
    point_link_at(*first);
    // The far end: once the first byte arrives, the first device goes and
    // the second takes its name.
    std::atomic<bool> swapped{false};
    std::thread far_end([&] {
        if (first->read_some(1, 20.0) == "x") {
            point_link_at(second);
            first->close_master();
            swapped = true;
        }
    });
    start_headless("{wait Input port programming string:?  }COM1:9600,N,8,1<Enter>{wait alt-E =ECHO}"
                   "x{wait:120 went away}{wait:120 is back}y{sleep 1}<Alt-X>");
    terminal_emulator(session);
    far_end.join();
    ASSERT_TRUE(swapped);
    EXPECT_EQ(second.read_some(1, 5.0), "y");
}

}  // namespace
}  // namespace serial
