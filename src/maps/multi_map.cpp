/*
 * Runs a group map display: every listed satellite of the group gets an exclusive-or cross on the
 * fixed world map, and the display visits each group position in turn. MultiMap keeps the
 * per-position state across visits: the last cross, to erase it, plus the model, the mode letter
 * and the old field texts. multi_satellite_map asks for an epoch, loads the map images unless the
 * overlay is already done, draws the screen and legend, and sets the observers. It then calls step
 * for each position until RunState is RunStop. step propagates the satellite, moves its cross,
 * writes its data and dwells, flashing the cross while keys are handled.
 */
#include "maps/multi_map.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "data/tables.h"
#include "maps/display_start.h"
#include "screen/default_model.h"
#include "screen/display_clock.h"
#include "maps/map_data_fields.h"
#include "maps/map_files.h"
#include "maps/projection.h"
#include "maps/state.h"
#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/observer.h"
#include "orbit/propagation.h"
#include "orbit/search_rules.h"
#include "orbit/state.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/report_frame.h"
#include "screen/report_start.h"
#include "screen/report_state.h"
#include "screen/run_state.h"
#include "screen/selection_menu.h"
#include "screen/session.h"

namespace maps {
namespace {

// Row value for a position with no cross on screen; draw_cross skips it, so the first visit has
// nothing to erase.
constexpr int NoCross = -9999;
constexpr int XorGrey = 0x87;       // colour 7 combined by exclusive or
constexpr int DwellSeconds = 3;     // a visit lasts until the clock is this far past its instant
constexpr int FlashOnHundredths = 80;   // the cross shows this long ...
constexpr int FlashOffHundredths = 20;  // ... and is away this long
constexpr int CgaMapTop = 10, CgaMapBottom = 160;
constexpr int EgaMapTop = 14, EgaMapBottom = 321;

// One model per group slot, each of the home station on the run's engine.
std::array<orbit::Model, data::GroupSize> home_models() {
    // The index pack expands to one home_model() call per element, so each slot gets its own model
    // from a separate call.
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<orbit::Model, data::GroupSize>{((void)I, screen::home_model())...};
    }(std::make_index_sequence<data::GroupSize>{});
}

// t follows the clock on every refresh, while shown is fixed at the start of a visit; dwell
// compares the two to end the visit.
struct MultiMap {
    std::int64_t time_offset = 0;
    std::int64_t t = 0;      // displayed instant
    std::int64_t shown = 0;  // instant of the satellite on view
    std::array<GroupCross, data::GroupSize> last{};
    GroupCross current{0, NoCross};
    std::array<orbit::Model, data::GroupSize> models = home_models();
    std::array<char, data::GroupSize> mode{};
    MapFieldTexts old{};
};

// Exclusive or, so drawing the same pixel twice restores it; every cross is erased by drawing it
// again.
void put_cross_pixel(int x, int y) { platform::bios_write_pixel(x, y, XorGrey); }

void draw_cross(const GroupCross& c) {
    if (c.row != NoCross) draw_group_cross(c.column, c.row);
}

// Waits until the clock reaches a point `hundredths` from now, or a key
// arrives; the key goes to the report key handler.
void wait_with_keys(int hundredths) {
    const platform::ClockReading now = platform::clock_now();
    // Hundredths past 99 carry into the seconds: at 12 s 50 plus 80, h is 130 and the target is 13
    // s 30.
    const int h = now.hundredths + hundredths;
    wait_for_update(now.seconds + h / 100, h % 100);
    if (platform::key_waiting()) reports::read_report_key();
}

// One flash of the current cross: away for a moment, then back; a key read
// in between ends the flashing, the cross stays on.
void flash_cross(const MultiMap& s) {
    // The first call takes the cross away and the second puts it back, so the cross is on again
    // when this returns.
    draw_cross(s.current);
    const platform::ClockReading now = platform::clock_now();
    const int h = now.hundredths + FlashOffHundredths;
    wait_for_update(now.seconds + h / 100, h % 100);
    draw_cross(s.current);
}

// The visit: about three seconds, the cross flashing, keys answered at once.
void dwell(MultiMap& s) {
    // With shown at 1000 the loop runs while t is below 1003, each pass being 80 hundredths with
    // the cross on and one flash; a subfunction key set by the key handler ends it early.
    while (s.shown + DwellSeconds > s.t && reports::ScreenRun.screen.subfunction_key == 0) {
        wait_with_keys(FlashOnHundredths);
        s.t = screen::displayed_instant(s.time_offset);
        // Leaves before the flash so the cross stays drawn.
        if (reports::ScreenRun.screen.subfunction_key != 0) break;
        flash_cross(s);
        if (platform::key_waiting()) reports::read_report_key();
        s.t = screen::displayed_instant(s.time_offset);
    }
}

// Space: the cross flashes until any key, which is taken away unread.
void pause_on_satellite(const MultiMap& s) {
    while (!platform::key_waiting()) {
        const platform::ClockReading now = platform::clock_now();
        const int h = now.hundredths + FlashOnHundredths;
        wait_for_update(now.seconds + h / 100, h % 100);
        if (platform::key_waiting()) break;
        flash_cross(s);
    }
    // A key that reads as 0 has a second code, which is read too so that it is not left waiting.
    if (platform::read_key() == 0) platform::read_key();
}

void show_satellite_text(MultiMap& s, const orbit::Model& m, const data::SatRecord& rec, int k, int warning) {
    MapValues v;
    v.phase = orbit::orbit_phase(m);
    v.mode = s.mode[static_cast<std::size_t>(k)];
    v.warning = warning;
    v.squint = orbit::squint_angle(m, rec);
    orbit::Model& doppler_model = s.models[static_cast<std::size_t>(k)];
    v.doppler = orbit::doppler(doppler_model, 1, v.mode, rec.freqText);
    // The whole orbits of the propagated state, truncated, plus the record's orbitRev.
    v.orbit_number = static_cast<double>(static_cast<std::int32_t>(std::trunc(m.state.whole_orbits)) + rec.orbitRev);
    v.mean_motion = m.elements.mean_motion;
    v.t = s.shown;
    v.has_pass_times = false;
    // One byte longer than rec.name and zeroed, so the copy is terminated even when the name fills
    // its field.
    char name[sizeof rec.name + 1] = {};
    std::memcpy(name, rec.name, sizeof rec.name);
    const bool lost = orbit::search::engine_lost(m);  // SGP4 has no position for it
    if (MapIsEga) {
        platform::set_graphics_text_position(1, 1);
        platform::output_graphics_text("                ");
        platform::set_graphics_text_position(1, 1);
        platform::output_graphics_text(name);
        if (lost) show_lost_data(reports::lost_position_text(m), s.old);
        else show_ega_data_line(m, v, false);
        return;
    }
    char field[32];
    // The trailing spaces make a shorter name cover a longer one left from the previous visit;
    // only the first 10 characters are written.
    std::snprintf(field, sizeof field, "%s         ", name);
    OldText stars{};
    // An old text of stars, so the written field starts at the first character that differs from a
    // star.
    std::memcpy(stars.data(), "**********", 10);
    cga_write_field(field, stars.data(), 10, 1, 2);
    v.warning = 0;
    if (lost) show_lost_data(reports::lost_position_text(m), s.old);
    else show_cga_data_fields(m, v, s.old, false);
}

// The visit of group position k; nothing at all for an unused position.
void step(MultiMap& s, int k) {
    const int slot = data::SatGroupList[static_cast<std::size_t>(k)];
    // Positions whose slot is out of range or whose record has no name are skipped without any
    // drawing or waiting.
    if (slot < 0 || slot >= data::SatSlots) return;
    const data::SatRecord& rec = data::SatTable[static_cast<std::size_t>(slot)];
    if (rec.name[0] == 0) return;
    // The satellite is computed for the instant it is shown at.
    s.t = screen::displayed_instant(s.time_offset);
    s.shown = s.t;
    orbit::Model& m = s.models[static_cast<std::size_t>(k)];
    // The model is set to the visit instant with no step before propagation; the attitude vector
    // is set only for records with stabType 0.
    m.time = screen::julian_day_of(s.t);
    m.step = 0.0;
    if (rec.stabType == 0) orbit::set_attitude_vector(m, rec);
    orbit::prepare_elements(m, rec);
    orbit::propagate(m, orbit::Full, rec);
    screen::DefaultModel.time = m.time;
    show_time_text(s.shown, s.old);
    orbit::satellite_subpoint(m);
    orbit::sun_and_eclipse(m, rec);
    GroupCross& last = s.last[static_cast<std::size_t>(k)];
    // Erases the cross of this position's previous visit, then draws the new one; current is the
    // one the flashing toggles.
    draw_cross(last);
    last = group_cross_position(m.state.subsat_latitude, m.state.subsat_longitude);
    s.current = last;
    draw_cross(last);
    int warning = 0;
    // Fills this position's mode letter and the warning used by show_satellite_text.
    orbit::mode_letter(m, orbit::orbit_phase(m), rec, s.mode[static_cast<std::size_t>(k)], warning);
    show_satellite_text(s, m, rec, k, warning);
    dwell(s);
    // Space pauses on this satellite; any other subfunction key only ends the visit, since the key
    // is cleared for the next step either way.
    if (reports::ScreenRun.screen.subfunction_key == ' ') {
        reports::ScreenRun.screen.subfunction_key = 0;
        pause_on_satellite(s);
    }
    reports::ScreenRun.screen.subfunction_key = 0;
}

// True only when some listed slot is in range and its record has a name.
bool group_has_satellite() {
    for (const std::int16_t slot : data::SatGroupList)
        if (slot >= 0 && slot < data::SatSlots && data::SatTable[static_cast<std::size_t>(slot)].name[0] != 0)
            return true;
    return false;
}

// Takes the first in-range slot even when its record has no name; the static empty record is
// returned when no slot is in range.
const data::SatRecord& first_group_satellite() {
    static const data::SatRecord none{};
    for (const std::int16_t slot : data::SatGroupList)
        if (slot >= 0 && slot < data::SatSlots) return data::SatTable[static_cast<std::size_t>(slot)];
    return none;
}

// An empty group has nothing to visit: say so and wait for a key.
void show_empty_group(MultiMap& s) {
    const char* text = "No satellite in this group";
    if (MapIsEga) {
        platform::set_graphics_text_position(1, 1);
        platform::output_graphics_text(text);
    } else {
        cga_write_field(text, s.old[NameField].data(), static_cast<int>(std::strlen(text)), 1, 2);
    }
    reports::wait_any_key();
}

}  // namespace

