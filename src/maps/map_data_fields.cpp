/*
 * Turns a satellite model's state and each update's values into the text under the maps. On CGA,
 * each number is printed with its own format at a fixed place and passed to cga_write_field with
 * that field's old text, so only the characters that changed are redrawn. The MapFieldTexts array
 * belongs to the caller and must last from one update to the next. On EGA, one formatted line goes
 * to row 25, and the pass countdown and the clock go to row 1. show_lost_data puts dashes or a
 * reason in place of the numbers.
 */
#include "maps/map_data_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "maps/display_start.h"
#include "screen/display_clock.h"
#include "orbit/look_angles.h"
#include "orbit/state.h"
#include "platform/graphics.h"
#include "time/julian.h"

namespace maps {
namespace {

struct FieldPlace {
    MapField field;
    int row, column, width;
    const char* format;
};

// Each number in its own width, as the fields of the block are laid out.
void write_number(MapFieldTexts& old, const FieldPlace& f, double value) {
    // cga_write_field writes only f.width characters, so a value wider than its format is cut. For
    // example, 12345.6 printed with "%5.1lf" shows as "12345".
    char text[48];
    std::snprintf(text, sizeof text, f.format, value);
    cga_write_field(text, old[f.field].data(), f.width, f.row, f.column);
}

// The CGA block's numbers, in the order show_cga_data_fields gives them.
constexpr FieldPlace CgaDataPlaces[] = {
    {AzimuthField, 22, 8, 5, "%5.1lf"},   {ElevationField, 23, 8, 5, "%5.1lf"}, {RangeField, 22, 22, 5, "%5.0lf"},
    {HeightField, 23, 22, 5, "%5.0lf"},   {LatitudeField, 22, 35, 5, "%5.1lf"}, {LongitudeField, 23, 35, 5, "%5.1lf"},
    {PhaseField, 24, 8, 5, "%5.1lf"},     {OrbitField, 25, 8, 5, "%5.0lf"},     {SquintField, 24, 22, 5, "%5.0lf"},
    {SunAngleField, 25, 22, 5, "%5.0lf"}, {DopplerField, 24, 34, 6, "%6.0lf"},
};

double hours_since(std::int64_t t, std::int64_t clock) {
    // The factor is 1/3600, which turns seconds into hours. The result is negative while clock is
    // still ahead of t; 90 s before AOS gives -0.025.
    return (static_cast<double>(t) - static_cast<double>(clock)) * 0.0002777777778;
}

// The six digits of a countdown, sign and colons dropped: hhmmss.
void countdown_digits(double hours, char (&digits)[7]) {
    char text[16];
    timecal::format_sexagesimal(text, hours);
    const int at[6] = {1, 2, 4, 5, 7, 8};
    for (int i = 0; i < 6; ++i) digits[i] = text[at[i]];
    digits[6] = 0;
}

void cga_pass_field(const MapValues& v, MapFieldTexts& old) {
    char text[24];
    // A mean motion above 1.1 rev/day counts as not geostationary. no_pass is tested before the
    // countdown branch.
    if (v.mean_motion > 1.1 && v.has_pass_times && v.pass.no_pass) {
        std::snprintf(text, sizeof text, "- NO PASS -");
    } else if (v.mean_motion > 1.1 && v.has_pass_times) {
        char digits[7];
        // Before AOS the countdown runs to AOS, and after it to LOS.
        const bool before_aos = static_cast<double>(v.pass.aos_clock) > static_cast<double>(v.t);
        countdown_digits(hours_since(v.t, before_aos ? v.pass.aos_clock : v.pass.los_clock), digits);
        std::snprintf(text, sizeof text, "%s  %s", before_aos ? "AOS" : "LOS", digits);
    } else if (v.mean_motion > 1.1) {
        // Eleven blanks clear the pass field on the multi map.
        std::snprintf(text, sizeof text, "%11s", "");  // the multi map keeps no pass times
    } else {
        std::snprintf(text, sizeof text, "--- GEO ---");
    }
    cga_write_field(text, old[PassField].data(), 11, 25, 29);
}

}  // namespace

double height_over_surface(const orbit::Model& m) {
    // At the equator the bracket is 1, so 6378.166 km is subtracted. At a pole cos(2phi) - 1 is
    // -2, so about 6356.78 km is subtracted.
    const double phi = m.state.subsat_latitude / 57.29577951308232;
    return m.state.radius - 6378.166 * (1.0 + 0.00167644595 * (std::cos(2.0 * phi) - 1.0));
}

void show_cga_data_fields(const orbit::Model& m, const MapValues& v, MapFieldTexts& old, bool single) {
    const orbit::SatStateRecord& SatState = m.state;
    const auto& places = CgaDataPlaces;
    // These values must stay in the order of CgaDataPlaces, because the loop below pairs them by
    // index. Only the squint and sun-angle slots differ between the single and multi maps.
    const double values[] = {
        SatState.azimuth,
        SatState.elevation,
        SatState.range,
        height_over_surface(m),
        SatState.subsat_latitude,
        SatState.subsat_longitude,
        v.phase,
        v.orbit_number,
        single ? v.squint : SatState.sse_angle,
        single ? SatState.sse_angle - SatState.earth_size : SatState.earth_size,
        v.doppler,
    };
    for (std::size_t i = 0; i < std::size(places); ++i) write_number(old, places[i], values[i]);
    const char mode[2] = {v.mode, 0};
    cga_write_field(mode, old[ModeField].data(), 1, 1, 18);
    if (single && v.warning > 0) {
        // Again in normal video: the letter stands out while a change is near.
        platform::set_graphics_text_position(1, 18);
        platform::teletype(static_cast<unsigned char>(v.mode), 7);
    }
    cga_pass_field(v, old);
}

void show_ega_data_line(const orbit::Model& m, const MapValues& v, bool single) {
    const orbit::SatStateRecord& SatState = m.state;
    // The single map rounds half up itself, so 12.5 becomes 13 before "%3.0lf" prints it. The
    // multi map leaves rounding to printf.
    auto rounded = [single](double x) { return single ? std::floor(x + 0.5) : x; };
    const double phase = single ? std::max(v.phase - 0.5, 0.0) : v.phase;
    char line[160];
    std::snprintf(line, sizeof line,
                  " %3.0lf/%3.0lf    %3.0lf/%3.0lf    %5.0lf/%5.0lf/%3.0lf/%c  %4.0lf/%1u/%c %7.0lf%s  %3.0lf  %3.0lf %6ld",
                  rounded(SatState.azimuth), rounded(SatState.elevation), rounded(SatState.subsat_longitude),
                  rounded(SatState.subsat_latitude), height_over_surface(m), SatState.range, phase, v.mode, v.squint,
                  static_cast<unsigned>(SatState.eclipsed), orbit::visible(m) ? 'V' : ' ', v.doppler, "Hz",
                  SatState.earth_size, SatState.sse_angle,
                  static_cast<long>(static_cast<std::int32_t>(std::clamp(v.orbit_number, -2147483648.0, 2147483647.0))));
    platform::set_graphics_text_position(25, 1);
    platform::output_graphics_text(line);
    if (v.warning == 0) return;
    // Warning 2 on the single map shows the mode letter in colour 12, and any other warning in 14.
    // Colour 15 is restored for the text that follows.
    platform::set_graphics_text_color(single && v.warning == 2 ? 12 : 14);
    const char mode[2] = {v.mode, 0};
    platform::set_graphics_text_position(25, 40);
    platform::output_graphics_text(mode);
    platform::set_graphics_text_color(15);
}

void show_lost_data(const char* why, MapFieldTexts& old) {
    if (MapIsEga) {
        char line[160];
        // The reason is padded to 76 columns so it covers the whole previous data line.
        std::snprintf(line, sizeof line, " %-76s", why);  // as wide as the data line
        platform::set_graphics_text_position(25, 1);
        platform::output_graphics_text(line);
        return;
    }
    // The dashes are cut to each field's width of 5 or 6, and the mode letter is blanked. The pass
    // and time fields are not touched.
    for (const FieldPlace& f : CgaDataPlaces) cga_write_field("------", old[f.field].data(), f.width, f.row, f.column);
    cga_write_field(" ", old[ModeField].data(), 1, 1, 18);
}

void show_ega_pass_text(const MapValues& v) {
    char text[32];
    // Here a satellite counts as geostationary when its mean motion is within 0.01 of 1.0 rev/day.
    if (std::fabs(v.mean_motion - 1.0) < 0.01) {
        std::snprintf(text, sizeof text, "---GEO---    ");
    } else if (v.pass.no_pass) {
        std::snprintf(text, sizeof text, "- NO PASS -  ");
    } else {
        const bool before_aos = static_cast<double>(v.pass.aos_clock) > static_cast<double>(v.t);
        char hms[16];
        timecal::format_sexagesimal(hms, hours_since(v.t, before_aos ? v.pass.aos_clock : v.pass.los_clock));
        // hms + 1 skips the first character of the sexagesimal text, the one countdown_digits
        // calls the sign.
        std::snprintf(text, sizeof text, "%s: %s", before_aos ? "AOS" : "LOS", hms + 1);
    }
    platform::set_graphics_text_position(1, 40);
    platform::output_graphics_text(text);
}

void show_time_text(std::int64_t t, MapFieldTexts& old) {
    char text[32];
    screen::instant_text(t, text);
    if (MapIsEga) {
        // On EGA the time text is cut to 24 characters.
        text[24] = 0;
        platform::set_graphics_text_position(1, 56);
        platform::output_graphics_text(text);
        return;
    }
    char field[40];
    // Four characters from offset 20, then fifteen from offset 4, fill the 20-character CGA time
    // field.
    std::snprintf(field, sizeof field, "%-4.4s %-15.15s", text + 20, text + 4);
    cga_write_field(field, old[TimeField].data(), 20, 1, 21);
}

}  // namespace maps
