/*
 * Talks to the rotor driver through platform::rotor_link and keeps the shared rotor state of
 * rotor.h: the link's last error text, the last refusal, the last angles sent and the table entry
 * being built. A table entry is built in CurrentRotorEntry by fill_rotor_time (only while
 * RotorTableOn), set_rotor_name and fill_rotor_position, then encoded and sent by rotor_add_entry.
 * point_rotor sends live angles only when radio::moved_enough finds they changed, and keeps them
 * as the last angles sent only once the driver has answered, so a lost link leaves the earlier
 * reference in place.
 */
#include "screen/rotor.h"

#include <algorithm>

#include <cmath>
#include <cstring>

#include "orbit/state.h"
#include "platform/rotor_link.h"
#include "radio/pass_follower.h"
#include "screen/default_model.h"

namespace reports {

std::int16_t rotor_interrupt_of(const data::QthRecord& qth) {
    int value = 0;
    // Digits are read from index 2 up to the first non-digit or the end of the field, e.g. a rotor
    // text "Y,12x" gives 12. Holding the value at 32767 inside the loop keeps a long run of digits
    // from overflowing the int and keeps the cast to int16 in range.
    for (std::size_t i = 2; i < sizeof qth.rotor && qth.rotor[i] >= '0' && qth.rotor[i] <= '9'; ++i) {
        value = value * 10 + (qth.rotor[i] - '0');
        if (value > 32767) value = 32767;
    }
    return static_cast<std::int16_t>(value);
}

bool station_has_rotor(const data::QthRecord& qth) { return qth.rotor[0] == 'Y' || qth.rotor[0] == 'y'; }

bool rotor_driver_present() {
    std::string error;
    // connect gives 0 when the driver answers; otherwise its error text is kept in
    // RotorLinkMessage.
    if (platform::rotor_link().connect(error) == 0) return true;
    RotorLinkMessage = error;
    return false;
}

int rotor_clear_table() {
    std::string error;
    if (platform::rotor_link().clear_table(error) == 0) return 0;
    RotorLinkMessage = error;
    return -1;
}

int rotor_add_entry() {
    const auto bytes = encode(CurrentRotorEntry);
    std::string error;
    const int rc = platform::rotor_link().add_entry(bytes.data(), error);
    // Only platform::RotorTableError records the link message; any other code is handed back as it
    // is.
    if (rc == platform::RotorTableError) RotorLinkMessage = error;
    return rc;
}

int rotor_point(int elevation, int azimuth) {
    std::string error;
    // Cleared first, so a refusal from an earlier call is not still shown after an accepted
    // position.
    RotorRefusal.clear();
    // The link takes azimuth first, while this function takes elevation first.
    const int rc = platform::rotor_link().point(azimuth, elevation, error);
    if (rc < 0) {
        RotorLinkMessage = error;
        return -1;
    }
    // A positive code means the rotator answered but refused the position; error then holds its
    // answer.
    if (rc > 0) RotorRefusal = error;
    // A position the rotator refuses is not a lost link.
    return 0;
}

void fill_rotor_time(timecal::JulianDay jd) {
    // The calendar fields are worked out only while the table is on.
    if (RotorTableOn) fill_rotor_time(timecal::text_fields(jd));
}

void fill_rotor_time(const timecal::CalendarFields& cal) {
    if (!RotorTableOn) return;
    RotorEntry& r = CurrentRotorEntry;
    r.year = static_cast<std::uint16_t>(cal.year);
    // month_index counts from 0, so adding 1 gives the 1-12 month the entry stores.
    r.month = static_cast<std::uint8_t>(cal.month_index + 1);
    r.day = static_cast<std::uint8_t>(cal.day);
    r.hour = static_cast<std::uint8_t>(cal.hour);
    r.minute = static_cast<std::uint8_t>(cal.minute);
    r.second = static_cast<std::uint8_t>(cal.second);
}

void set_rotor_name(const char* name, std::size_t size) {
    // Zeroed first so that a shorter name leaves nothing of the one before. Copying stops at size,
    // at a NUL or after 8 bytes, so a name of 8 or more characters fills the field with no
    // terminator.
    std::memset(CurrentRotorEntry.name, 0, sizeof CurrentRotorEntry.name);
    for (std::size_t i = 0; i < sizeof CurrentRotorEntry.name && i < size && name[i] != 0; ++i)
        CurrentRotorEntry.name[i] = name[i];
}

namespace {

// A value held within [low, high] before its cast; not a number gives 0.
double held(double value, double low, double high) { return std::isnan(value) ? 0.0 : std::clamp(value, low, high); }

}  // namespace

void fill_rotor_position(double elevation, double azimuth, double frequency_mhz, double mean_anomaly) {
    // Rounded to the nearest whole degree by adding 0.5 and flooring (12.5 gives 13, -0.4 gives
    // 0), then held in int16 range so the cast is defined.
    CurrentRotorEntry.elevation = static_cast<std::int16_t>(held(std::floor(elevation + 0.5), -32768.0, 32767.0));
    CurrentRotorEntry.azimuth = static_cast<std::int16_t>(held(std::floor(azimuth + 0.5), -32768.0, 32767.0));
    const double hz = frequency_mhz * 1000000.0;
    CurrentRotorEntry.frequency =
        (hz > 2147483647.0 || hz < -2147483648.0 || std::isnan(hz)) ? 0 : static_cast<std::int32_t>(hz);
    // Mean anomaly in radians is turned into 256 steps per revolution, so pi gives 128. Values
    // past one revolution or below zero are held at 255 or 0, not wrapped.
    const double phase = std::floor(mean_anomaly * 256.0 / 6.283185307179586);
    CurrentRotorEntry.phase = static_cast<std::uint8_t>(held(phase, 0.0, 255.0));
}

int point_rotor() { return point_rotor(screen::DefaultModel.state); }

int point_rotor(const orbit::SatStateRecord& state) {
    const double az = state.azimuth;
    const double el = state.elevation;
    // Angles that are not finite are skipped, and 0 is returned as if nothing had to be sent.
    if (!std::isfinite(az) || !std::isfinite(el)) return 0;
    if (!radio::moved_enough({LastRotorAzimuth, LastRotorElevation}, {az, el})) return 0;
    // Bounded before the casts; a rotator takes nothing near these anyway.
    const int elevation = el < 0.0 ? 0 : static_cast<int>(std::fmin(el, 1e6));
    // Azimuth is cut toward zero rather than rounded, so 123.9 goes out as 123.
    const int azimuth = static_cast<int>(std::clamp(az, -1e6, 1e6));
    if (rotor_point(elevation, azimuth) != 0) return -1;
    // Reached only when rotor_point gave 0, which includes a refused position, so later moves are
    // measured from that point.
    LastRotorAzimuth = az;
    LastRotorElevation = el;
    return 0;
}

// RotorRefusal is left as it is here; rotor_point clears it on its next call.
void reset_rotor_state() {
    RotorInterrupt = 0;
    LastRotorAzimuth = 0.0;
    LastRotorElevation = 0.0;
    RotorLinkMessage.clear();
    RotorTableOn = false;
    CurrentRotorEntry = {};
}

}  // namespace reports