GroupCross group_cross_position(double latitude, double west_longitude) {
    if (MapIsEga) {
        const double v = 540.0 - west_longitude;
        // The factor is 1/360, so this takes v modulo 360: west 90 gives v 450, floor 1, xm 90.
        const double xm = v - 360.0 * std::floor(v * 0.002777777777777778);
        return {static_cast<int>(xm * projection::EgaWorldColumn),
                static_cast<int>((90.0 - latitude) * projection::EgaWorldRow) + projection::EgaWorldTop};
    }
    // The row compresses latitude by (|lat| + 110) / 100: latitude 0 gives row 75, +90 gives 0 and
    // -90 gives 151.
    const double xd = east_of_dateline(west_longitude);
    return {static_cast<int>(xd * 0.88888888),
            static_cast<int>((180.0 - latitude * (std::fabs(latitude) + 110.0) / 100.0) * 0.4194444)};
}

void draw_group_cross(int column, int row) {
    if (MapIsEga) {
        // The map's rows only: the text rows above and below are rewritten
        // while crosses stay on, and must not keep their pixels.
        for (int i = -EgaCrossArm; i <= EgaCrossArm; ++i)
            if (row + i >= EgaMapTop && row + i <= EgaMapBottom && column >= 0 && column < 640)
                put_cross_pixel(column, row + i);
        // The horizontal arm is drawn only when the centre row is on the map.
        if (row < EgaMapTop || row > EgaMapBottom) return;
        for (int i = 1; i <= EgaCrossArm; ++i) {
            if (column + i >= 0 && column + i < 640) put_cross_pixel(column + i, row);
            if (column - i >= 0 && column - i < 640) put_cross_pixel(column - i, row);
        }
        return;
    }
    for (int i = -CgaCrossArm; i <= CgaCrossArm; ++i) {
        // Adds 10 to the projected row to place it on the screen; the vertical arm stays inside
        // screen rows 10 to 160.
        const int y = row + i + 10;
        if (y >= CgaMapTop && y <= CgaMapBottom && column >= 0 && column < 320) put_cross_pixel(column, y);
    }
    const int y = row + 10;
    if (y < 0 || y >= 200) return;
    for (int i = 1; i <= CgaCrossArm; ++i) {
        // The horizontal arm skips column 0 and needs the centre row within the 200 screen rows.
        if (column + i >= 1 && column + i <= 319) put_cross_pixel(column + i, y);
        if (column - i >= 1 && column - i <= 319) put_cross_pixel(column - i, y);
    }
}

