/*
 * Draws one pass's polar sky plot with cairo on a SkyPlotWidth by SkyPlotHeight page, and every
 * position goes through project() with the fixed SkyPlotFrame. draw_sky_plot paints in layers, so
 * later layers lie on top: white page, horizon-mask ground, grid, titles, light bands, track, the
 * optional rotator route, time ticks, the three marks and their labels, then the figures and
 * legend below the circle. The helpers share only the cairo context. Each sets its own colour and
 * line width before drawing, and mask_area, light_bands and route_line put the fill rule, line cap
 * and dash back afterwards.
 */
#include "pictures/sky_plot.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "time/julian.h"

namespace pictures {
namespace {

constexpr double SecondsPerDay = 86400.0;

// Splits 0xRRGGBB into three channels from 0 to 1; for example, 0x1F5FD0 gives 31/255, 95/255 and
// 208/255.
void colour(cairo_t* cr, std::uint32_t rgb, double alpha = 1.0) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

// None of these equals AosColour, LosColour, CulminationColour or TrackColour, which keeps the
// header's rule that the marks and the track are found by colour alone.
constexpr std::uint32_t Ink = 0x202020;
constexpr std::uint32_t Grid = 0xB4B4B4;
constexpr std::uint32_t GridText = 0x707070;
constexpr std::uint32_t Sunlit = 0xFFCC33;
constexpr std::uint32_t Eclipsed = 0x5A6E8C;
constexpr std::uint32_t Ground = 0xD8C8A8;
constexpr std::uint32_t RouteColour = 0x1F5FD0;
constexpr std::uint32_t SwingColour = 0xFF7F00;

// y is the baseline. align picks the anchor from the measured width plus bearing: 0 puts the
// text's left end at x, 1 its right end, 0.5 centres it.
void text_at(cairo_t* cr, double x, double y, const std::string& text, double size, double align = 0.0,
             bool bold = false) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_move_to(cr, x - align * (e.width + e.x_bearing), y);
    cairo_show_text(cr, text.c_str());
}

// Fixed-point text with the given number of decimals; number(12.46, 1) gives "12.5".
std::string number(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Rings at 0, 15, 30, 45, 60 and 75 degrees of elevation; 90 is only the centre point, so the loop
// stops below it. The horizon is drawn in Ink and is the one ring left unlabelled; the others are
// grey, with their number on the north spoke.
void grid(cairo_t* cr) {
    const PlotFrame& f = SkyPlotFrame;
    cairo_set_line_width(cr, 1.0);
    for (double el = 0.0; el < 90.0; el += RingStep) {
        colour(cr, el == 0.0 ? Ink : Grid);
        cairo_new_path(cr);
        cairo_arc(cr, f.cx, f.cy, f.radius * (90.0 - el) / 90.0, 0.0, 2.0 * M_PI);
        cairo_stroke(cr);
        if (el > 0.0) {
            colour(cr, GridText);
            const PlotPoint p = project(f, 0.0, el);
            text_at(cr, p.x + 3.0, p.y - 3.0, number(el, 0), 10.0);
        }
    }
    colour(cr, Grid);
    // Twelve spokes, one every 30 degrees of azimuth, from the zenith to the horizon, built as one
    // path and stroked once.
    for (int az = 0; az < 360; az += 30) {
        const PlotPoint a = project(f, az, 90.0), b = project(f, az, 0.0);
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
    }
    cairo_stroke(cr);
    colour(cr, Ink);
    // The letters sit outside the circle at elevation -7, which project puts beyond the rim: 250 *
    // 97 / 90 is about 269 pixels from the centre against the 250-pixel horizon.
    const std::array<const char*, 4> compass = {"N", "E", "S", "W"};
    for (int i = 0; i < 4; ++i) {
        const PlotPoint p = project(f, i * 90.0, -7.0);
        text_at(cr, p.x, p.y + 6.0, compass[static_cast<std::size_t>(i)], 16.0, 0.5, true);
    }
    colour(cr, GridText);
    // Azimuth numbers go on the spokes that carry no compass letter, at -5 degrees, a little
    // nearer the rim than the letters.
    for (int az = 30; az < 360; az += 30) {
        if (az % 90 == 0) continue;
        const PlotPoint p = project(f, az, -5.0);
        text_at(cr, p.x, p.y + 4.0, number(az, 0), 10.0, 0.5);
    }
}

// The mask outline is sampled every half degree, 721 points from 0 to 360 inclusive, and clamped
// to the horizon so that a negative mask value never reaches outside the circle. The horizon
// circle follows as a second, reversed subpath. Under the even-odd rule only the ring between the
// horizon and the mask line is filled.
void mask_area(cairo_t* cr, const HorizonMask& mask) {
    const PlotFrame& f = SkyPlotFrame;
    cairo_new_path(cr);
    for (int a = 0; a <= 720; ++a) {
        const double az = a * 0.5;
        const PlotPoint p = project(f, az, std::max(0.0, mask.elevation_at(az)));
        if (a == 0) cairo_move_to(cr, p.x, p.y);
        else cairo_line_to(cr, p.x, p.y);
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, f.cx, f.cy, f.radius, 2.0 * M_PI, 0.0);
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    colour(cr, Ground);
    cairo_fill_preserve(cr);
    // Winding is restored so that later fills are not affected by this one.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
}

// The track's light: a broad band under the track, one stroke for each
// sunlit or eclipsed stretch.
void light_bands(cairo_t* cr, const SkyPass& pass) {
    // Samples are split into runs with the same sunlit flag. Each stroke ends on the first sample
    // of the next run, and the next run starts there, so neighbouring strokes share a point and
    // leave no gap. For flags T T F F, the first stroke covers samples 0 to 2 in Sunlit and the
    // second covers 2 to 3 in Eclipsed. Fewer than two samples draw nothing.
    const auto& s = pass.samples;
    cairo_set_line_width(cr, 10.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    std::size_t from = 0;
    while (from + 1 < s.size()) {
        std::size_t to = from + 1;
        while (to + 1 < s.size() && s[to].sunlit == s[from].sunlit) ++to;
        cairo_new_path(cr);
        // With no current point, cairo_line_to acts as a move_to, so the first sample starts the
        // path.
        for (std::size_t i = from; i <= to; ++i) {
            const PlotPoint p = project(SkyPlotFrame, s[i].azimuth, s[i].elevation);
            cairo_line_to(cr, p.x, p.y);
        }
        colour(cr, s[from].sunlit ? Sunlit : Eclipsed, 0.85);
        cairo_stroke(cr);
        from = to;
    }
    // Round caps apply only to these broad strokes; later lines get square, butt ends again.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// The track itself: one line from AOS to LOS.
void track(cairo_t* cr, const SkyPass& pass) {
    cairo_new_path(cr);
    for (const SkySample& s : pass.samples) {
        const PlotPoint p = project(SkyPlotFrame, s.azimuth, s.elevation);
        cairo_line_to(cr, p.x, p.y);
    }
    colour(cr, TrackColour);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
}

// A tick interval that gives a handful of ticks over the pass (minutes).
double tick_minutes(double pass_minutes) {
    // Returns the smallest interval that gives at most 12 ticks. A 14-minute pass gets 2 (14 / 1 =
    // 14 is too many, 14 / 2 = 7 fits); an 11-minute pass gets 1.
    for (double m : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 180.0, 360.0})
        if (pass_minutes / m <= 12.0) return m;
    return 720.0;
}

void ticks(cairo_t* cr, const SkyPass& pass) {
    const auto& s = pass.samples;
    // Ticks are interpolated between neighbouring samples, so at least two samples are needed.
    if (s.size() < 2) return;
    // Julian days times 1440 give minutes.
    const double minutes = tick_minutes((pass.los.time - pass.aos.time) * 1440.0);
    const double step = minutes / 1440.0;
    // Ticks on whole multiples of the interval (UTC; Julian days start at noon).
    const double midnight_offset = 0.5;
    // Because Julian days begin at noon, shifting by half a day makes multiples of the step count
    // from UTC midnight. With a 2-minute step, the first tick falls on the first even minute at or
    // after AOS.
    double t = std::ceil((pass.aos.time - midnight_offset) / step) * step + midnight_offset;
    cairo_set_line_width(cr, 1.5);
    // A label is left out where it would crowd the last one or the AOS and
    // LOS labels (near the horizon a minute is a short way on the plot).
    const PlotPoint aos = project(SkyPlotFrame, pass.aos.azimuth, pass.aos.elevation);
    const PlotPoint los = project(SkyPlotFrame, pass.los.azimuth, pass.los.elevation);
    // Starts far off the page so that the first label is never crowded by it.
    PlotPoint last_label{-1000.0, -1000.0};
    const auto crowded = [&](const PlotPoint& p) {
        const auto near = [&](const PlotPoint& q, double d) { return std::hypot(p.x - q.x, p.y - q.y) < d; };
        return near(last_label, 36.0) || near(aos, 30.0) || near(los, 30.0);
    };
    std::size_t i = 0;
    // Ticks come in time order, so i only moves forward. Each tick lies between samples i and i +
    // 1, and the loop stops once a tick falls past the last sample.
    for (; t < pass.los.time; t += step) {
        while (i + 1 < s.size() && s[i + 1].time < t) ++i;
        if (i + 1 >= s.size()) break;
        // k is the tick's fraction of the way from sample i to i + 1. The point is interpolated on
        // the plot, not in azimuth and elevation.
        const double k = (t - s[i].time) / (s[i + 1].time - s[i].time);
        const PlotPoint a = project(SkyPlotFrame, s[i].azimuth, s[i].elevation);
        const PlotPoint b = project(SkyPlotFrame, s[i + 1].azimuth, s[i + 1].elevation);
        const PlotPoint p{a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k};
        double dx = b.x - a.x, dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        // Two samples on the same plot point give no direction to draw the tick across.
        if (len <= 0.0) continue;
        dx /= len;
        dy /= len;
        colour(cr, Ink);
        // (-dy, dx) is the track direction turned a quarter, so the tick is a 14-pixel stroke
        // across the track.
        cairo_move_to(cr, p.x - dy * 7.0, p.y + dx * 7.0);
        cairo_line_to(cr, p.x + dy * 7.0, p.y - dx * 7.0);
        cairo_stroke(cr);
        // The tick itself is always drawn; only its label gives way when crowded.
        if (crowded(p)) continue;
        last_label = p;
        // The label lies 11 pixels to one side of the track. It is left-anchored when that side
        // points right (dy >= 0) and right-anchored otherwise, so the text grows away from the
        // track. substr(0, 5) keeps hh:mm.
        text_at(cr, p.x + dy * 11.0, p.y - dx * 11.0 + 4.0, time_of_day(t).substr(0, 5), 11.0, dy >= 0.0 ? 0.0 : 1.0);
    }
}

void mark(cairo_t* cr, const SkySample& s, std::uint32_t rgb) {
    const PlotPoint p = project(SkyPlotFrame, s.azimuth, s.elevation);
    cairo_new_path(cr);
    cairo_arc(cr, p.x, p.y, MarkRadius, 0.0, 2.0 * M_PI);
    colour(cr, rgb);
    cairo_fill(cr);
}

// A mark's label beside it, away from the centre.
void mark_label(cairo_t* cr, const SkySample& s, const std::string& text) {
    // The label is pushed 14 pixels outward along the ray from the zenith. A point within a pixel
    // of the centre has no usable ray, so it goes to the right.
    const PlotPoint p = project(SkyPlotFrame, s.azimuth, s.elevation);
    double dx = p.x - SkyPlotFrame.cx, dy = p.y - SkyPlotFrame.cy;
    const double len = std::hypot(dx, dy);
    if (len < 1.0) {
        dx = 1.0;
        dy = 0.0;
    } else {
        dx /= len;
        dy /= len;
    }
    colour(cr, Ink);
    // Near east or west, below the compass letter there.
    const double x = p.x + dx * 14.0, y = p.y + dy * 14.0 + 4.0 + (std::fabs(dy) < 0.3 ? 18.0 : 0.0);
    // Left of centre the text is right-aligned, so it grows outward from the mark.
    text_at(cr, x, y, text, 12.0, dx >= 0.0 ? 0.0 : 1.0, true);
}

void route_line(cairo_t* cr, const SkyPlot& plot) {
    const radio::Route& r = plot.route;
    const auto& s = plot.pass.samples;
    // The route is drawn only with one point per sample, because swing_at indexes both the route
    // points and the samples.
    if (r.points.size() != s.size() || r.points.empty()) return;
    const double dashes[] = {6.0, 4.0};
    cairo_set_dash(cr, dashes, 2, 0.0);
    cairo_set_line_width(cr, 2.0);
    colour(cr, RouteColour);
    cairo_new_path(cr);
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        double az = 0.0, el = 0.0;
        // Rotator angles are first turned into sky directions, so a route past 90 degrees of
        // elevation or outside 0 to 360 of azimuth lands on the same plot as the track.
        sky_of_rotator(r.points[i].azimuth, r.points[i].elevation, az, el);
        const PlotPoint p = project(SkyPlotFrame, az, el);
        // A swing is a turn round, not a line across the sky.
        if (i == 0 || (r.kind == radio::RouteKind::Swing && i == r.swing_at)) cairo_move_to(cr, p.x, p.y);
        else cairo_line_to(cr, p.x, p.y);
    }
    cairo_stroke(cr);
    // Dashing is switched off so that the swing circle and everything drawn later are solid.
    cairo_set_dash(cr, nullptr, 0, 0.0);
    // A swing is marked with an open circle round its sample (the arc leaves a 0.6-radian gap),
    // labelled down and to the left with its degrees and time. A swing at index 0 gets no circle.
    if (r.kind == radio::RouteKind::Swing && r.swing_at > 0 && r.swing_at < s.size()) {
        const SkySample& at = s[r.swing_at];
        const PlotPoint p = project(SkyPlotFrame, at.azimuth, at.elevation);
        colour(cr, SwingColour);
        cairo_set_line_width(cr, 3.0);
        cairo_new_path(cr);
        cairo_arc(cr, p.x, p.y, 12.0, 0.3, 2.0 * M_PI - 0.3);
        cairo_stroke(cr);
        colour(cr, Ink);
        text_at(cr, p.x - 14.0, p.y + 28.0, "swing " + number(r.swing_degrees, 0) + "\xC2\xB0 " + time_of_day(at.time), 11.0, 1.0);
    }
}

// Builds one summary line: the azimuth range as min:max and the route kind, then the swing time
// and degrees, the seconds off the satellite and the seconds held at a stop. Each clause appears
// only when it applies, and zero seconds leave their clause out.
std::string route_text(const SkyPlot& plot) {
    const radio::Route& r = plot.route;
    std::string text = "Rotator " + number(plot.range.azimuth_min, 0) + ":" + number(plot.range.azimuth_max, 0) +
                       " (dashed): " + radio::route_kind_name(r.kind);
    if (r.kind == radio::RouteKind::Swing && r.swing_at < plot.pass.samples.size())
        text += " at " + time_of_day(plot.pass.samples[r.swing_at].time) + ", " + number(r.swing_degrees, 0) + "\xC2\xB0";
    if (r.lost_seconds > 0.0) text += ", off the satellite " + number(r.lost_seconds, 0) + " s";
    if (r.held_seconds > 0.0) text += ", held at a stop " + number(r.held_seconds, 0) + " s";
    return text;
}

// An 18 by 10 pixel box whose bottom is one pixel below the baseline y, with its text 24 pixels to
// the right.
void legend_swatch(cairo_t* cr, double x, double y, std::uint32_t rgb, const std::string& text) {
    colour(cr, rgb);
    cairo_rectangle(cr, x, y - 9.0, 18.0, 10.0);
    cairo_fill(cr);
    colour(cr, Ink);
    text_at(cr, x + 24.0, y, text, 12.0);
}

}  // namespace

std::string time_of_day(double time) {
    const timecal::CalendarFields c = timecal::text_fields(time);
    char text[16];
    // Each field is reduced modulo 100 before printing, which keeps the text within the 16-byte
    // buffer.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", c.hour % 100, c.minute % 100, c.second % 100);
    return text;
}

std::string date_of(double time) {
    // The buffer starts zeroed, so the string ends at the first NUL whatever the call writes. Only
    // the first nine characters are kept, the DDMMMYYYY the header describes.
    char text[24] = {};
    std::int16_t status = 1;
    timecal::julian_to_text(time, text, status, 1);
    return std::string(text).substr(0, 9);
}

// Copies each sample's azimuth and elevation into look angles and passes the pass's sample step as
// the planner's step. The other limits stay as RouteLimits builds them.
radio::Route plan_pass_route(const SkyPass& pass, const radio::RotorRange& range) {
    std::vector<radio::LookAngles> sky;
    sky.reserve(pass.samples.size());
    for (const SkySample& s : pass.samples) sky.push_back({s.azimuth, s.elevation});
    radio::RouteLimits limits;
    limits.step_seconds = pass.step_seconds;
    return radio::plan_route(sky, range, limits);
}

void draw_sky_plot(cairo_t* cr, const SkyPlot& plot) {
    const SkyPass& pass = plot.pass;
    colour(cr, 0xFFFFFF);
    cairo_paint(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // An absent or empty mask draws no ground, and the legend then leaves out its entry too.
    if (plot.mask != nullptr && !plot.mask->empty()) mask_area(cr, *plot.mask);
    grid(cr);

    colour(cr, Ink);
    text_at(cr, 24.0, 34.0, plot.satellite, 22.0, 0.0, true);
    text_at(cr, SkyPlotWidth - 24.0, 34.0, date_of(pass.aos.time) + " UTC", 16.0, 1.0);
    colour(cr, GridText);
    text_at(cr, 24.0, 56.0, "seen from " + plot.place, 13.0);

    light_bands(cr, pass);
    track(cr, pass);
    // Over the track: where the rotator follows it the dashes lie on it.
    if (plot.with_route) route_line(cr, plot);
    // Ticks go over the route's dashes. The marks follow with AOS last, so it lies on top where
    // marks coincide, and the labels come after every line.
    ticks(cr, pass);
    mark(cr, pass.culmination, CulminationColour);
    mark(cr, pass.los, LosColour);
    mark(cr, pass.aos, AosColour);
    mark_label(cr, pass.aos, "AOS " + time_of_day(pass.aos.time));
    mark_label(cr, pass.los, "LOS " + time_of_day(pass.los.time));
    mark_label(cr, pass.culmination, "MAX " + number(pass.culmination.elevation, 0) + "\xC2\xB0 " +
                                         time_of_day(pass.culmination.time));

    // The figures an operator notes down, and what the colours mean.
    double y = SkyPlotFrame.cy + SkyPlotFrame.radius + 44.0;
    colour(cr, Ink);
    // Each call writes one row at the shared y and moves y down 18 pixels, so the AOS, MAX and LOS
    // rows stack below the circle.
    const auto line = [&](const std::string& label, const SkySample& s) {
        text_at(cr, 24.0, y, label, 13.0, 0.0, true);
        text_at(cr, 70.0, y, time_of_day(s.time) + "   az " + number(s.azimuth, 0) + "\xC2\xB0   el " +
                                 number(s.elevation, 1) + "\xC2\xB0", 13.0);
        y += 18.0;
    };
    line("AOS", pass.aos);
    line("MAX", pass.culmination);
    line("LOS", pass.los);
    // 12.75 minutes prints as "12 min 45 s".
    const double minutes = (pass.los.time - pass.aos.time) * 1440.0;
    text_at(cr, 24.0, y, "duration " + number(std::floor(minutes), 0) + " min " +
                             number(std::round((minutes - std::floor(minutes)) * 60.0), 0) + " s", 13.0);
    // The legend is a second column at x 420, starting level with the AOS row.
    double ly = SkyPlotFrame.cy + SkyPlotFrame.radius + 44.0;
    legend_swatch(cr, 420.0, ly, Sunlit, "sunlit");
    legend_swatch(cr, 420.0, ly + 18.0, Eclipsed, "eclipsed");
    if (plot.mask != nullptr && !plot.mask->empty()) legend_swatch(cr, 420.0, ly + 36.0, Ground, "horizon mask");
    if (plot.with_route) {
        colour(cr, Ink);
        // The route summary goes one line below the duration.
        text_at(cr, 24.0, y + 18.0, route_text(plot), 12.0);
    }
}

}  // namespace pictures
