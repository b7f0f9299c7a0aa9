/*
 * Resets the shared program state to the sample data, runs a display function against the headless
 * front-end on a virtual clock, and gives tests ways to check what it showed. load_sample_tables
 * must come before run_display, because the display reads the tables, group lists and station it
 * builds. instant_at reads an instant back off the screen, and station_model repeats the orbit
 * calls a display makes for that instant, so a test can compare the two.
 */
#include "display_session.h"

#include <gtest/gtest.h>

#include <cstring>

#include "orbit/elements.h"
#include "orbit/observer.h"
#include "orbit/propagation.h"
#include "platform/clock.h"
#include "realtime/data_log.h"
#include "realtime/state.h"
#include "screen/default_model.h"
#include "screen/report_start.h"
#include "screen/rotor.h"
#include "screen/report_state.h"
#include "shell/menu_functions.h"
#include "screen/run_state.h"
#include "screen/selection_menu.h"
#include "shell/station_setup.h"
#include "time/julian.h"

namespace testing_support {

// The displays here run on one session, as in the program; its data log
// reads no port unless a test connects one.
screen::Session& session() {
    // A function-local static: one Session for the whole test binary, built on first use. Tests
    // reset it through reset_realtime_state rather than building a new one.
    static screen::Session s;
    return s;
}

void load_sample_tables() {
    // Every module's state is reset before the files are read, so that nothing a previous test
    // left behind (SatIndex, run state, rotor state) reaches the next one.
    data::reset_tables();
    screen::reset_default_model();
    reports::reset_report_state();
    reports::reset_rotor_state();
    realtime::reset_realtime_state(session());
    screen::reset_run_state();
    screen::SatIndex = 0;
    // The sample kepfile, qthfile and cityfile are read from the run/ directory under the build
    // directory.
    const std::string run = std::string(KORMELIN_BINARY_DIR) + "/run/";
    data::set_field(data::SatFileName, (run + "kepfile").c_str());
    data::set_field(data::QthFileName, (run + "qthfile").c_str());
    data::set_field(data::CityFileName, (run + "cityfile").c_str());
    std::string message;
    // A fatal assertion returns from this helper only. On a read failure the group lists and
    // station are not set up, and the calling test goes on with them unset.
    ASSERT_EQ(data::read_data_files(message), 0) << message;
    data::build_group_lists();
    shell::set_up_station();
    shell::prepare_group_cities();
}

void run_display(void (*display)(screen::Session&), int menu_code, const std::string& script, std::int64_t start) {
    start_headless(script);
    platform::clock_use_virtual(start);
    // Set as the main loop would set it before calling a display.
    screen::MenuCode = static_cast<std::int16_t>(menu_code);
    shell::reset_function_state();
    shell::observe_from_station();
    display(session());
}

int satellite_slot(const char* name) {
    for (int i = 0; i < data::SatSlots; ++i)
        if (std::strncmp(data::SatTable[static_cast<std::size_t>(i)].name, name, 16) == 0) return i;
    return -1;
}

std::int64_t instant_at(int row, int col) {
    // 24 characters is the length of the form "Sun Jan 21 19:05:00 2018". If the text does not
    // parse, the test fails and 0 is returned.
    const std::string text = screen_text_at(row, col, 24);
    std::tm fields{};
    if (strptime(text.c_str(), "%a %b %d %H:%M:%S %Y", &fields) == nullptr) {
        ADD_FAILURE() << "no instant at (" << row << ", " << col << "): [" << text << "]";
        return 0;
    }
    // timegm reads the fields as UTC.
    return timegm(&fields);
}

orbit::Model station_model(const data::SatRecord& rec, std::int64_t seconds) {
    orbit::Model m = screen::home_model();
    const data::QthRecord& q = data::Qth;
    // tm_year counts from 1900.
    const double year = static_cast<double>(platform::utc_fields(seconds).tm_year) + 1900.0;
    orbit::set_observer(m, q.latitude, q.longitude, q.height, year);
    m.time = timecal::julian_day_at(seconds);
    orbit::set_attitude_vector(m, rec);
    orbit::prepare_elements(m, rec);
    orbit::propagate(m, orbit::Full, rec);
    return m;
}

}  // namespace testing_support
