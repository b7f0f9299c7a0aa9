#include "shell/screen_hooks.h"

#include <string>

#include "screen/engine_choice.h"
#include "serial/serial_driver.h"
#include "shell/data_reload.h"
#include "shell/main_loop.h"
#include "shell/menu_functions.h"
#include "shell/startup.h"
#include "shell/station_setup.h"

namespace shell {

void connect_screens(screen::Session& session) {
    screen::ShellHooks& hooks = session.Shell;
    hooks.after_station_write = reload_after_station_write;
    hooks.after_city_write = reload_after_city_write;
    hooks.reload_data_files = [](screen::Session&) {
        load_data_files();
        // An import wrote new sets and their companion rows: the SGP4 engine
        // takes B* from the file as it is now (a companion that can no
        // longer be read leaves every set at B* = 0, as start-up would say).
        std::string note, error;
        screen::start_engine(screen::run_engine().engine, note, error);
    };
    hooks.set_up_station = [](screen::Session&) { set_up_station(); };
    hooks.draw_panel_frame = [](screen::Session&) { draw_panel_frame(); };
    hooks.update_panel = update_panel;
    hooks.panel_passes_changed = [](screen::Session& s) {
        clear_panel_pass_cache(s);
        reset_panel_counter(s);
    };
    // The terminal's local echo is the only echo the serial driver has.
    session.realtime.LogSerial = {
        [](screen::Session&, int port) { return serial::serial_rx_ready(port) != 0; },
        [](screen::Session&, int port) { return serial::serial_getc(port); },
        [](screen::Session& s) { s.serial.EchoFlag = 0; },
        [](screen::Session&, int port, std::string& error) { return serial::serial_reopen(port, error); },
        [](screen::Session&, int port, std::string& message) { return serial::serial_port_lost(port, message); }};
}

}  // namespace shell
