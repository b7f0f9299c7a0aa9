/*
 * Draws a pass timeline over several hours with cairo: a title, one row per satellite with a bar
 * per pass from AOS to LOS, hour lines across all rows, and a legend. overlaps sweeps every pass's
 * rise and set to find when two or more rows are up at once. draw_timeline paints those spans as
 * translucent bands under the bars and counts them in the legend. x_of maps a Julian time linearly
 * onto the plot width and clamps it, so a pass reaching outside start to end is cut at the edges.
 */
#include "pictures/timeline.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pictures/sky_plot.h"

namespace pictures {
namespace {

// Page margins and row height in pixels; the plot spans x 170 to 1176 of the 1200-pixel page.
constexpr double Left = 170.0, Right = 24.0, Top = 96.0, RowHeight = 28.0, Bottom = 70.0;

void rgb(cairo_t* cr, double r, double g, double b) { cairo_set_source_rgb(cr, r, g, b); }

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

// Light for a low pass, dark for a high one; past 75 degrees all alike.
void elevation_shade(cairo_t* cr, double elevation) {
    // Elevation 0 or below gives (0.78, 0.87, 0.98); 75 or above gives (0.04, 0.25, 0.58); 30
    // degrees gives k = 0.4, a shade in between.
    const double k = std::clamp(elevation / 75.0, 0.0, 1.0);
    rgb(cr, 0.78 - 0.74 * k, 0.87 - 0.62 * k, 0.98 - 0.40 * k);
}

// An hour step that gives a readable axis.
double hour_step(double hours) {
    // Returns the smallest step that leaves at most 24 hour lines. A 30-hour span gets 2 (30 / 1 =
    // 30 is too many, 30 / 2 = 15 fits).
    for (double h : {0.25, 0.5, 1.0, 2.0, 3.0, 6.0, 12.0, 24.0})
        if (hours / h <= 24.0) return h;
    return 48.0;
}

}  // namespace

std::vector<Span> overlaps(const Timeline& timeline) {
    // Every rise and set, and a sweep counting the rows that are up.
    struct Edge {
        double time;
        int row;
        int change;
    };
    std::vector<Edge> edges;
    for (std::size_t r = 0; r < timeline.rows.size(); ++r)
        for (const SkyPass& p : timeline.rows[r].passes) {
            edges.push_back({p.aos.time, static_cast<int>(r), +1});
            edges.push_back({p.los.time, static_cast<int>(r), -1});
        }
    // At equal times a set sorts before a rise, so a pass that ends just as another begins is not
    // counted as an overlap.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
        return a.time < b.time || (a.time == b.time && a.change < b.change);
    });
    // Counts are kept per row, so two overlapping passes of one satellite count that row once.
    // rows_up is the number of rows with at least one pass up.
    std::vector<int> up(timeline.rows.size(), 0);
    int rows_up = 0;
    std::vector<Span> spans;
    double since = 0.0;
    for (const Edge& e : edges) {
        int& n = up[static_cast<std::size_t>(e.row)];
        const int before = rows_up;
        if (e.change > 0 && n++ == 0) ++rows_up;
        if (e.change < 0 && --n == 0) --rows_up;
        // A span opens when rows_up reaches 2 and closes when it drops below 2. Spans of zero
        // length are dropped, and the result comes out in time order.
        if (before < 2 && rows_up >= 2) since = e.time;
        if (before >= 2 && rows_up < 2 && e.time > since) spans.push_back({since, e.time});
    }
    return spans;
}

int timeline_height(const Timeline& timeline) {
    // Reserves at least one row's height even with no rows; three rows give 96 + 84 + 70 = 250.
    return static_cast<int>(Top + RowHeight * static_cast<double>(std::max<std::size_t>(timeline.rows.size(), 1)) + Bottom);
}