void multi_satellite_map(screen::Session& session) {
    MultiMap s;
    data::build_group_lists();
    screen::set_up_station(session);
    orbit::prepare_city_sites(data::GroupSites, data::CityGroupList);
    // No position has a cross yet, so the first visit of each erases nothing.
    for (GroupCross& c : s.last) c = {0, NoCross};
    s.mode.fill(' ');
    timecal::JulianDay epoch = 0.0;
    char epoch_text[20] = {};
    std::int16_t status = 1;
    reports::enter_epoch(epoch, epoch_text, status);
    // status starts at 1 and must come back 0, unless the run was stopped, for the display to go
    // on.
    if (screen::RunState == screen::RunStop || status != 0) return;
    s.time_offset = screen::offset_for_epoch(epoch);
    s.t = screen::displayed_instant(s.time_offset);
    screen::set_reference_year_of(s.t);
    screen::DefaultModel.time = screen::julian_day_of(s.t);
    std::string problem;
    // Once the overlay is burned in, the images are already loaded and are not read again.
    if (!MapOverlayDone && load_map_images(problem) != 0) {
        report_map_problem(problem);
        return;
    }
    show_map_screen();
    if (MapIsEga) platform::set_graphics_text_color(15);
    else cga_show_world(40);
    show_map_legend(s.old, first_group_satellite());
    screen::DefaultModel.attitude = {};
    screen::RunState = screen::RunGoing;
    screen::DefaultModel.search.direction = 1;
    reports::ScreenRun.screen.line = 1;
    reports::ScreenRun.screen.subfunction_key = 0;
    const std::tm year = platform::utc_fields(s.t);
    for (orbit::Model& m : s.models)
        orbit::set_observer(m, data::Qth.latitude, data::Qth.longitude, data::Qth.height,
                            static_cast<double>(year.tm_year) + 1900.0);
    screen::DefaultModel.station = screen::home_station();
    orbit::set_observer(screen::DefaultModel, data::Qth.latitude, data::Qth.longitude, data::Qth.height,
                        static_cast<double>(year.tm_year) + 1900.0);
    if (!group_has_satellite()) {
        show_empty_group(s);
        // GroupSize in SatIndex marks a display that stopped at no group position.
        screen::SatIndex = data::GroupSize;
        return;
    }
    while (screen::RunState != screen::RunStop) {
        for (int k = 0; k < data::GroupSize; ++k) {
            // SatIndex is set before RunStop is checked, so on a stop it holds the position about
            // to be visited.
            screen::SatIndex = static_cast<std::int16_t>(k);
            if (screen::RunState == screen::RunStop) return;
            step(s, k);
        }
        screen::SatIndex = data::GroupSize;
    }
}

void multi_map_menu_function(screen::Session& session) {
    multi_satellite_map(session);
    // Text mode is restored however the display ended, including after a map file problem.
    platform::set_video_mode(platform::video::Text);
    platform::clear_screen();
}

}  // namespace maps
