/*
 * Copies a propagated model's look angles and observation results into a GroupLine and formats it
 * as one text line. For a member without a position, it formats a placeholder line instead.
 */
#include "realtime/group_line.h"

#include <cstdio>

#include "orbit/look_angles.h"
#include "orbit/propagator.h"

namespace realtime {

GroupLine evaluate_group_line(orbit::Model& m, const data::SatRecord& rec, char& mode_letter) {
    const orbit::Observation o = orbit::observe(m, rec, mode_letter);
    const orbit::SatStateRecord& s = m.state;
    GroupLine line{};
    line.azimuth = s.azimuth;
    line.elevation = s.elevation;
    line.longitude = o.subsat_longitude;
    line.latitude = o.subsat_latitude;
    line.range = s.range;
    line.phase = o.phase;
    line.mode = o.mode;
    line.squint = o.squint;
    line.eclipsed = static_cast<unsigned>(o.eclipsed);
    line.visible = orbit::visible(m) ? 'V' : ' ';
    line.doppler = o.doppler_shift;
    line.earth_size = o.earth_size;
    line.sse_angle = o.sse_angle;
    return line;
}

std::string format_group_line(const GroupLine& l, const char* name, std::size_t name_size) {
    // name_size serves as the precision, so a name that fills its whole array without a NUL is
    // still printed within bounds.
    const int n = static_cast<int>(name_size);
    char text[160];
    std::snprintf(text, sizeof text,
                  "%-15.*s%3.0lf/%3.0lf  %3.0lf/%3.0lf  %6.0lf/%3.0lf/%c %4.0lf/%1u/%c    %6.0lf%s  %3.0lf  %3.0lf", n,
                  name, l.azimuth, l.elevation, l.longitude, l.latitude, l.range, l.phase, l.mode, l.squint, l.eclipsed,
                  l.visible, l.doppler, "Hz", l.earth_size, l.sse_angle);
    return text;
}

std::string format_lost_line(const char* name, std::size_t name_size, const char* why) {
    constexpr int GroupLineWidth = 76;
    char text[160];
    // The reason takes 76 - 15 = 61 columns after the 15-column name and is blank-padded, so it
    // overwrites the previous line's text.
    std::snprintf(text, sizeof text, "%-15.*s%-*s", static_cast<int>(name_size), name, GroupLineWidth - 15, why);
    return text;
}

}  // namespace realtime
