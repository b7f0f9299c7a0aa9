/*
 * Turns the orbit code's step search into passes the pictures can draw. A PassFinder owns one
 * Model made for its source, and every call reuses and overwrites that model's time and state.
 * Only usable sets the observer and the attitude vector. find locates rise and set with
 * pass_by_steps and samples the elevation at about SamplesPerPass even steps. It refines the
 * highest sample by a golden-section search, then records azimuth, elevation and sunlight at rise,
 * culmination and set, and along the track when asked.
 */
#include "pictures/pass_samples.h"

#include <algorithm>
#include <cmath>

#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/observer.h"
#include "orbit/pass_search.h"
#include "orbit/propagation.h"
#include "orbit/step_search.h"
#include "time/julian.h"

namespace pictures {
namespace {

constexpr double SecondsPerDay = 86400.0;


// The highest point between a and b, by golden section: a pass's
// elevation has one peak between two neighbouring samples.
double peak_between(orbit::Model& m, const data::SatRecord& rec, double a, double b) {
    // g is the inverse golden ratio, about 0.618. c and d sit at 0.382 and 0.618 of [a, b], so
    // each round keeps one of them as an interior point and needs only one new elevation.
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double c = b - g * (b - a), d = a + g * (b - a);
    double fc = orbit::elevation_at(m, rec, c), fd = orbit::elevation_at(m, rec, d);
    // Stops when the bracket is shorter than a tenth of a second, which is 1/864000 day.
    while (b - a > 1.0 / SecondsPerDay / 10.0) {
        // With one peak in [a, b], a higher c means the peak is not past d, so b moves in to d.
        if (fc > fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - g * (b - a);
            fc = orbit::elevation_at(m, rec, c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + g * (b - a);
            fd = orbit::elevation_at(m, rec, d);
        }
    }
    return (a + b) / 2.0;
}

}  // namespace

PassFinder::PassFinder(const PassSource& source)
    : source_(source),
      model_(std::make_unique<orbit::Model>(orbit::Station{source.home.latitude, source.home.longitude}, source.engine)) {}

PassFinder::~PassFinder() = default;

bool PassFinder::usable(double time, std::string& error) {
    orbit::Model& m = *model_;
    const timecal::CalendarFields cal = timecal::text_fields(time);
    orbit::set_observer(m, source_.observer.latitude, source_.observer.longitude, source_.observer.height, cal.year);
    orbit::set_attitude_vector(m, source_.sat);
    m.time = time;
    m.step = 0.0;
    orbit::prepare_elements(m, source_.sat);
    // Checked before any propagation, so a decayed set is never propagated here.
    if (orbit::is_decayed(m)) {
        error = "the satellite has decayed by then";
        return false;
    }
    orbit::propagate(m, orbit::Full, source_.sat);
    // As the displays have it: a satellite of about a revolution a day stays where it is.
    if (std::fabs(m.elements.mean_motion - 1.0) <= 0.01) {
        error = "the satellite is geostationary: it has no passes";
        return false;
    }
    if (!orbit::rise_possible(m, source_.sat)) {
        error = "the satellite never rises there";
        return false;
    }
    return true;
}

SkySample PassFinder::sample_at(double time) {
    orbit::Model& m = *model_;
    m.time = time;
    m.step = 0.0;
    orbit::prepare_elements(m, source_.sat);
    orbit::propagate(m, orbit::Full, source_.sat);
    orbit::sun_and_eclipse(m, source_.sat);
    return {time, m.state.azimuth, m.state.elevation, m.state.eclipsed == 0};
}

bool PassFinder::find(double time, bool after, SkyPass& pass, bool track) {
    orbit::Model& m = *model_;
    pass = SkyPass{};
    orbit::PassPair found;
    // With after, SkipIt passes over a pass already in progress at time. Otherwise FromItsRise
    // lets its rise lie before time. The empty SearchControl is never stopped and sees no keys.
    const int status = orbit::pass_by_steps(m, source_.sat, time,
                                            after ? orbit::PassInProgress::SkipIt : orbit::PassInProgress::FromItsRise,
                                            orbit::SearchControl{}, found);
    // A pass whose rise and set coincide is refused too.
    if (status != orbit::CrossingFound || !(found.los > found.aos)) return false;
    const double span = found.los - found.aos;
    // Aims for about SamplesPerPass samples, in whole seconds and at least 1. A 720 s pass gives 3
    // s.
    pass.step_seconds = std::max(1.0, std::round(span * SecondsPerDay / SamplesPerPass));
    const double step = pass.step_seconds / SecondsPerDay;
    // The highest sample, then its peak between the samples beside it.
    double best_time = found.aos, best_elevation = -90.0;
    for (double t = found.aos; t < found.los; t += step) {
        const double e = orbit::elevation_at(m, source_.sat, t);
        if (e > best_elevation) {
            best_elevation = e;
            best_time = t;
        }
    }
    // The bracket is one step either side of the best sample, clipped to the pass.
    const double peak = peak_between(m, source_.sat, std::max(found.aos, best_time - step), std::min(found.los, best_time + step));
    pass.aos = sample_at(found.aos);
    pass.los = sample_at(found.los);
    pass.culmination = sample_at(peak);
    // If the refined peak comes out lower than the best sample, the sample itself is kept.
    if (pass.culmination.elevation < best_elevation) pass.culmination = sample_at(best_time);
    if (!track) return true;
    // The track runs from aos through every step before los, then los itself. The break keeps a
    // sample that rounding puts at or after los out of the track.
    const auto count = static_cast<long>(std::floor(span / step));
    for (long i = 0; i <= count; ++i) {
        const double t = found.aos + static_cast<double>(i) * step;
        if (t >= found.los) break;
        // The first sample reuses the aos already taken.
        pass.samples.push_back(i == 0 ? pass.aos : sample_at(t));
    }
    pass.samples.push_back(pass.los);
    return true;
}

bool PassFinder::pass_from(double time, bool after, SkyPass& pass) { return find(time, after, pass, true); }

bool PassFinder::pass_times_from(double time, bool after, SkyPass& pass) { return find(time, after, pass, false); }

}  // namespace pictures
