#include "platform/frontend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/frontends/headless.h"
#include "platform/frontends/terminal.h"
#include "platform/idle.h"

#if defined(KORMELIN_HAVE_SDL) && __has_include("platform/frontends/window.h")
#include "platform/frontends/window.h"
#define KORMELIN_WINDOW_FRONTEND 1
#endif

namespace platform {
namespace {
Frontend* current = nullptr;
constexpr int IdleMilliseconds = 20;
}  // namespace

Frontend* frontend() { return current; }
void set_frontend(Frontend* f) { current = f; }

bool start_frontend(std::string& error) {
    const char* choice = std::getenv("KORMELIN_FRONTEND");
    std::string name = choice && *choice ? choice : (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) ? "terminal" : "headless");

    // The clock: real, possibly from a given start; headless time is virtual.
    std::int64_t start = 0;
    const char* clock = std::getenv("KORMELIN_CLOCK");
    bool has_start = clock && *clock;
    if (has_start && !parse_clock_setting(clock, start)) {
        error = std::string("KORMELIN_CLOCK must look like 2018-01-21T12:00:00Z, not ") + clock;
        return false;
    }

    if (name == "headless") {
        if (!has_start) start = clock_seconds();
        clock_use_virtual(start);
        current = make_headless_frontend(error);
    } else if (name == "terminal") {
        clock_use_real(start, has_start);
        current = make_terminal_frontend(error);
    } else if (name == "window") {
        clock_use_real(start, has_start);
#ifdef KORMELIN_WINDOW_FRONTEND
        current = make_window_frontend(error);
#else
        error = "this build has no SDL window front-end";
#endif
    } else {
        error = "KORMELIN_FRONTEND must be terminal, window or headless, not " + name;
    }
    return current != nullptr;
}

void stop_frontend() {
    if (current) current->shutdown();
}

void fatal_exit(int status, const char* message, bool to_stderr) {
    stop_frontend();
    std::fputs(message, to_stderr ? stderr : stdout);
    std::fflush(nullptr);
    std::exit(status);
}

void present() {
    if (current) current->present();
}

void idle() {
    if (!current) {
        usleep(IdleMilliseconds * 1000);
        return;
    }
    current->present();
    current->wait_input(IdleMilliseconds);
}

void pause_step() {
    if (!current) {
        usleep(IdleMilliseconds * 1000);
        return;
    }
    current->present();
    current->pass_time(IdleMilliseconds);
}

}  // namespace platform
