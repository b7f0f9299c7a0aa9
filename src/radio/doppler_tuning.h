// Doppler tuning of a radio over a pass: the downlink the radio receives
// and the uplink it sends, corrected for the satellite's range rate, with
// the user's own tuning kept as an offset, sent only when a frequency moved
// by at least a step and not more often than a least interval.
#pragma once

#include <cstdint>

#include "radio/transponder.h"

namespace radio {

// Seconds per km of light: the classic Doppler reading's factor.
constexpr double SecondsPerKilometre = 3.335640972009222e-06;

struct TuningSettings {
    double step_hz = 10.0;             // least change that is sent
    std::int64_t interval_ms = 200;    // least time between two sends
};

struct TuningFrequencies {
    double downlink_hz = 0.0;
    double uplink_hz = 0.0;  // 0: no uplink
};

// What an update sends; nothing when both flags are false.
struct TuningCommand {
    bool downlink = false;
    bool uplink = false;
    TuningFrequencies frequencies;
};

class DopplerTuning {
public:
    DopplerTuning() = default;
    DopplerTuning(const Transponder& transponder, const TuningSettings& settings);

    // The radio's frequencies for this range rate (km/s, positive when the
    // satellite recedes), the offset included: the downlink received lower
    // while it recedes, the uplink sent higher so that the satellite hears
    // the nominal frequency.
    TuningFrequencies corrected(double range_rate) const;

    // The update at `now_ms` (milliseconds of the display clock).
    TuningCommand update(std::int64_t now_ms, double range_rate);

    // The downlink read back from the radio while `sent_hz` was the last one
    // sent: a difference of at least the step is the user's dial, kept as an
    // offset for the rest of the pass (the uplink follows it, the other way
    // when the transponder inverts). True when the offset changed.
    bool dial_read(double read_hz, double sent_hz, double range_rate);

    double offset_hz() const { return offset_hz_; }  // at the satellite
    bool has_downlink() const { return transponder_.downlink_mhz > 0.0; }
    bool has_uplink() const { return transponder_.uplink_mhz > 0.0; }
    const TuningFrequencies& last_sent() const { return last_; }

private:
    Transponder transponder_{};
    TuningSettings settings_{};
    double offset_hz_ = 0.0;
    bool sent_once_ = false;
    std::int64_t last_ms_ = 0;
    TuningFrequencies last_{};
};

}  // namespace radio
