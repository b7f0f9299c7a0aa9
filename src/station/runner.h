// The unattended station: one event loop that works the plan's passes one
// after another (the rotator pre-positioned, on its route, parked; the
// radio tuned with Doppler; the hooks run), keeps the journal, serves the
// status feed, and answers signals: SIGTERM and SIGINT park the rotator and
// end with 0, SIGHUP reads the configuration and element sets again. The
// plan is made again when the kepfile changes and twice a day. It runs on
// the real clock, or on a simulated one that starts at an instant and runs
// `rate` times as fast; everything else is the same.
#pragma once

#include <cstdint>
#include <string>

#include "orbit/engine.h"

namespace station {

struct RunOptions {
    std::string config;
    orbit::Engine engine{};  // unless the configuration names one
    bool simulated = false;
    std::int64_t start = 0;  // simulated: the first instant
    double rate = 1.0;       // simulated: seconds of the clock per real second
    std::int64_t until = -1; // end at this instant (none when negative)
};

// The exit status: 0 after a signal or `until`, 1 when it cannot start
// (the reason on standard error).
int run_station(const RunOptions& options);

// The station's clock: real, or simulated from a start at a rate.
class StationClock {
public:
    StationClock(bool simulated, std::int64_t start, double rate);
    double now() const;  // seconds since 1970, UTC
    // Real seconds until the clock reads `at` (0 when it is past).
    double real_seconds_until(double at) const;
    double rate() const { return rate_; }

private:
    bool simulated_;
    double start_, rate_, origin_;
};

double monotonic_seconds();

}  // namespace station
