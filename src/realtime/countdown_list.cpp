/*
 * Draws the countdown list from the pass windows that the multi-satellite display keeps for each
 * group slot, two members per row. Each entry shows no pass, a geostationary member, or the hours
 * to AOS or LOS measured from the displayed instant t.
 */
#include "realtime/countdown_list.h"

#include <cstdio>

#include "data/tables.h"
#include "platform/screen.h"
#include "screen/run_state.h"
#include "screen/screen_model.h"
#include "time/julian.h"

namespace realtime {
namespace {

constexpr double SecondsToHours = 0.0002777777778;

void write_time_to_go(double hours, const char* event, const char* name, int row, int col) {
    char text[16];
    timecal::format_sexagesimal(text, hours);
    platform::print_at(row, col, "%s to %s of %-10.16s", text + 1, event, name);
}

}  // namespace

void draw_countdown_list(const PassWindows& windows, std::int64_t t) {
    int row = CountdownRow;
    bool right = false;
    for (int k = 0; k < GroupSlots; ++k) {
        const int index = data::SatGroupList[static_cast<std::size_t>(k)];
        // Empty and out-of-range slots take no place, so the entries stay packed. Once RunState is
        // RunStop, nothing more is drawn.
        if (index < 0 || index >= data::SatSlots || screen::RunState == screen::RunStop) continue;
        const data::SatRecord& rec = data::SatTable[static_cast<std::size_t>(index)];
        if (data::is_empty(rec)) continue;
        const PassWindow& w = windows[static_cast<std::size_t>(k)];
        const int col = right ? 40 : 1;
        platform::set_text_color(7);
        if (w.never_rises) {
            platform::print_at(row, col, "   --- NO PASS ---  %-10.16s", rec.name);
        } else if (w.los < NeverSearched) {
            const double to_aos = static_cast<double>(t - w.aos_clock) * SecondsToHours;
            // The value is negative while AOS is still ahead: AOS 90 s ahead gives -90 x 1/3600 =
            // -0.025 h. Otherwise the pass has begun, and the time to LOS is shown.
            if (to_aos < 0.0) {
                write_time_to_go(to_aos, "AOS", rec.name, row, col);
            } else {
                platform::set_text_color(14);
                write_time_to_go(static_cast<double>(t - w.los_clock) * SecondsToHours, "LOS", rec.name, row, col);
                platform::set_text_color(7);
            }
        } else {
            platform::print_at(row, col, "     --- GEO ---    %-10.16s", rec.name);
        }
        // The left column is filled first, then the right one, and the row moves on after each
        // right entry.
        if (right) ++row;
        right = !right;
    }
}

}  // namespace realtime
