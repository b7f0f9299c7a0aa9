#include "screen/report_start.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "orbit/element_check.h"
#include "orbit/sgp4_model.h"
#include "orbit/elements.h"
#include "orbit/observer.h"
#include "orbit/pass_search.h"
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

void set_observer_record(const char* name, std::size_t size, double latitude, double longitude, double height) {
    ObserverRecord = {};
    for (std::size_t i = 0; i + 1 < sizeof ObserverRecord.name && i < size && name[i] != 0; ++i)
        ObserverRecord.name[i] = name[i];
    ObserverRecord.latitude = latitude;
    ObserverRecord.longitude = longitude;
    ObserverRecord.height = height;
}

void refuse(const char* first, const char* second) {
    platform::full_window();
    platform::clear_screen();
    if (first != nullptr) platform::print("%s\n", first);
    platform::print("%s\n", second);
    wait_any_key();
}

}  // namespace

bool in_geostationary_band(const data::SatRecord& rec) { return rec.meanMotion > 0.99 && rec.meanMotion < 1.01; }

bool select_report_satellite(data::SatRecord& rec, bool check_mean_motion) {
    while (true) {
        screen::selection_menu(&rec, screen::SelectSatellite);
        if (screen::RunState == screen::RunStop) return false;
        if (rec.name[0] != 0 && !(check_mean_motion && in_geostationary_band(rec))) return true;
        if (check_mean_motion)
            refuse("Satellite's mean motion is invalid for this algorithm",
                   "Please choose a valid satellite, press key to try again");
        else
            refuse(nullptr, "Please choose a valid satellite, press key to try again");
    }
}

void observe_station() {
    const data::QthRecord& q = data::Qth;
    screen::set_observer(q.latitude, q.longitude, q.height);
    set_observer_record(q.call, sizeof q.call, q.latitude, q.longitude, q.height);
}

void observe_city(const data::CityRecord& city) {
    screen::set_observer(city.latitude, city.longitude, city.height);
    set_observer_record(city.name, sizeof city.name, city.latitude, city.longitude, city.height);
}

bool select_report_observer(data::SatRecord& rec) {
    while (true) {
        screen::selection_menu(&rec, screen::SelectCityForSat);
        if (screen::RunState == screen::RunStop) return false;
        if (screen::RunState == screen::RunOwnStation) {
            observe_station();
            screen::RunState = screen::RunGoing;
            return true;
        }
        // A city that is no place (a damaged record) is no choice.
        if (screen::WorkCity.name[0] != 0 &&
            data::position_usable(screen::WorkCity.latitude, screen::WorkCity.longitude, screen::WorkCity.height)) {
            observe_city(screen::WorkCity);
            // The name comes from the table slot, the position from the copy.
            const data::CityRecord& slot = data::CityTable[static_cast<std::size_t>(screen::CityIndex)];
            std::memset(ObserverRecord.name, 0, sizeof ObserverRecord.name);
            std::memcpy(ObserverRecord.name, slot.name, sizeof ObserverRecord.name - 1);
            return true;
        }
        refuse(nullptr, "Please choose a valid city, press key to try again");
    }
}

void set_reference_year(const char* epoch_text) {
    const std::size_t len = std::strlen(epoch_text);
    const double year = len > 5 ? data::decimal_value(epoch_text + 5, len - 5 < 4 ? len - 5 : 4) : 0.0;
    orbit::year_start_julian_day(screen::DefaultModel, year);
}

bool refuse_decayed(const orbit::Model& m) {
    if (!orbit::is_decayed(m)) return false;
    if (BatchMode) {
        report_problem("Satellite is decayed");
        return true;
    }
    platform::full_window();
    platform::clear_screen();
    platform::print("Satellite is decayed\n");
    platform::print("Algorithm will bomb, strike a key to continue\n");
    wait_any_key();
    return true;
}

namespace {
constexpr double PerigeeEarthRadius = 6378.166;  // km
}  // namespace

std::string epoch_reason(double t) {
    if (orbit::model_instant(t)) return "";
    char message[80];
    std::snprintf(message, sizeof message, "The epoch must lie in the years %d to %d", orbit::FirstModelYear,
                  orbit::LastModelYear);
    return message;
}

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
                      orbit::fault_text(engine_fault), orbit::fault_value(rec, engine_fault));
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
        if (orbit::is_decayed(m)) return "";
        if (perigee >= 0.0 && orbit::sgp4_fault(m) != orbit::PerigeeFault) return "";
        std::snprintf(message, sizeof message, "Satellite's orbit goes below the earth's surface: perigee %.0f km",
                      perigee);
    }
    return message;
}

bool refuse_unusable(const orbit::Model& m, const data::SatRecord& rec) {
    const std::string reason = unusable_reason(m, rec);
    if (reason.empty()) return false;
    const char* message = reason.c_str();
    if (BatchMode) {
        report_problem(message);
        return true;
    }
    platform::full_window();
    platform::clear_screen();
    platform::print("%s\n", message);
    platform::print("Strike a key to continue\n");
    wait_any_key();
    return true;
}

bool report_goes_on(const orbit::Model& m, const data::SatRecord& rec, double instant) {
    // Past the model years a batch run ends as at its other limits.
    if (BatchMode && !orbit::model_instant(m.time)) return batch_allows(m.time);
    return !refuse_unusable(m, rec) && !refuse_decayed(m) && batch_allows(instant);
}

bool crossing_usable(int status) {
    if (screen::RunState == screen::RunStop) return false;
    if (status == orbit::CrossingFound) return true;
    if (status == orbit::NeverRises) report_problem("This satellite never rises for this observer");
    else if (status == orbit::SearchLimitReached) report_problem("No horizon crossing found within the search limit");
    else return false;
    screen::RunState = screen::RunStop;
    return false;
}

}  // namespace reports
