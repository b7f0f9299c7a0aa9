// The reading of the data and map files at start-up.
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/tables.h"
#include "maps/map_files.h"
#include "platform/clock.h"
#include "platform/data_dirs.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/frontend.h"
#include "screen/program_services.h"
#include "shell/startup.h"
#include "time/calendar.h"

namespace shell {

// One line after the missing station file's message: how to begin in an
// empty directory.
std::string first_start_hint() {
    std::string hint =
        "To begin here: kormelin-data init --call CALL --lat 51.48N --lon 0.01W --height 45 (see man kormelin-data)";
    std::error_code ec;
    const std::string samples = platform::installed_data_dir();
    if (!samples.empty() && std::filesystem::exists(samples + "/qthfile", ec)) {
        hint += ", or copy qthfile, cityfile and kepfile from " + samples;
    }
    return hint + "\n";
}

std::string old_elements_note(double today) {
    int old = 0, sets = 0;
    double oldest = 0.0;
    for (const data::SatRecord& r : data::SatTable) {
        if (data::is_empty(r)) continue;
        ++sets;
        const double age = today - r.epoch;
        if (age <= OldElementDays) continue;
        ++old;
        if (age > oldest) oldest = age;
    }
    if (old == 0) return {};
    char note[240];
    std::snprintf(note, sizeof note,
                  "\r\nNote: %d of %d element sets are more than %.0f days old (the oldest %.0f days).\r\n"
                  "Their passes look believable but are wrong.\r\n"
                  "Fresh sets: kormelin-data update (see man kormelin-data)\r\n",
                  old, sets, OldElementDays, oldest);
    return note;
}

void note_old_elements() {
    // Only on today's date: a clock set for a past day (KORMELIN_CLOCK) is
    // asked for on purpose.
    const char* clock = std::getenv("KORMELIN_CLOCK");
    if (clock != nullptr && *clock != 0) return;
    const double today = timecal::julian_from_unix(static_cast<double>(platform::clock_seconds()));
    const std::string note = old_elements_note(today);
    if (note.empty()) return;
    // Until a key: a note that goes by itself is easy to miss.
    platform::put_text(note.c_str());
    platform::put_text("Strike a key to go on");
    if (platform::read_key() == 0) platform::read_key();
}

void load_map_files() {
    std::string message;
    if (maps::load_map_images(message) != 0) screen::show_error(5, message.c_str());
}

void load_data_files() {
    std::string message;
    const int failed = data::read_data_files(message);
    if (failed == 0) return;
    if (failed == 1) message += first_start_hint();
    // The station and city messages go to the error output, the satellite
    // message to the standard output.
    platform::fatal_exit(1, message.c_str(), failed != 3);
}

}  // namespace shell
