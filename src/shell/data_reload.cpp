#include "shell/data_reload.h"

#include <string>

#include "data/tables.h"
#include "maps/map_files.h"
#include "maps/state.h"
#include "screen/report_frame.h"
#include "shell/main_loop.h"
#include "shell/menu_functions.h"
#include "shell/startup.h"
#include "shell/station_setup.h"

namespace shell {
namespace {

// A reload puts the group letters back to the station's: the panel's
// cached passes may belong to other satellites or another station now.
void forget_panel_passes(screen::Session& session) {
    clear_panel_pass_cache(session);
    reset_panel_counter(session);
}

}  // namespace

int reload_after_station_write(screen::Session& session) {
    load_data_files();
    data::build_group_lists();
    set_up_station();  // also programs the station's serial ports again
    prepare_group_cities();
    maps::MapOverlayDone = 0;
    release_map_buffers_for_station();
    if (allocate_map_buffers_for_station() != 0) return -1;
    forget_panel_passes(session);
    // A missing map file is said here; the program goes on, and the next
    // map display looks for the files again.
    std::string message;
    if (maps::load_map_images(message) != 0) reports::report_problem(maps::one_line(message).c_str());
    return 0;
}

void reload_after_city_write(screen::Session& session) {
    load_data_files();
    data::build_group_lists();
    prepare_group_cities();
    maps::MapOverlayDone = 0;
    forget_panel_passes(session);
}

}  // namespace shell
