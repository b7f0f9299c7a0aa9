// Chooses and starts the front-end named by KORMELIN_FRONTEND. Kept apart
// from the rest of the platform so that programs without a screen of their
// own (the batch tools) link no terminal or window library.
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/frontend.h"
#include "platform/frontends/headless.h"
#include "platform/frontends/terminal.h"

#if defined(KORMELIN_HAVE_SDL) && __has_include("platform/frontends/window.h")
#include "platform/frontends/window.h"
#define KORMELIN_WINDOW_FRONTEND 1
#endif

namespace platform {

bool start_frontend(std::string& error) {
    Frontend* made = nullptr;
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
        made = make_headless_frontend(error);
    } else if (name == "terminal") {
        clock_use_real(start, has_start);
        made = make_terminal_frontend(error);
    } else if (name == "window") {
        clock_use_real(start, has_start);
#ifdef KORMELIN_WINDOW_FRONTEND
        made = make_window_frontend(error);
#else
        error = "this build has no SDL window front-end";
#endif
    } else {
        error = "KORMELIN_FRONTEND must be terminal, window or headless, not " + name;
    }
    set_frontend(made);
    return made != nullptr;
}

}  // namespace platform
