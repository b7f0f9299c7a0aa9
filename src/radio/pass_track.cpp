/*
 * Builds an orbit model of the satellite seen from the station at a clock second, searches for the
 * next pass from then, and samples its look angles and range rate from AOS to LOS. One model is
 * reused for every sample, and its time is set and its elements prepared before each propagation.
 */
#include "radio/pass_track.h"

#include <cmath>
#include <ctime>

#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/observer.h"
#include "orbit/pass_search.h"
#include "orbit/propagation.h"
#include "time/julian.h"

namespace radio {
namespace {

// Gives set_observer the UTC calendar year of the clock second.
double year_of(std::int64_t clock) {
    const std::time_t t = static_cast<std::time_t>(clock);
    std::tm fields{};
    gmtime_r(&t, &fields);
    return static_cast<double>(fields.tm_year) + 1900.0;
}

}  // namespace

orbit::Model station_model(const data::QthRecord& station, orbit::EngineChoice engine, const data::SatRecord& rec,
                           std::int64_t clock) {
    orbit::Model m(orbit::Station{station.latitude, station.longitude}, engine);
    orbit::set_observer(m, station.latitude, station.longitude, station.height, year_of(clock));
    m.time = timecal::julian_day_at(clock);
    orbit::set_attitude_vector(m, rec);
    orbit::prepare_elements(m, rec);
    orbit::propagate(m, orbit::Full, rec);
    return m;
}

PassSample sample_at(orbit::Model& m, const data::SatRecord& rec, std::int64_t clock) {
    m.time = timecal::julian_day_at(clock);
    m.step = 0.0;
    orbit::prepare_elements(m, rec);
    orbit::propagate(m, orbit::Full, rec);
    PassSample s;
    s.clock = clock;
    s.sky = {m.state.azimuth, m.state.elevation};
    orbit::doppler(m, 1, 0, "", 0);  // sets the range rate
    s.range_rate = m.state.range_rate;
    return s;
}

bool find_pass_track(const data::QthRecord& station, orbit::EngineChoice engine, const data::SatRecord& rec,
                     std::int64_t clock, int step, PassTrack& track) {
    track = PassTrack{};
    orbit::Model m = station_model(station, engine, rec, clock);
    // A mean motion within 0.01 of 1.0 returns false without a search.
    if (std::fabs(m.elements.mean_motion - 1.0) <= 0.01) return false;
    timecal::JulianDay now = m.time;
    orbit::PassPair pass{orbit::PassSearchFromNow, orbit::PassSearchFromNow};
    std::int64_t aos = 0, los = 0;
    const int status = orbit::next_pass(m, rec, now, pass, aos, los, clock, orbit::SearchControl{});
    // A failed search, or a LOS not after its AOS, returns false with the track left empty.
    if (status != orbit::PassFound || los <= aos) return false;
    track.aos_clock = aos;
    track.los_clock = los;
    // A step below 1 is raised to 1 so that the loop advances.
    if (step < 1) step = 1;
    for (std::int64_t t = aos; t < los; t += step) track.samples.push_back(sample_at(m, rec, t));
    // LOS is always the last sample: for AOS 1000, LOS 1012 and step 5, the samples are 1000,
    // 1005, 1010 and 1012.
    track.samples.push_back(sample_at(m, rec, los));
    return true;
}

}  // namespace radio
