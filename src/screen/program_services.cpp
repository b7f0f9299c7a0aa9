/*
 * Provides the program-wide services that every screen uses. A SIGINT handler forwards Ctrl-C
 * through the CtrlCPassOn hook while the running menu's traits say so. The cursor shape is
 * captured at start-up and restored for editors. show_error exits on usage and fatal errors and
 * waits for a key after a port-string error. Until save_cursor_shape runs, show_cursor uses the
 * defaults 6 and 7.
 */
#include "screen/program_services.h"

#include <csignal>
#include <string>

#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/menu_traits.h"
#include "screen/run_state.h"

namespace screen {
namespace {

constexpr const char* UsageText = "Usage kormelin -k [kepfile] -q [qthfile] -c [cityfile] -s [sat_name_file]\n";

// The cursor shape saved at start-up. Global: it belongs to the one
// terminal, which every screen shares.
struct CursorShape {
    int start = 6;
    int end = 7;
};
CursorShape SavedCursor;

void ctrl_c_handler(int) {
    // SIGINT is ignored while the handler runs, and the handler is installed again at the end,
    // since some platforms reset a signal to its default before calling the handler.
    std::signal(SIGINT, SIG_IGN);
    // The byte goes out only when the running menu passes Ctrl-C and a send function is set;
    // otherwise the key press is swallowed.
    if (running_menu().passes_ctrl_c && CtrlCPassOn.send) CtrlCPassOn.send(0x03, CtrlCPassOn.port);
    std::signal(SIGINT, ctrl_c_handler);
}

}  // namespace

CtrlCTarget CtrlCPassOn;

void install_ctrl_c_handler() { std::signal(SIGINT, ctrl_c_handler); }
void restore_ctrl_c_handling() { std::signal(SIGINT, SIG_DFL); }

void show_cursor() { platform::set_cursor_shape(SavedCursor.start, SavedCursor.end); }
void hide_cursor() { platform::set_cursor_shape(0x20, 0); }

void show_error(int kind, const char* text) {
    platform::clear_screen();
    switch (kind) {
        case 0:
            platform::fatal_exit(0, UsageText, false);
        case 5: {
            restore_ctrl_c_handling();
            std::string message = std::string(text) + "\n";
            platform::fatal_exit(1, message.c_str(), false);
        }
        case 9:
            platform::print("%s\n", text);
            platform::put_text("Error in entering com string. You may try again\n");
            platform::put_text(
                "Program string must be formatted as follows:\nCOM1:9600,N,8,1 for com1 at 9600 bps with no "
                "parity, 8 data,\nand 1 stop bit or COM2:2400,e,7,1 for com2 at 2400 bps with\neven parity, 7 "
                "data, 1 stop oddball ports and speeds are NOT\nsupported at this time\nStrike a key");
            // RunStop is set so that the running function stops once this returns.
            RunState = RunStop;
            // A first code of 0 marks an extended key, whose scan code is read as well so it does
            // not become the next key.
            if (platform::read_key() == 0) platform::read_key();
            platform::clear_screen();
            return;
        default:
            return;
    }
}

void save_cursor_shape() {
    SavedCursor.start = platform::cursor_shape_start();
    SavedCursor.end = platform::cursor_shape_end();
}

}  // namespace screen
