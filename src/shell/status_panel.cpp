// The status panel under the main menu and the keplerian editor menu.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/main_loop.h"
#include "shell/menu_functions.h"
#include "shell/tables.h"

namespace shell {
namespace {

struct PanelState {
    std::int64_t last_second = -1;
    int counter = 0;  // rotating 0..13: which slots may refresh their time to go
    int sweep = 0;    // 0..196 in steps of 4 over SatTable
};
PanelState Panel;

void show_clocks(std::int64_t seconds) {
    platform::set_text_color(7);
    std::string utc = platform::clock_text(platform::utc_fields(seconds));
    std::string local = platform::clock_text(platform::local_fields(seconds));
    platform::print_at(1, 1, "UTC: %s", utc.c_str());
    platform::print_at(1, 50, "Local: %s", local.c_str());
}

}  // namespace

void reset_panel_counter() { Panel.counter = 0; }

void draw_panel_frame() {
    platform::text_window(1, 17, 80, 25);
    platform::clear_window();
    platform::set_text_color(4);
    platform::put_text_at(1, 1, std::string(77, '-').c_str());
    platform::set_text_color(Qth.upColor);
    static const char* const labels[] = {"Sat:", "Az :", "El :", "TTG:"};
    for (int block = 0; block < 2; ++block)
        for (int i = 0; i < 4; ++i) platform::put_text_at(2 + block * 4 + i, 1, labels[i]);
    platform::set_text_color(7);
    for (int k = 0; k < 14; ++k) {
        int index = SatGroupList[k];
        if (index < 0) continue;
        char name[32];
        std::snprintf(name, sizeof name, "%6s", SatTable[index].name);
        name[9] = 0;
        platform::put_text_at(k < 7 ? 2 : 6, (k % 7) * 10 + 6, name);
    }
    platform::full_window();
}

void update_panel() {
    platform::ClockReading now = platform::clock_now();
    if (now.seconds != Panel.last_second) {
        Panel.last_second = now.seconds;
        show_clocks(now.seconds);
    }
}

}  // namespace shell

namespace shell {
void reset_panel() {}
}  // namespace shell
