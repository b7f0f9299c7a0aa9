// next_pass over one year of passes of one satellite for one observer, as
// the status panel drives it (a new search once the clock has passed the
// LOS), with the rise predictor and in SlowMode.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "data/element_readers.h"
#include "orbit/elements.h"
#include "orbit/observer.h"
#include "orbit/pass_search.h"
#include "orbit/propagation.h"
#include "platform/clock.h"
#include "screen/run_state.h"
#include "data/tables.h"
#include "../tests/support/fixture_sets.h"

namespace {

constexpr double Now = 2458139.5;  // 2018-01-21 00:00 UTC
constexpr std::int64_t NowSeconds = 1516492800;
constexpr double Year = 365.0;
constexpr double Minute = 1.0 / 1440.0;

// A satellite that the fixture lacks comes back with an empty name, which one_year checks.
data::SatRecord satellite(const char* name) { return testing_support::fixture_satellite(name); }

void one_year(benchmark::State& state, const char* name, bool slow) {
    const data::SatRecord rec = satellite(name);
    if (rec.name[0] == 0) {
        state.SkipWithError("satellite not in the fixture");
        return;
    }
    orbit::Model m(orbit::Station{52.37, -4.89});
    orbit::SearchControl control;
    control.slow_mode = slow;
    orbit::set_observer(m, 52.37, -4.89, 0.0, 2018.0);

    std::uint64_t passes = 0;
    std::uint64_t propagations = 0;
    for (auto _ : state) {
        // The counter is cleared on each iteration, so after the loop it holds one year's
        // propagations.
        m.search.propagations = 0;
        // One PassPair is carried through the whole year and handed to every next_pass call.
        orbit::PassPair pass{orbit::PassSearchFromNow, 0.0};
        double now = Now;
        passes = 0;
        while (now < Now + Year) {
            // Each search starts from now with step zero, after the elements are prepared and the
            // satellite is propagated to now.
            m.time = now;
            m.step = 0.0;
            orbit::prepare_elements(m, rec);
            orbit::propagate(m, orbit::Full, rec);
            double now_out = 0.0;
            std::int64_t aos_clock = 0, los_clock = 0;
            const int status = orbit::next_pass(m, rec, now_out, pass, aos_clock, los_clock, NowSeconds, control);
            // Any status other than PassFound ends the year early, so passes then covers less than
            // a year.
            if (status != orbit::PassFound) break;
            ++passes;
            // The next search starts one minute after the later of LOS and now. If LOS is not
            // after now, now still advances by one minute, so the loop always moves forward.
            now = (pass.los > now ? pass.los : now) + Minute;
        }
        benchmark::DoNotOptimize(pass);
        propagations = m.search.propagations;
    }
    state.counters["passes"] = static_cast<double>(passes);
    // With no passes, the ratio is reported as zero rather than dividing by zero.
    state.counters["propagations_per_pass"] =
        passes > 0 ? static_cast<double>(propagations) / static_cast<double>(passes) : 0.0;
}

}  // namespace

BENCHMARK_CAPTURE(one_year, iss, "ISS (ZARYA)", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one_year, iss_slow, "ISS (ZARYA)", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one_year, molniya, "MOLNIYA 1-91", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one_year, molniya_slow, "MOLNIYA 1-91", true)->Unit(benchmark::kMillisecond);
