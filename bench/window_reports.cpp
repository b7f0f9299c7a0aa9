// One year of mutual windows of ISS for two observers about 930 km apart
// (London and Berlin), and one year of satellite grid rows, as
// kormelin-report runs them; lines per second as a counter.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "data/tables.h"
#include "platform/clock.h"
#include "reports/batch_windows.h"
#include "screen/run_state.h"
#include "../tests/support/fixture_sets.h"

namespace {

constexpr double Epoch = 2458140.0;  // 2018-01-21 12:00 UTC
constexpr std::int64_t NowSeconds = 1516536000;

// Points the clock, the run state and the global tables at one fixed setup: ISS in slot 0, one
// station, and London and Berlin as cities 0 and 1. Returns false when the fixture has no ISS.
bool use_tables() {
    platform::clock_use_virtual(NowSeconds);
    screen::reset_run_state();
    // Each table is cleared first, so only the entries set here exist during the run.
    data::SatTable = {};
    data::SatTable[0] = testing_support::fixture_satellite("ISS (ZARYA)");
    data::Qth = {};
    data::set_field(data::Qth.call, "G0KRM");
    data::Qth.latitude = 51.4769;
    data::Qth.height = 46.0;
    data::Qth.linesPerPage = 60;
    data::CityTable = {};
    data::set_field(data::CityTable[0].name, "London");
    data::CityTable[0].latitude = 51.5074;
    data::CityTable[0].longitude = 0.1278;
    data::set_field(data::CityTable[1].name, "Berlin");
    data::CityTable[1].latitude = 52.5200;
    data::CityTable[1].longitude = 346.5950;
    return data::SatTable[0].name[0] != 0;
}

void one_year(benchmark::State& state, reports::WindowReport report) {
    if (!use_tables()) {
        state.SkipWithError("satellite not in the fixture");
        return;
    }
    reports::WindowRequest request;
    request.report = report;
    request.sat_index = 0;
    request.city_index = 0;
    request.partner_index = 1;
    request.epoch = Epoch;
    request.days = 365.0;
    // lines adds up over every iteration: divided by the iteration count it gives lines per run,
    // and as a rate it gives lines per second.
    long lines = 0;
    for (auto _ : state) {
        // Each run writes into a new temporary file, which is closed at the end of the iteration.
        std::FILE* out = std::tmpfile();
        std::string error;
        // A failed report stops the benchmark, and the file is closed before returning.
        if (reports::run_window_report(request, out, error) != 0) {
            state.SkipWithError("the report failed");
            std::fclose(out);
            return;
        }
        // The output is read back from the start and its newline characters are counted, inside
        // the timed loop.
        std::rewind(out);
        int c = 0;
        while ((c = std::fgetc(out)) != EOF) lines += c == '\n';
        std::fclose(out);
    }
    state.counters["lines"] = benchmark::Counter(static_cast<double>(lines) / state.iterations());
    state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

void BM_MutualWindowsOneYear(benchmark::State& state) { one_year(state, reports::WindowReport::Mutual); }
void BM_GridRowsOneYear(benchmark::State& state) { one_year(state, reports::WindowReport::Grid); }

BENCHMARK(BM_MutualWindowsOneYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridRowsOneYear)->Unit(benchmark::kMillisecond);

}  // namespace