void draw_timeline(cairo_t* cr, const Timeline& t) {
    const double height = timeline_height(t);
    const double width = TimelineWidth;
    const double plot_width = width - Left - Right;
    const double rows_bottom = Top + RowHeight * static_cast<double>(t.rows.size());
    const auto x_of = [&](double time) {
        return Left + plot_width * std::clamp((time - t.start) / (t.end - t.start), 0.0, 1.0);
    };
    rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    rgb(cr, 0.12, 0.12, 0.12);
    text_at(cr, 24.0, 34.0, "Passes from " + date_of(t.start) + " " + time_of_day(t.start).substr(0, 5) + " UTC", 20.0,
            0.0, true);
    rgb(cr, 0.44, 0.44, 0.44);
    text_at(cr, 24.0, 56.0, "seen from " + t.place, 13.0);

    // Row stripes, then the overlaps across them, then the hours.
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        // Every other row is striped, starting with the first.
        if (r % 2 == 0) {
            rgb(cr, 0.955, 0.955, 0.955);
            cairo_rectangle(cr, Left, Top + RowHeight * static_cast<double>(r), plot_width, RowHeight);
            cairo_fill(cr);
        }
    }
    const std::vector<Span> both = overlaps(t);
    for (const Span& s : both) {
        // Each band is at least 2 pixels wide, so a brief overlap stays visible. It reaches 8
        // pixels above the rows and is topped by a solid 6-pixel strip.
        const double x0 = x_of(s.start), x1 = std::max(x_of(s.end), x0 + 2.0);
        cairo_set_source_rgba(cr, 0.95, 0.25, 0.2, 0.22);
        cairo_rectangle(cr, x0, Top - 8.0, x1 - x0, rows_bottom - Top + 8.0);
        cairo_fill(cr);
        rgb(cr, 0.85, 0.15, 0.1);
        cairo_rectangle(cr, x0, Top - 8.0, x1 - x0, 6.0);
        cairo_fill(cr);
    }
    const double hours = (t.end - t.start) * 24.0;
    const double step = hour_step(hours) / 24.0;
    cairo_set_line_width(cr, 1.0);
    // Hour lines fall on UTC multiples of the step, shifted by half a day because Julian days
    // start at noon. The 1e-9 keeps a line that lands exactly on end.
    for (double h = std::ceil((t.start - 0.5) / step) * step + 0.5; h <= t.end + 1e-9; h += step) {
        // Rounding and then adding half a pixel puts the 1-pixel line on a pixel centre.
        const double x = std::round(x_of(h)) + 0.5;
        rgb(cr, 0.75, 0.75, 0.75);
        cairo_move_to(cr, x, Top - 12.0);
        cairo_line_to(cr, x, rows_bottom);
        cairo_stroke(cr);
        rgb(cr, 0.3, 0.3, 0.3);
        text_at(cr, x, Top - 16.0, time_of_day(h).substr(0, 5), 11.0, 0.5);
    }

    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const TimelineRow& row = t.rows[r];
        const double y = Top + RowHeight * static_cast<double>(r);
        rgb(cr, 0.12, 0.12, 0.12);
        // Names are right-aligned, ending 10 pixels left of the plot.
        text_at(cr, Left - 10.0, y + 18.0, row.satellite, 13.0, 1.0, true);
        if (!row.problem.empty()) {
            rgb(cr, 0.5, 0.5, 0.5);
            text_at(cr, Left + 8.0, y + 18.0, row.problem, 12.0);
        }
        for (const SkyPass& p : row.passes) {
            // As with the overlap bands, a pass bar is at least 2 pixels wide.
            const double x0 = x_of(p.aos.time), x1 = std::max(x_of(p.los.time), x0 + 2.0);
            elevation_shade(cr, p.culmination.elevation);
            cairo_rectangle(cr, x0, y + 4.0, x1 - x0, RowHeight - 8.0);
            cairo_fill_preserve(cr);
            rgb(cr, 0.1, 0.1, 0.25);
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
            // The culmination number is shown only on bars at least 22 pixels wide. Above 35
            // degrees it is white against the darker shade; otherwise it keeps the dark frame
            // colour just set for the stroke.
            if (x1 - x0 >= 22.0) {
                char el[8];
                std::snprintf(el, sizeof el, "%.0f", p.culmination.elevation);
                if (p.culmination.elevation > 35.0) rgb(cr, 1, 1, 1);
                text_at(cr, (x0 + x1) / 2.0, y + 18.0, el, 10.0, 0.5);
            }
        }
    }

    // What the shades and the bands mean.
    double ly = height - 30.0;
    rgb(cr, 0.12, 0.12, 0.12);
    text_at(cr, 24.0, ly, "highest elevation", 12.0);
    // Seven swatches from 0 to 90 in 15-degree steps; 75 and 90 look alike because the shade stops
    // changing at 75.
    for (int i = 0; i <= 6; ++i) {
        elevation_shade(cr, i * 15.0);
        cairo_rectangle(cr, 140.0 + i * 34.0, ly - 11.0, 34.0, 14.0);
        cairo_fill(cr);
        rgb(cr, 0.12, 0.12, 0.12);
        char deg[8];
        std::snprintf(deg, sizeof deg, "%d", i * 15);
        text_at(cr, 140.0 + i * 34.0 + 17.0, ly + 16.0, deg, 10.0, 0.5);
    }
    // This swatch is drawn more opaque than the bands on the plot.
    cairo_set_source_rgba(cr, 0.95, 0.25, 0.2, 0.35);
    cairo_rectangle(cr, 420.0, ly - 11.0, 24.0, 14.0);
    cairo_fill(cr);
    rgb(cr, 0.12, 0.12, 0.12);
    char count[64];
    std::snprintf(count, sizeof count, "passes overlap (%zu times)", both.size());
    text_at(cr, 452.0, ly, count, 12.0);
}

}  // namespace pictures
