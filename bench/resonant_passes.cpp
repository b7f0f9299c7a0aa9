// Cost of a pass of a 12 h resonant set on the SGP4 engine as the time since
// its epoch grows: 30 days of passes from 100, 300, 1000 and 3000 days after
// the epoch, as the schedule finds them (MOLNIYA 1-49 has none left by 3000
// days: the model takes its perigee below the ground). Run it from the
// build's bench folder, where the fixture path it was built with leads. The engine is
// set up at the start outside the timing; the deep-space resonance
// integrator's steps per pass are counted. The time per pass should not
// grow with the days since the epoch.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "data/omm.h"
#include "orbit/elements.h"
#include "orbit/engine.h"
#include "orbit/observer.h"
#include "orbit/pass_search.h"
#include "orbit/propagation.h"
#include "../tests/support/fixture_sets.h"

namespace {

constexpr double Window = 30.0;  // days
constexpr double Minute = 1.0 / 1440.0;

void passes_after(benchmark::State& state, const char* name) {
    const data::SatRecord rec = testing_support::fixture_satellite(name, "all.tle");
    if (rec.name[0] == 0) {
        state.SkipWithError("satellite not in the fixture");
        return;
    }
    const std::vector<data::OmmRecord> companion;
    const double start = rec.epoch + static_cast<double>(state.range(0));
    std::uint64_t passes = 0, steps = 0, propagations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        orbit::Model m(orbit::Station{52.37, -4.89}, {orbit::Engine::Sgp4, &companion});
        orbit::set_observer(m, 52.37, -4.89, 0.0, 2018.0);
        m.time = start;
        m.step = 0.0;
        orbit::prepare_elements(m, rec);
        const std::uint64_t steps_before = m.sgp4.satellite.deep.steps_taken;
        state.ResumeTiming();
        double now = start;
        while (now < start + Window) {
            m.time = now;
            m.step = 0.0;
            orbit::prepare_elements(m, rec);
            orbit::propagate(m, orbit::Full, rec);
            double now_out = 0.0;
            std::int64_t aos_clock = 0, los_clock = 0;
            orbit::PassPair pass{orbit::PassSearchFromNow, 0.0};
            const int status =
                orbit::next_pass(m, rec, now_out, pass, aos_clock, los_clock, 0, orbit::SearchControl{});
            if (status != orbit::PassFound) break;
            ++passes;
            now = (pass.los > now ? pass.los : now) + Minute;
        }
        steps += m.sgp4.satellite.deep.steps_taken - steps_before;
        propagations += m.search.propagations;
    }
    const double per_pass = passes > 0 ? 1.0 / static_cast<double>(passes) : 0.0;
    state.counters["passes"] = static_cast<double>(passes) / static_cast<double>(state.iterations());
    state.counters["us_per_pass"] =
        benchmark::Counter(static_cast<double>(passes) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["steps_per_pass"] = static_cast<double>(steps) * per_pass;
    state.counters["propagations_per_pass"] = static_cast<double>(propagations) * per_pass;
}

}  // namespace

BENCHMARK_CAPTURE(passes_after, molniya_1_49, "MOLNIYA 1-49")
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(passes_after, molniya_3_41, "MOLNIYA 3-41")
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond);
