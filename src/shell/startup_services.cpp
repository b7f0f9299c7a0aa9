// The reading of the data and map files at start-up.
#include <filesystem>
#include <cstdio>
#include <string>

#include "data/tables.h"
#include "maps/map_files.h"
#include "platform/data_dirs.h"
#include "platform/frontend.h"
#include "screen/program_services.h"
#include "shell/startup.h"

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
