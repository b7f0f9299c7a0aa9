// What the platform needs from a front-end: present the screen, wait for
// input, and report when the program must stop.
#pragma once

#include <string>

namespace platform {

class Frontend {
public:
    virtual ~Frontend() = default;
    // Show the virtual screen if it changed.
    virtual void present() = 0;
    // Wait up to `milliseconds` for input, pushing keys into the queue.
    virtual void wait_input(int milliseconds) = 0;
    // A non-blocking look for input (called by key_waiting).
    virtual void poll_input() = 0;
    // The program is about to block in read_key with an empty queue.
    virtual void before_blocking_read() {}
    // Let up to `milliseconds` pass while the program waits for no key (a
    // pause, pacing); keys that arrive are queued.
    virtual void pass_time(int milliseconds) { wait_input(milliseconds); }
    // Restore the real terminal; safe to call twice.
    virtual void shutdown() = 0;
    // Graphics mode changed (-1 text, 5 CGA, 16 EGA).
    virtual void video_mode_changed(int /*mode*/) {}
};

// Chooses the front-end from KORMELIN_FRONTEND (terminal, window, headless)
// and installs it. Returns false with a message on failure.
bool start_frontend(std::string& error);
Frontend* frontend();
void set_frontend(Frontend* f);  // tests
void stop_frontend();

// What happens when the user closes the program's window: the program's
// start-up installs its shutdown here. Without one, the program ends.
void set_close_handler(void (*handler)());
[[noreturn]] void frontend_closed();

// Ends the program after restoring the terminal: the message goes to the
// chosen stream after the terminal is back to normal.
[[noreturn]] void fatal_exit(int status, const char* message, bool to_stderr);

}  // namespace platform
