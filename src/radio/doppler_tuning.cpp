/*
 * Turns a range rate into Doppler-corrected downlink and uplink frequencies that include the
 * user's offset. update sends a frequency only once the interval has passed and the frequency has
 * moved by a step. dial_read folds a retune read back from the radio into that offset.
 */
#include "radio/doppler_tuning.h"

#include <cmath>

namespace radio {

DopplerTuning::DopplerTuning(const Transponder& transponder, const TuningSettings& settings)
    : transponder_(transponder), settings_(settings) {}

TuningFrequencies DopplerTuning::corrected(double range_rate) const {
    // At 7 km/s the shift is about 2.33e-5, so a 435 MHz downlink is received about 10.2 kHz
    // lower.
    const double shift = range_rate * SecondsPerKilometre;
    TuningFrequencies f;
    if (has_downlink()) f.downlink_hz = (transponder_.downlink_mhz * 1e6 + offset_hz_) * (1.0 - shift);
    if (has_uplink()) {
        // An inverting transponder moves the uplink against the offset.
        const double follow = transponder_.inverting ? -offset_hz_ : offset_hz_;
        f.uplink_hz = (transponder_.uplink_mhz * 1e6 + follow) * (1.0 + shift);
    }
    return f;
}

TuningCommand DopplerTuning::update(std::int64_t now_ms, double range_rate) {
    TuningCommand c;
    if (!has_downlink() || !std::isfinite(range_rate)) return c;
    if (sent_once_ && now_ms - last_ms_ < settings_.interval_ms) return c;
    c.frequencies = corrected(range_rate);
    // The first send carries both frequencies. last_ changes only for the one sent, so slow drift
    // builds up until it reaches the step.
    c.downlink = !sent_once_ || std::fabs(c.frequencies.downlink_hz - last_.downlink_hz) >= settings_.step_hz;
    c.uplink = has_uplink() &&
               (!sent_once_ || std::fabs(c.frequencies.uplink_hz - last_.uplink_hz) >= settings_.step_hz);
    if (!c.downlink && !c.uplink) return c;
    if (c.downlink) last_.downlink_hz = c.frequencies.downlink_hz;
    if (c.uplink) last_.uplink_hz = c.frequencies.uplink_hz;
    last_ms_ = now_ms;
    sent_once_ = true;
    return c;
}

bool DopplerTuning::dial_read(double read_hz, double sent_hz, double range_rate) {
    if (!std::isfinite(read_hz) || !std::isfinite(range_rate) || sent_hz <= 0.0) return false;
    const double turned = read_hz - sent_hz;
    if (!(std::fabs(turned) >= settings_.step_hz)) return false;
    // At the radio; the offset is kept at the satellite, so that the
    // correction applies to it too.
    offset_hz_ += turned / (1.0 - range_rate * SecondsPerKilometre);
    last_.downlink_hz = read_hz;
    return true;
}

}  // namespace radio
