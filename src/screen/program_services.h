// What every screen uses of the running program: show_error, the Ctrl-C
// handling and the cursor shape saved at start-up.
#pragma once

namespace screen {

// Error reporting: 0 usage (exit 0), 5 fatal (exit 1), 9 port setting string
// (message, wait for a key, return).
void show_error(int kind, const char* text);

// Ctrl-C: the handler and what it does in the terminal emulator.
void install_ctrl_c_handler();
void restore_ctrl_c_handling();
// Where Ctrl-C goes while the running function passes it on: set by the
// terminal emulator to send one byte to its port. Global because the
// SIGINT handler has nothing else to reach it through.
struct CtrlCTarget {
    void (*send)(unsigned char byte, int port) = nullptr;
    int port = 0;
};
extern CtrlCTarget CtrlCPassOn;

// The cursor shape saved at start-up; editors show the cursor with it.
void save_cursor_shape();
void show_cursor();
void hide_cursor();

}  // namespace screen
