/*
 * Builds one grid page per UTC day, starting with the epoch's day, with a row for each satellite
 * of the current group. run_multisat_grid gives each listed satellite its own GridSatellite with
 * the observer placed, checks the epoch, and then repeats day_rows. day_rows tests every listed
 * member with member_usable each day and has grid_row draw the rows that pass. On screen each day
 * ends with a prompt; in batch mode the next day follows while batch_allows admits it. A member
 * found unusable is reported once and then skipped on every later day through its LeftOut flag.
 */
#include "reports/multisat_grid.h"

#include <array>
#include <cstring>
#include <string>

#include "data/tables.h"
#include "orbit/elements.h"
#include "platform/screen.h"
#include "reports/grid_cell.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "reports/report_model.h"
#include "screen/report_start.h"
#include "screen/report_state.h"
#include "screen/run_state.h"
#include "screen/selection_menu.h"

namespace reports {
namespace {

using screen::RunState;

constexpr int PromptColor = 7, RowColor = 2;
// The number of SatGroupList entries read, and of members kept.
constexpr int GroupSize = 14;

void data_window() { platform::text_window(1, DataTop, platform::ScreenCols, DataBottom); }

// Any key but a stop shows the next day.
void next_day_prompt() {
    platform::full_window();
    platform::set_text_color(PromptColor);
    platform::put_text_at(25, 30, "Q=RETURN,ENTER=CONTINUE");
    platform::set_text_color(RowColor);
    data_window();
    read_report_key();
}

// Members whose elements the model cannot compute with (at the day's
// start) are left out, each said once.
using LeftOut = std::array<bool, GroupSize>;

bool member_usable(GridSatellite& g, timecal::JulianDay day, bool& left_out) {
    // Once a member is left out, it is never checked again.
    if (left_out) return false;
    g.model.time = day;
    g.model.step = 0.0;
    // The elements are prepared at the day start, so the check judges them as they stand that day.
    orbit::prepare_elements(g.model, g.rec);
    std::string reason = unusable_reason(g.model, g.rec);
    if (reason.empty() && orbit::is_decayed(g.model)) reason = "Satellite is decayed";
    if (reason.empty()) return true;
    left_out = true;
    char name[17] = {};
    // 16 name bytes go into 17, so the name is terminated even when the field is full.
    std::memcpy(name, g.rec.name, 16);
    report_problem((std::string(name) + ": " + reason).c_str());
    return false;
}

// Every member's rows of one day; false when a key stopped the report.
bool day_rows(std::array<GridSatellite, GroupSize>& members, LeftOut& left_out, timecal::JulianDay day) {
    for (int i = 0; i < GroupSize; ++i) {
        const int slot = data::SatGroupList[static_cast<std::size_t>(i)];
        // Negative or out-of-range entries are empty places in the group.
        if (slot < 0 || slot >= data::SatSlots) continue;
        GridSatellite& g = members[static_cast<std::size_t>(i)];
        if (!member_usable(g, day, left_out[static_cast<std::size_t>(i)])) continue;
        char name[17] = {};
        std::memcpy(name, g.rec.name, 16);
        // The batch limit is tested before each row, so a limit can end a day part way through.
        if (!batch_allows(day)) return false;
        // prepare_always is true: each cell prepares the elements at its slot start.
        if (!grid_row(g, day, true, name)) return false;
        batch_count_line();
        ++ScreenLineCount;
    }
    return true;
}

}  // namespace

void run_multisat_grid(timecal::JulianDay epoch, const char* epoch_text) {
    RunState = screen::RunGoing;
    const double year = reference_year(epoch_text);
    // One model per member; each keeps its own mode letter from day to day.
    std::array<GridSatellite, GroupSize> members{};
    for (int i = 0; i < GroupSize; ++i) {
        const int slot = data::SatGroupList[static_cast<std::size_t>(i)];
        if (slot < 0 || slot >= data::SatSlots) continue;
        GridSatellite& g = members[static_cast<std::size_t>(i)];
        g.rec = data::SatTable[static_cast<std::size_t>(slot)];
        place_observer(g.model, g.rec, ObserverRecord, year);
    }
    timecal::JulianDay day = day_start_of(epoch);
    // The epoch is checked after the members are set up; a refused epoch is reported and nothing
    // is drawn.
    if (const std::string reason = epoch_reason(epoch); !reason.empty()) {
        report_problem(reason.c_str());
        return;
    }
    LeftOut left_out{};
    ScreenLineCount = 1;
    if (!BatchMode) {
        platform::clear_screen();
        data_window();
    }
    while (RunState != screen::RunStop) {
        if (ScreenLineCount == 1) new_screen_page_at("", day);
        if (!day_rows(members, left_out, day)) break;
        screen::SatIndex = GroupSize;
        if (BatchMode) {
            // In batch mode, pages go on while the next day's start passes the batch limit.
            if (!batch_allows(day + 1.0)) break;
        } else {
            // Marks the data window as full before the prompt.
            ScreenLineCount = DataBottom + 1;
            next_day_prompt();
            if (RunState == screen::RunStop) break;
        }
        ScreenLineCount = 1;
        day += 1.0;
    }
    platform::full_window();
    platform::set_text_color(PromptColor);
}

void multisat_grid() {
    RunState = screen::RunGoing;
    platform::clear_screen();
    char epoch_text[20] = {};
    std::int16_t status = 1;
    timecal::JulianDay epoch = screen::ModelTime;
    enter_epoch(epoch, epoch_text, status);
    if (status != 0 || RunState == screen::RunStop) return;
    RunState = screen::RunGoing;
    data::SatRecord none{};
    if (!select_report_observer(none)) {
        platform::full_window();
        platform::set_text_color(PromptColor);
        return;
    }
    run_multisat_grid(epoch, epoch_text);
}

}  // namespace reports
