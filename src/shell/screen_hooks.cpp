#include "shell/screen_hooks.h"

#include "realtime/log_serial.h"
#include "screen/shell_hooks.h"
#include "serial/serial_driver.h"
#include "serial/state.h"
#include "shell/data_reload.h"
#include "shell/main_loop.h"
#include "shell/menu_functions.h"
#include "shell/startup.h"
#include "shell/station_setup.h"

namespace shell {

void connect_screens() {
    screen::Shell.after_station_write = reload_after_station_write;
    screen::Shell.after_city_write = reload_after_city_write;
    screen::Shell.reload_data_files = load_data_files;
    screen::Shell.set_up_station = set_up_station;
    screen::Shell.draw_panel_frame = draw_panel_frame;
    screen::Shell.update_panel = update_panel;
    screen::Shell.panel_passes_changed = [] {
        clear_panel_pass_cache();
        reset_panel_counter();
    };
    // The terminal's local echo is the only echo the serial driver has.
    realtime::LogSerial = {[](int port) { return serial::serial_rx_ready(port) != 0; },
                           [](int port) { return serial::serial_getc(port); }, [] { serial::EchoFlag = 0; }};
}

}  // namespace shell
