// Cost of the orbit core's hot operations, in ns per call.
#include <benchmark/benchmark.h>

#include <cstring>

#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/observer.h"
#include "orbit/propagation.h"
#include "orbit/state.h"
#include "data/records.h"
#include "time/julian.h"

namespace {

// UO-11 on 20 January 2018, seen from 52 N, 1 W.
data::SatRecord make_satellite() {
    // r{} zeroes every field that is not assigned below. The name must fit in r.name, because
    // strcpy does not check its length.
    data::SatRecord r{};
    std::strcpy(r.name, "UO-11");
    r.epoch = 2458139.20748358;
    r.inclination = 97.6694;
    r.raan = 63.0532;
    r.eccentricity = 0.0008022;
    r.argPerigee = 197.3881;
    r.meanAnomaly = 162.7059;
    r.meanMotion = 14.82974769;
    r.drag = 0.00000070;
    r.stabType = 1;
    return r;
}

// The model every benchmark runs on.
orbit::Model Bench{orbit::Station{52.0, 1.0}};

// Every benchmark first rebuilds the shared Bench here: a new Model, the observer's trigonometric
// terms and position copied from site_geometry, the year start, a time one day after the epoch,
// and elements prepared for that time.
void set_up(const data::SatRecord& rec) {
    Bench = orbit::Model(orbit::Station{52.0, 1.0});
    const orbit::SiteGeometry g = orbit::site_geometry(52.0, 1.0, 100.0, 0.00167644595, 0.9933054580840931);
    Bench.observer.sin_latitude = g.sin_latitude;
    Bench.observer.cos_latitude = g.cos_latitude;
    Bench.observer.neg_sin_longitude = g.neg_sin_longitude;
    Bench.observer.cos_longitude = g.cos_longitude;
    Bench.observer.location[0] = g.location.x;
    Bench.observer.location[1] = g.location.y;
    Bench.observer.location[2] = g.location.z;
    orbit::year_start_julian_day(Bench, 2018.0);
    Bench.time = rec.epoch + 1.0;
    orbit::prepare_elements(Bench, rec);
}

void BM_PrepareElements(benchmark::State& state) {
    const data::SatRecord rec = make_satellite();
    set_up(rec);
    for (auto _ : state) {
        orbit::prepare_elements(Bench, rec);
        benchmark::DoNotOptimize(Bench.elements);
    }
}
BENCHMARK(BM_PrepareElements);

// Steps of 20 s as the pass search takes them, so that every call solves
// Kepler's equation for a new mean anomaly.
void propagate_steps(benchmark::State& state, int mode) {
    const data::SatRecord rec = make_satellite();
    set_up(rec);
    // Bench.step is in days: 20 / 86400 is about 0.000231 days.
    Bench.step = 20.0 / 86400.0;
    for (auto _ : state) {
        orbit::propagate(Bench, mode, rec);
        benchmark::DoNotOptimize(Bench.state);
    }
}

// Full and Fast run the same 20 s steps, so the two timings differ only by the propagation mode.
void BM_PropagateFull(benchmark::State& state) { propagate_steps(state, orbit::Full); }
BENCHMARK(BM_PropagateFull);

void BM_PropagateFast(benchmark::State& state) { propagate_steps(state, orbit::Fast); }
BENCHMARK(BM_PropagateFast);

void BM_SunAndEclipse(benchmark::State& state) {
    const data::SatRecord rec = make_satellite();
    set_up(rec);
    // One full propagation before the loop gives sun_and_eclipse a satellite state to work from.
    // The timed loop calls only sun_and_eclipse.
    orbit::propagate(Bench, orbit::Full, rec);
    for (auto _ : state) {
        orbit::sun_and_eclipse(Bench, rec);
        benchmark::DoNotOptimize(Bench.state);
    }
}
BENCHMARK(BM_SunAndEclipse);

}  // namespace
