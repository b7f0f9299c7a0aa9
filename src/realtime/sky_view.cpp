/*
 * Draws the polar sky plot in the EGA graphics mode. The picture holds a grid of elevation rings
 * and azimuth spokes, the track of the current or next pass with crosses at its first and last
 * samples, a filled cell for the satellite and one for the rotor, and a text column at column 54.
 * enter switches to that mode and empties the remembered picture key, draw does nothing until
 * enter has succeeded, and leave returns to text mode. Each draw first refreshes the pass through
 * find_pass, then builds a key from everything the picture shows, and redraws the whole screen
 * only when that key differs from the last one.
 */
#include "realtime/sky_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/graphics.h"
#include "screen/engine_choice.h"
#include "data/tables.h"

namespace realtime {
namespace {

// The spacing in seconds between the pass track's samples, passed to radio::find_pass_track as its
// step.
constexpr int PassStepSeconds = 10;
// A satellite without a pass within the search's reach is sought again after this.
constexpr std::int64_t RetrySeconds = 600;

pictures::PlotPoint at(double azimuth, double elevation) { return pictures::project(SkyViewFrame, azimuth, elevation); }

// Rounds to the nearest pixel, with halves away from zero: 12.5 becomes 13 and -12.5 becomes -13.
int px(double v) { return static_cast<int>(std::lround(v)); }

// Approximates the elevation circle by 72 straight chords of 5 degrees each, from azimuth 0 round
// to 360.
void ring(double elevation, int colour) {
    platform::set_color(colour);
    for (int a = 0; a < 360; a += 5) {
        const pictures::PlotPoint p = at(a, elevation), q = at(a + 5, elevation);
        platform::draw_line(px(p.x), px(p.y), px(q.x), px(q.y));
    }
}

// The whole terminal cell of the point: the one cell a terminal shows it
// in, unmistakable in braille.
int cell_column(const pictures::PlotPoint& p) { return static_cast<int>(std::floor(p.x / SkyViewCellWidth)); }
// floor rather than truncation keeps negative coordinates in their own cell: y = -3 gives row -1,
// not row 0.
int cell_row(const pictures::PlotPoint& p) { return static_cast<int>(std::floor(p.y / SkyViewCellHeight)); }

// Fills the whole 8 x 14 pixel cell that holds p, one horizontal line per pixel row, so the mark
// covers exactly one terminal cell wherever p lies inside it.
void cell_mark(const pictures::PlotPoint& p, int colour) {
    const int column = cell_column(p), row = cell_row(p);
    platform::set_color(colour);
    for (int y = row * SkyViewCellHeight; y < (row + 1) * SkyViewCellHeight; ++y)
        platform::draw_line(column * SkyViewCellWidth, y, column * SkyViewCellWidth + SkyViewCellWidth - 1, y);
}

void text(int row, int column, int colour, const char* line) {
    platform::set_graphics_text_position(row, column);
    platform::set_graphics_text_color(colour);
    platform::output_graphics_text(line);
}

// Formats the UTC time of day of a seconds-since-1970 clock as HH:MM:SS, using the reentrant
// gmtime_r into a local tm.
std::string clock_text(std::int64_t clock) {
    const std::time_t t = static_cast<std::time_t>(clock);
    std::tm f{};
    gmtime_r(&t, &f);
    char s[16];
    std::snprintf(s, sizeof s, "%02d:%02d:%02d", f.tm_hour, f.tm_min, f.tm_sec);
    return s;
}

// Paints every pixel row in colour 0, which blanks the picture before each full redraw.
void clear_picture() {
    platform::set_color(0);
    for (int y = 0; y < platform::graphics_height(); ++y) platform::draw_line(0, y, platform::graphics_width() - 1, y);
}

void grid() {
    // The horizon ring (elevation 0) is drawn in colour 7, and the rings at 15 to 75 degrees in
    // colour 8; the loop stops before 90, where the zenith is a single point.
    for (int el = 0; el < 90; el += 15) ring(el, el == 0 ? 7 : 8);
    platform::set_color(8);
    for (int az = 0; az < 360; az += 90) {
        const pictures::PlotPoint p = at(az, 90.0), q = at(az, 0.0);
        platform::draw_line(px(p.x), px(p.y), px(q.x), px(q.y));
    }
    // N, E, S, W just outside the horizon, in the text cells there.
    const char* names[] = {"N", "E", "S", "W"};
    for (int i = 0; i < 4; ++i) {
        // Elevation -8 puts each letter just outside the horizon ring, and its pixel position
        // becomes a 1-based text row and column.
        const pictures::PlotPoint p = at(i * 90.0, -8.0);
        text(static_cast<int>(p.y / SkyViewCellHeight) + 1, static_cast<int>(p.x / SkyViewCellWidth) + 1, 15, names[i]);
    }
}

}  // namespace

bool SkyView::enter() {
    // A result of 0 from set_video_mode is taken as failure, and the view stays off.
    if (platform::set_video_mode(platform::video::Ega) == 0) return false;
    on_ = true;
    // With the key emptied, the first draw after entering always paints the whole picture.
    shown_.clear();
    return true;
}

void SkyView::leave() {
    // Does nothing when the view is not on, so leave may be called more than once.
    if (!on_) return;
    on_ = false;
    platform::set_video_mode(platform::video::Text);
}

void SkyView::forget_pass() {
    have_pass_ = false;
    // Resetting the retry clock as well lets the next find_pass search at once, even after a
    // recent failed search.
    search_again_ = 0;
}

void SkyView::find_pass(const data::SatRecord& rec, std::int64_t t) {
    // A found pass is kept until t passes its LOS, and only then is the next one sought.
    if (have_pass_ && t <= track_.los_clock) return;
    // After a failed search, no new search runs until t reaches search_again_: a failure at t =
    // 1000 blocks searching until t = 1600.
    if (!have_pass_ && search_again_ != 0 && t < search_again_) return;
    have_pass_ = radio::find_pass_track(data::Qth, screen::run_engine(), rec, t, PassStepSeconds, track_);
    search_again_ = have_pass_ ? 0 : t + RetrySeconds;
}

void SkyView::draw(const data::SatRecord& rec, std::int64_t t, double azimuth, double elevation,
                   const SkyViewRotor& rotor) {
    if (!on_) return;
    find_pass(rec, t);
    // Whole degrees and minutes: a LEO pass changes them every few
    // seconds, a far satellite every few minutes.
    double rotor_az = 0.0, rotor_el = 0.0;
    // sky_of_rotator turns rotator coordinates into sky azimuth and elevation; with the rotor off
    // they stay 0 and 0 and are never marked.
    if (rotor.on) pictures::sky_of_rotator(rotor.azimuth, rotor.elevation, rotor_az, rotor_el);
    const pictures::PlotPoint sat = at(azimuth, std::max(elevation, 0.0));
    const pictures::PlotPoint rot = at(rotor_az, std::max(rotor_el, 0.0));
    char key[160];
    // The AOS clock (-1 when there is no pass) changes when a new pass is found, and the cell
    // columns and rows catch a mark that moves into another cell while its rounded angles stay the
    // same.
    std::snprintf(key, sizeof key, "%.20s|%lld|%d|%.0f %.0f|%d %d|%d|%.0f %.0f|%d %d|%lld", rec.name,
                  static_cast<long long>(have_pass_ ? track_.aos_clock : -1), have_pass_ ? 1 : 0, azimuth, elevation,
                  cell_column(sat), cell_row(sat), rotor.on ? 1 : 0, rotor.azimuth, rotor.elevation, cell_column(rot),
                  cell_row(rot),
                  static_cast<long long>(t / 60));
    // An unchanged key means the screen already shows this picture.
    if (shown_ == key) return;
    shown_ = key;
    clear_picture();
    grid();
    char line[48];
    std::snprintf(line, sizeof line, "%.16s", rec.name);
    text(1, 54, 15, line);
    // The first five characters of the clock text are HH:MM.
    text(2, 54, 7, (clock_text(t).substr(0, 5) + " UTC").c_str());
    std::snprintf(line, sizeof line, "Az %5.0f  El %5.0f", azimuth, elevation);
    text(4, 54, 15, line);
    if (have_pass_ && !track_.samples.empty()) {
        platform::set_color(15);
        // Joins each sample to the next, so a track with only one sample draws no line.
        for (std::size_t i = 0; i + 1 < track_.samples.size(); ++i) {
            const pictures::PlotPoint p = at(track_.samples[i].sky.azimuth, track_.samples[i].sky.elevation);
            const pictures::PlotPoint q = at(track_.samples[i + 1].sky.azimuth, track_.samples[i + 1].sky.elevation);
            platform::draw_line(px(p.x), px(p.y), px(q.x), px(q.y));
        }
        text(6, 54, 10, ("AOS " + clock_text(track_.aos_clock)).c_str());
        text(7, 54, 12, ("LOS " + clock_text(track_.los_clock)).c_str());
        const auto& first = track_.samples.front().sky;
        const auto& last = track_.samples.back().sky;
        const pictures::PlotPoint a = at(first.azimuth, first.elevation), l = at(last.azimuth, last.elevation);
        platform::set_color(10);
        // A 7-pixel cross marks the first sample in colour 10, and the last one gets the same
        // cross in colour 12.
        platform::draw_line(px(a.x) - 3, px(a.y), px(a.x) + 3, px(a.y));
        platform::draw_line(px(a.x), px(a.y) - 3, px(a.x), px(a.y) + 3);
        platform::set_color(12);
        platform::draw_line(px(l.x) - 3, px(l.y), px(l.x) + 3, px(l.y));
        platform::draw_line(px(l.x), px(l.y) - 3, px(l.x), px(l.y) + 3);
    } else {
        text(6, 54, 7, "No pass found");
    }
    if (rotor.on) {
        // The rotor is marked before the satellite, so the satellite's colour wins when both fall
        // in the same cell.
        cell_mark(rot, SkyViewRotorColour);
        std::snprintf(line, sizeof line, "Rotor %5.0f %5.0f", rotor.azimuth, rotor.elevation);
        text(9, 54, 15, line);
    }
    // Below the horizon the satellite waits at the rim.
    cell_mark(sat, SkyViewSatelliteColour);
    text(25, 54, 7, "v = classic screen");
}

}  // namespace realtime
