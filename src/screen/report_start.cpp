/*
 * Starts a report: picks the satellite and the observer through the selection menus, sets the
 * model's observer and the run's observer record, and turns away elements or orbits that give no
 * usable positions. A run with a screen shows the reason on the full screen and waits for a key;
 * any other run passes it to report_problem. unusable_reason tries its checks in a fixed order and
 * reports only the first that fails. report_goes_on and crossing_usable are called inside the
 * report loops to decide whether a run goes on, and crossing_usable also sets the run's state to
 * stop when a pass search fails in a known way.
 */
#include "screen/report_start.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "orbit/element_check.h"
#include "orbit/engine.h"
#include "orbit/sgp4_model.h"
#include "orbit/elements.h"
#include "orbit/observer.h"
#include "orbit/pass_search.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "screen/report_state.h"
#include "screen/run_state.h"
#include "screen/screen_model.h"
#include "screen/selection_menu.h"
#include "data/tables.h"
#include "time/julian.h"
#include "data/number_text.h"

namespace reports {
namespace {

// The record is zeroed first. The name is copied until its first NUL, until `size` characters or
// until one byte before the end of the field. A 20-byte name field therefore keeps at most 19
// characters and is always NUL terminated.
void set_observer_record(ReportRun& run, const char* name, std::size_t size, double latitude, double longitude,
                         double height) {
    data::CityRecord& r = run.observer;
    r = {};
    for (std::size_t i = 0; i + 1 < sizeof r.name && i < size && name[i] != 0; ++i) r.name[i] = name[i];
    r.latitude = latitude;
    r.longitude = longitude;
    r.height = height;
}

}  // namespace

// The caller loops back to its menu after the key, so the user gets another choice.
void refuse_choice(const char* reason, const char* request) {
    platform::full_window();
    platform::clear_screen();
    if (reason != nullptr) platform::print("%s\n", reason);
    platform::print("%s\n", request);
    wait_any_key();
}

// The band is open at both ends: a mean motion of 1.0 falls in it, while 0.99 and 1.01 do not.
bool in_geostationary_band(const data::SatRecord& rec) { return rec.meanMotion > 0.99 && rec.meanMotion < 1.01; }

// Returns false only when the menu leaves RunState at RunStop. An empty name, or a band satellite
// when the check is asked for, shows a refusal and repeats the menu.
bool select_report_satellite(data::SatRecord& rec, bool check_mean_motion) {
    while (true) {
        screen::selection_menu(&rec, screen::SelectSatellite);
        if (screen::RunState == screen::RunStop) return false;
        if (rec.name[0] != 0 && !(check_mean_motion && in_geostationary_band(rec))) return true;
        if (check_mean_motion)
            refuse_choice(MeanMotionInvalid, ChooseValidSatellite);
        else
            refuse_choice(nullptr, ChooseValidSatellite);
    }
}

// tm_year counts years from 1900, hence the addition.
double clock_year() {
    return static_cast<double>(platform::utc_fields(platform::clock_seconds()).tm_year) + 1900.0;
}

// The model's station is reloaded before set_observer uses it, and the run's observer record takes
// the station's call as its name.
void observe_station(ReportRun& run, orbit::Model& m, double year) {
    const data::QthRecord& q = data::Qth;
    m.station = screen::home_station();  // the station file may have changed since
    orbit::set_observer(m, q.latitude, q.longitude, q.height, year);
    set_observer_record(run, q.call, sizeof q.call, q.latitude, q.longitude, q.height);
}

void observe_city(ReportRun& run, orbit::Model& m, const data::CityRecord& city, double year) {
    m.station = screen::home_station();
    orbit::set_observer(m, city.latitude, city.longitude, city.height, year);
    set_observer_record(run, city.name, sizeof city.name, city.latitude, city.longitude, city.height);
}

// The menu reports its result through run.state. RunOwnStation means the home station was chosen,
// and the state is put back to RunGoing so that the report does not read it as a request.
bool select_report_observer(ReportRun& run, orbit::Model& m, data::SatRecord& rec) {
    while (true) {
        screen::selection_menu(&rec, screen::SelectCityForSat);
        if (run.state == screen::RunStop) return false;
        if (run.state == screen::RunOwnStation) {
            observe_station(run, m, clock_year());
            run.state = screen::RunGoing;
            return true;
        }
        // A city that is no place (a damaged record) is no choice.
        if (screen::WorkCity.name[0] != 0 &&
            data::position_usable(screen::WorkCity.latitude, screen::WorkCity.longitude, screen::WorkCity.height)) {
            observe_city(run, m, screen::WorkCity, clock_year());
            // The name comes from the table slot, the position from the copy.
            const data::CityRecord& slot = data::CityTable[static_cast<std::size_t>(screen::CityIndex)];
            // Replaces the name copied from WorkCity; the last byte stays zero, so the name is
            // terminated.
            std::memset(run.observer.name, 0, sizeof run.observer.name);
            std::memcpy(run.observer.name, slot.name, sizeof run.observer.name - 1);
            return true;
        }
        refuse_choice(nullptr, "Please choose a valid city, press key to try again");
    }
}

// Takes up to four characters from offset 5 of the epoch text as the year. Text of 9 characters
// gives 4 of them, text of 7 gives 2, and text of 5 or fewer gives year 0.
void set_reference_year(orbit::Model& m, const char* epoch_text) {
    const std::size_t len = std::strlen(epoch_text);
    const double year = len > 5 ? data::decimal_value(epoch_text + 5, len - 5 < 4 ? len - 5 : 4) : 0.0;
    orbit::year_start_julian_day(m, year);
}

// Returns true when the model reports decay, after showing or reporting the message; otherwise
// nothing is shown.
bool refuse_decayed(ReportRun& run, const orbit::Model& m) {
    if (!orbit::is_decayed(m)) return false;
    if (!run.screen.on) {
        report_problem(run, SatelliteDecayed);
        return true;
    }
    platform::full_window();
    platform::clear_screen();
    platform::print("%s\n", SatelliteDecayed);
    platform::print("Algorithm will bomb, strike a key to continue\n");
    wait_any_key();
    return true;
}

namespace {
constexpr double PerigeeEarthRadius = 6378.166;  // km
}  // namespace

// An empty result means the instant lies within the model's years; callers test for emptiness.
std::string epoch_reason(double t) {
    if (orbit::model_instant(t)) return "";
    char message[80];
    std::snprintf(message, sizeof message, "The epoch must lie in the years %d to %d", orbit::FirstModelYear,
                  orbit::LastModelYear);
    return message;
}

// The element check comes first, then the engine's faults. The engine's perigee fault is passed
// over there so that it reaches the final check and gets the kilometre message. Next come the
// epoch years, then the mean motion.
std::string unusable_reason(const orbit::Model& m, const data::SatRecord& rec) {
    char message[160];
    const int fault = orbit::element_fault(rec);
    if (fault != orbit::ElementsUsable) {
        std::snprintf(message, sizeof message, "Satellite's elements cannot be used: %s (%.8g)", orbit::fault_text(fault),
                      orbit::fault_value(rec, fault));
    } else if (const int engine_fault = orbit::sgp4_fault(m);
               engine_fault != orbit::ElementsUsable && engine_fault != orbit::PerigeeFault) {
        // The SGP4 engine's own faults, under the names the set's values have.
        std::snprintf(message, sizeof message, "Satellite's elements cannot be used: %s (%.8g)",
                      orbit::fault_text(engine_fault), orbit::sgp4_fault_value(m, rec, engine_fault));
    } else if (const std::string epoch = epoch_reason(m.time); !epoch.empty()) {
        return epoch;
    } else {
        // Drag can take the mean motion to zero or below far from the epoch.
        const double n = m.elements.mean_motion;
        if (!(n >= orbit::MinMeanMotion && std::isfinite(n))) {
            std::snprintf(message, sizeof message,
                          "Satellite's elements cannot be used at this epoch: mean motion %.8g", n);
            return message;
        }
        // An orbit through the earth (and not decayed, which has its own
        // message) gives no passes a report could show; its searches only
        // grind (found by fuzzing the batch reports).
        const double perigee = m.elements.semi_major_axis * (1.0 - rec.eccentricity) - PerigeeEarthRadius;
        // A decayed model returns no reason here, so that refuse_decayed gives its own message.
        if (orbit::is_decayed(m)) return "";
        if (perigee >= 0.0 && orbit::sgp4_fault(m) != orbit::PerigeeFault) return "";
        // Whole kilometres; a perigee just under the surface rounds to 0, not "-0".
        const double shown = std::round(perigee);
        std::snprintf(message, sizeof message, "Satellite's orbit goes below the earth's surface: perigee %.0f km",
                      shown == 0.0 ? 0.0 : shown);
    }
    return message;
}

bool refuse_unusable(ReportRun& run, const orbit::Model& m, const data::SatRecord& rec) {
    const std::string reason = unusable_reason(m, rec);
    if (reason.empty()) return false;
    const char* message = reason.c_str();
    if (!run.screen.on) {
        report_problem(run, message);
        return true;
    }
    platform::full_window();
    platform::clear_screen();
    platform::print("%s\n", message);
    platform::print("Strike a key to continue\n");
    wait_any_key();
    return true;
}

// Only engines that lose satellites are checked. The model is prepared at `t` with a zero step and
// tested against the shared screen run.
bool refuse_lost_satellite(orbit::Model& m, const data::SatRecord& rec, double t) {
    if (!orbit::engine_loses_satellites(m)) return false;
    m.time = t;
    m.step = 0.0;
    orbit::prepare_elements(m, rec);
    return refuse_unusable(ScreenRun, m, rec) || refuse_decayed(ScreenRun, m);
}

const char* lost_position_text(const orbit::Model& m) {
    return orbit::is_decayed(m) ? "--- DECAYED ---" : "--- NO POSITION FROM THESE ELEMENTS ---";
}

// A batch run past the model years gets no refusal message; batch_allows stops it as at any other
// limit. Otherwise the refusals come before the batch limits at `instant`.
bool report_goes_on(ReportRun& run, const orbit::Model& m, const data::SatRecord& rec, double instant) {
    // Past the model years a batch run ends as at its other limits.
    if (run.batch.on && !orbit::model_instant(m.time)) return batch_allows(run, m.time);
    return !refuse_unusable(run, m, rec) && !refuse_decayed(run, m) && batch_allows(run, instant);
}

// True only for a found crossing. Each of the three known failures is reported and stops the run;
// any other status gives false and leaves the state alone.
bool crossing_usable(ReportRun& run, const orbit::Model& m, int status) {
    if (run.stopped()) return false;
    if (status == orbit::CrossingFound) return true;
    if (status == orbit::NeverRises) report_problem(run, "This satellite never rises for this observer");
    // The SGP4 engine ends a search where the satellite decays.
    else if (status == orbit::SearchLimitReached && orbit::sgp4_decayed(m)) report_problem(run, SatelliteDecayed);
    else if (status == orbit::SearchLimitReached) report_problem(run, "No horizon crossing found within the search limit");
    else return false;
    run.state = screen::RunStop;
    return false;
}

}  // namespace reports
