/*
 * Runs the live single-satellite map. Each update moves the displayed instant by the speed step,
 * propagates the satellite, looks for the next pass once the last one is over, draws the chosen
 * view, shows the data fields, serves the rotor and radio links and then acts on a key. All run
 * state lives in one SingleMap handed to every helper, and the views compare against its last
 * drawn position to skip needless redraws. On CGA the terminator is drawn into the shared world
 * image with an undo list, which is played back before the image is shown without it and when the
 * display ends.
 */
#include "maps/single_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/tables.h"
#include "maps/display_start.h"
#include "screen/default_model.h"
#include "screen/display_clock.h"
#include "maps/map_data_fields.h"
#include "maps/map_files.h"
#include "maps/outline.h"
#include "maps/projection.h"
#include "maps/state.h"
#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/observer.h"
#include "orbit/pass_search.h"
#include "orbit/propagation.h"
#include "orbit/state.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/report_frame.h"
#include "screen/report_start.h"
#include "screen/rotor.h"
#include "screen/report_state.h"
#include "screen/run_state.h"
#include "screen/screen_model.h"
#include "screen/selection_menu.h"
#include "screen/program_services.h"

namespace maps {
namespace {

using screen::DefaultModel;

// Besides space, this is the key read in an update that leaves the pass search alone.
constexpr int QuitCode = 1;
constexpr int FastUpdateHundredths = 10;  // update period while SpeedStep is not 0
// A LOS time no instant reaches, so a satellite given it is not searched again until a key resets
// the window.
constexpr double NoSearch = 1e200;
constexpr std::int32_t TerminatorPeriod = 250;  // s between terminators
// The deepest window starts at zoom row 393 and reads 307 more rows, which is 700.
constexpr int EgaZoomRows = 702;                 // rows a zoomed view may read

// The state of one run; a change of satellite starts it afresh except for
// the offsets, the speed and the terminator undo list.
struct SingleMap {
    data::SatRecord rec{};
    // Seconds added to the clock give the displayed instant; saved_offset keeps the value for the
    // entered epoch, for key o and for a change of satellite.
    std::int64_t time_offset = 0;
    std::int64_t saved_offset = 0;
    std::int64_t t = 0;  // displayed instant
    // Changed only through SpeedSteps by keys f and s; 0 selects the one-second update period.
    int speed_step = 0;
    bool zoomed = false, footprint = true, terminator = true, trace = false, rotor = false;
    // Holds the position last drawn; -999 matches no real offset, so the next view draws.
    int last_column = 0, last_row = 0, last_offset = -999;
    std::int64_t last_terminator = -99;
    // Cached sine and cosine of the footprint radius, recomputed only when the radius moves by
    // more than 0.25 degrees.
    double footprint_angle = 0.0, footprint_sin = 0.0, footprint_cos = 0.0;
    AzimuthTable azimuths = make_azimuth_table();
    PassTimes pass{};
    char mode = ' ';
    int warning = 0;
    // Holds the sub-solar point of the last update, as latitude and west longitude.
    double sun_latitude = 0.0, sun_longitude = 0.0;
    MapFieldTexts old{};
    // Holds the bytes the CGA terminator changed in CgaWorldImage; playing them back restores the
    // plain map.
    UndoList undo;
    std::string problem;  // a map file that could not be read ends the display with it
    radio::StationLinks links;  // rotor and radio
    std::string notice;         // the offset notice shown in place of the heading
    bool key_acted = false;     // the update acted on a key: redraw at once
    std::string message;        // what the last key could not do, until the next key
};

// Start values of the switches and of what was drawn last.
void reset_run(SingleMap& s) {
    // Leaves the offsets, the pass, the undo list and the links alone; change_satellite sets the
    // offset and the pass itself.
    s.speed_step = 0;
    s.zoomed = false;
    s.footprint = true;
    s.terminator = true;
    s.trace = false;
    s.rotor = false;
    s.last_column = 0;
    s.last_row = 0;
    s.last_offset = -999;
    s.last_terminator = -99;
    s.footprint_angle = s.footprint_sin = s.footprint_cos = 0.0;
    s.mode = ' ';
    s.warning = 0;
    for (OldText& o : s.old) o.fill('\0');
}

// Truncation toward zero held inside int for far-off values.
int trunc_int(double v) { return static_cast<int>(std::clamp(v, -1.0e6, 1.0e6)); }

// Works like stretched_latitude but with 110 in place of 116; the CGA world outlines take their
// rows from it.
double stretched_110(double phi) { return phi * (std::fabs(phi) + 110.0) / 100.0; }

// ---------------------------------------------------------------- zoom files

void close_zoom_files() { close_ega_zoom_files(); }

// 80 bytes of a zoom plane from the file's position (zeros past its end).
void read_zoom_bytes(std::FILE* f, std::uint8_t* out) {
    // A short read near the end of the file leaves the rest of the record zero instead of stale.
    const std::size_t got = std::fread(out, 1, EgaRecordSize, f);
    if (got < static_cast<std::size_t>(EgaRecordSize)) std::memset(out + got, 0, EgaRecordSize - got);
}

// ---------------------------------------------------------------- sun, terminator, footprint

void cga_sun_mark(const SingleMap& s, int offset) {
    const double xd = east_of_dateline(s.sun_longitude);
    const int xs = trunc_int(static_cast<float>(xd) * projection::CgaWorldByte);
    const int ys = trunc_int((180.0 - stretched_latitude(s.sun_latitude)) * projection::CgaWorldRow);
    // Byte column relative to the window, times four pixels; negative results wrap by the
    // 320-pixel width.
    int sx = (xs - (offset + 39)) * 4;
    while (sx < 0) sx += 320;
    // Draws a plus sign nine rows tall and nine pixels wide, centred on row ys + 10.
    platform::draw_line(sx, ys + 6, sx, ys + 14);
    platform::draw_line(sx - 4, ys + 10, sx + 4, ys + 10);
}

int ega_sun_column(const SingleMap& s, int offset) {
    // Subtracting 640 and wrapping puts the sun as far from the satellite as on the map. With the
    // satellite at column 100 (offset -28) and the sun at 500, this gives 500 + 224 - 640 = 84,
    // which is 324 + 400 wrapped by 640.
    int sx = trunc_int(east_of_dateline_mod(s.sun_longitude) * 1.77777777777777) - 8 * (offset + 80);
    while (sx < 0) sx += 640;
    return sx;
}

void ega_sun_star(const SingleMap& s, int offset) {
    const int x = ega_sun_column(s, offset);
    const int y = trunc_int((90.0 - s.sun_latitude) * 1.711111111111 + 14.0);
    // Black over colour 14 or above and white elsewhere, so the star shows on both.
    platform::set_color(platform::get_pixel(x, y) >= 14 ? 0 : 15);
    platform::draw_line(x - 10, y, x + 10, y);
    platform::draw_line(x, y - 10, x, y + 10);
    platform::draw_line(x - 8, y - 8, x + 8, y + 8);
    platform::draw_line(x + 8, y - 8, x - 8, y + 8);
}

// The terminator's 60 points: 90 degrees from the sub-solar point.
template <typename Project>
ScreenPoints terminator_points(const SingleMap& s, Project project) {
    ScreenPoints p;
    const double sin_lat = std::sin(s.sun_latitude / 57.29577951308232);
    for (std::size_t k = 0; k < OutlinePoints; ++k) {
        const OutlinePoint o = outline_point(sin_lat, 0.0, 1.0, s.azimuths.cos[k], s.azimuths.sin[k]);
        project(o, p.x[k], p.y[k]);
    }
    return p;
}

void cga_terminator(SingleMap& s) {
    // The last terminator comes out of the image first, so only the new one stays and the undo
    // list holds just its bytes.
    undo_image(CgaWorldImage, s.undo);
    const int sun_column = trunc_int(east_of_dateline(s.sun_longitude) * 0.888888888);
    const ScreenPoints p = terminator_points(s, [&](const OutlinePoint& o, int& x, int& y) {
        // 50.92958178 is 160/pi: an east offset of pi radians is half the 320-pixel width, and
        // pi/2 gives 80 columns.
        x = wrap_column(trunc_int(o.east_offset * 50.92958178) + sun_column, 320);
        y = trunc_int((180.0 - stretched_110(o.latitude)) * 0.4305 + 1.0);
    });
    // Segments over 160 pixels, half the width, are treated as crossing the edge and split.
    draw_outline_into_cga_image(CgaWorldImage, p, 160, s.undo);
}

void ega_terminator(const SingleMap& s, int offset) {
    const int sun_column = ega_sun_column(s, offset);
    // Rows as the world map's own (its top at screen row 14).
    const ScreenPoints p = terminator_points(s, [&](const OutlinePoint& o, int& x, int& y) {
        // 101.8591636 is 320/pi, so a full turn spans the 640-pixel map.
        x = wrap_column(trunc_int(o.east_offset * 101.8591636) + sun_column, 640);
        y = trunc_int((90.0 - o.latitude) * 1.711111111111 + 14.0);
    });
    // Colour 0 on the EGA world map; nothing is recorded, as each redraw copies the picture
    // afresh.
    draw_plain_outline(p, 525, 640, 0);
}

// The footprint's 60 points around the sub-satellite point.
template <typename Project>
ScreenPoints footprint_points(SingleMap& s, Project project) {
    const double eta = DefaultModel.state.earth_size;
    // reset_run sets footprint_angle to 0, so the first call computes them for any radius above
    // 0.25 degrees.
    if (std::fabs(eta - s.footprint_angle) > 0.25) {
        s.footprint_angle = eta;
        s.footprint_sin = std::sin(eta / 57.29577951308232);
        s.footprint_cos = std::cos(eta / 57.29577951308232);
    }
    ScreenPoints p;
    // The circle is centred on the sub-satellite latitude, and each caller's projection adds the
    // satellite's column to the east offsets.
    const double sin_lat = std::sin(DefaultModel.state.subsat_latitude / 57.29577951308232);
    for (std::size_t k = 0; k < OutlinePoints; ++k) {
        const OutlinePoint o =
            outline_point(sin_lat, s.footprint_sin, s.footprint_cos, s.azimuths.cos[k], s.azimuths.sin[k]);
        project(o, p.x[k], p.y[k]);
    }
    return p;
}

// ---------------------------------------------------------------- map views

bool draw_trace(SingleMap& s, double phi, double lambda) {
    if (MapIsEga) {
        const MapPixel p = ega_world(phi, lambda);
        // An unchanged pixel is left alone, because reading the trace's own white dot would turn
        // it black.
        if (p.x == s.last_column && p.y == s.last_row) return false;
        platform::set_color(platform::get_pixel(p.x, p.y) >= 14 ? 0 : 15);
        platform::set_pixel(p.x, p.y);
        s.last_column = p.x;
        s.last_row = p.y;
        return true;
    }
    const int column = trunc_int(east_of_dateline(lambda) * 0.88888888);
    const int row = std::clamp(trunc_int((180.0 - stretched_latitude(phi)) * projection::CgaWorldRow), 1, 154);
    // The CGA trace sets a pixel at every call, in whatever colour is current, ten rows below the
    // map row.
    platform::set_pixel(column, row + 10);
    s.last_column = column;
    s.last_row = row;
    return true;
}

void cga_world_view(SingleMap& s, double phi, double lambda) {
    const CgaSatellitePixel p = cga_world_satellite(phi, lambda);
    // The terminator is due only after more than 250 s; the skip test below is the same bound in
    // whole seconds, so a due terminator always forces a redraw.
    const bool terminator_due = s.terminator && s.t - s.last_terminator > TerminatorPeriod;
    if (p.x == s.last_column && p.y == s.last_row && p.offset == s.last_offset &&
        (s.t - s.last_terminator < TerminatorPeriod + 1 || !s.terminator))
        return;
    // The terminator goes into the image before it is shown, so the satellite and sun marks lie
    // over it.
    if (terminator_due) {
        cga_terminator(s);
        s.last_terminator = s.t;
    }
    cga_show_world(p.offset);
    cga_mark_satellite(p.x, p.offset, p.y, false);
    cga_sun_mark(s, p.offset);
    if (s.footprint) {
        const int sx = p.x - 4 * p.offset;
        // Footprint segments wider than 260 of the 320 pixels are split at the edges; sx is the
        // satellite's pixel column less the window's start.
        draw_footprint_outline(footprint_points(s,
                                                [&](const OutlinePoint& o, int& x, int& y) {
                                                    x = wrap_column(trunc_int(o.east_offset * 50.92958178) + sx + 160,
                                                                    320);
                                                    y = trunc_int((180.0 - stretched_110(o.latitude)) * 0.4305 + 7.0);
                                                }),
                               260, 320);
    }
    s.last_column = p.x;
    s.last_row = p.y;
    s.last_offset = p.offset;
}

void cga_zoom_view(SingleMap& s, double phi, double lambda) {
    const CgaSatellitePixel p = cga_zoom_satellite(phi, lambda);
    if (p.x == s.last_column && p.y == s.last_row && p.offset == s.last_offset) return;
    // The window's row is held within 79..283, while the satellite's own row is not.
    cga_show_zoom(p.offset, std::clamp(p.y, 79, 283));
    if (s.footprint) {
        const int sx = p.x - 4 * p.offset;
        const int row = p.y;
        // m is the satellite's row in the window: 90 while the window can centre it, otherwise it
        // moves with the satellite against the held window. Row 50 gives m = 60, and row 300 gives
        // 105.
        const int m = row > 79 && row < 284 ? 90 : row <= 79 ? row + 10 : row - 195;
        // Edge span 0, so zoom footprint segments are never split.
        draw_footprint_outline(
            footprint_points(s,
                             [&](const OutlinePoint& o, int& x, int& y) {
                                 x = wrap_column(trunc_int(o.east_offset * 101.8592) + sx + 160, 640);
                                 y = std::clamp(trunc_int((180.0 - stretched_latitude(o.latitude)) - row + m - 3.0), 1,
                                                359);
                             }),
            0, 640);
    }
    // The satellite mark comes after the footprint, so its pixels are drawn last.
    cga_mark_satellite(p.x, p.offset, p.y, true);
    s.last_column = p.x;
    s.last_row = p.y;
    s.last_offset = p.offset;
}

// The satellite cross of the EGA maps, white or black against yellow and white.
void ega_cross(int sx, int row) {
    // Each arm reaches 7 pixels each way from (sx, row), and every pixel takes black or white
    // against what lies under it.
    for (int i = -7; i <= 7; ++i) {
        for (const auto& [x, y] : {std::pair{sx + i, row}, std::pair{sx, row + i}}) {
            platform::set_color(platform::get_pixel(x, y) >= 14 ? 0 : 15);
            platform::set_pixel(x, y);
        }
    }
}

// Returns plane p of the one-row image, after its four leading bytes.
std::uint8_t* line_plane(int p) { return EgaLineImage.data() + 4 + static_cast<std::size_t>(p) * EgaRecordSize; }

void ega_world_view(SingleMap& s, double phi, double lambda) {
    const int column = trunc_int(east_of_dateline_mod(lambda) * projection::EgaWorldColumn);
    // offset = column / 8 - 40 bytes, so the satellite lands at screen column 320 + column % 8;
    // column 100 gives offset -28 and sx 324.
    const int offset = (column >> 3) - 40;
    const int row = trunc_int((90.0 - phi) * projection::EgaWorldRow + 14.0);
    const std::int64_t since = s.t - s.last_terminator;
    // Moves of up to two pixels are not redrawn unless the terminator is older than 250 s or lies
    // after t following a jump back in time.
    if (std::abs(column - s.last_column) <= 2 && std::abs(row - s.last_row) <= 2 && offset == s.last_offset &&
        since >= 0 && since <= TerminatorPeriod)
        return;
    // Rows 1..308 of each plane, starting offset bytes in, replace screen rows 14..321, the clip
    // region set by enter_map_mode.
    for (int k = 1; k <= 308; ++k) {
        for (int p = 0; p < 4; ++p)
            std::memcpy(line_plane(p), EgaPlanes[static_cast<std::size_t>(p)].data() + 80 * k + offset, EgaRecordSize);
        platform::put_image(0, k + 13, EgaLineImage.data(), platform::PutAction::Replace);
    }
    const int sx = column - 8 * offset;
    ega_cross(sx, row);
    ega_sun_star(s, offset);
    // The terminator clock restarts whenever it ran out, even with the terminator off.
    if (since > TerminatorPeriod || since < 0) s.last_terminator = s.t;
    // Drawn after the copy, since every redraw replaces the whole picture.
    if (s.terminator) ega_terminator(s, offset);
    if (s.footprint) {
        draw_footprint_outline(footprint_points(s,
                                                [&](const OutlinePoint& o, int& x, int& y) {
                                                    x = wrap_column(trunc_int(o.east_offset * 101.8591636) + sx, 640);
                                                    y = trunc_int((90.0 - o.latitude) * 1.711111111111 + 14.0);
                                                }),
                               525, 640);
    }
    s.last_column = column;
    s.last_row = row;
    s.last_offset = offset;
}

void ega_zoom_view(SingleMap& s, double phi, double lambda) {
    const int column = trunc_int(east_of_dateline_mod(lambda) * projection::EgaZoomColumn);
    const int offset = (column >> 3) - 40;
    // There is no +14 here: these are zoom-image rows, turned into screen rows by the correction
    // below.
    const int row = trunc_int((90.0 - phi) * projection::EgaZoomRow);
    if (std::abs(column - s.last_column) <= 4 && std::abs(row - s.last_row) <= 4 && offset == s.last_offset) return;
    // start is the first zoom row shown, 1..393; row 400 gives start 248, which puts the satellite
    // on screen row 400 + 14 - 248 = 166.
    const int start = std::clamp(row, 153, 545) - 152;
    for (int p = 0; p < 4; ++p) {
        std::FILE* f = EgaZoomFiles[static_cast<std::size_t>(p)];
        // Each plane row is 160 bytes, and the read begins offset bytes into row start.
        if (f) std::fseek(f, offset + 160L * start, SEEK_SET);
    }
    for (int y = 14; y <= 321; ++y) {
        for (int p = 0; p < 4; ++p) {
            std::FILE* f = EgaZoomFiles[static_cast<std::size_t>(p)];
            if (!f) {
                // A plane without a file shows as zero bits.
                std::memset(line_plane(p), 0, EgaRecordSize);
                continue;
            }
            // After the first row, one read plus one skipped record move down one 160-byte row.
            if (y > 14) std::fseek(f, EgaRecordSize, SEEK_CUR);
            read_zoom_bytes(f, line_plane(p));
        }
        platform::put_image(0, y, EgaLineImage.data(), platform::PutAction::Replace);
    }
    // Zoom row r is on screen row r - start + 14.
    const int correction = 14 - start;
    const int sx = column - 8 * offset;
    ega_cross(sx, row + correction);
    if (s.footprint) {
        draw_footprint_outline(footprint_points(s,
                                                [&](const OutlinePoint& o, int& x, int& y) {
                                                    // 203.7184 is 640/pi, so a full turn spans the
                                                    // 1280-pixel zoom map.
                                                    x = wrap_column(trunc_int(o.east_offset * 203.7184) + sx, 1280);
                                                    y = trunc_int((90.0 - o.latitude) * 3.8889 + correction);
                                                }),
                               0, 1280);
    }
    s.last_column = column;
    s.last_row = row;
    s.last_offset = offset;
}

void draw_map_view(SingleMap& s) {
    const double phi = DefaultModel.state.subsat_latitude, lambda = DefaultModel.state.subsat_longitude;
    // Trace mode wins over zoom; otherwise the adapter and the zoom switch pick one of four views.
    if (s.trace) draw_trace(s, phi, lambda);
    else if (MapIsEga && s.zoomed) ega_zoom_view(s, phi, lambda);
    else if (MapIsEga) ega_world_view(s, phi, lambda);
    else if (s.zoomed) cga_zoom_view(s, phi, lambda);
    else cga_world_view(s, phi, lambda);
}

// ---------------------------------------------------------------- text

void show_rotor_indicator(SingleMap& s) {
    const char* text = s.rotor ? "A" : " ";
    if (MapIsEga) {
        // Writes at row 1, column 36; the tuning T goes at column 37 beside it.
        platform::set_graphics_text_position(1, 36);
        platform::output_graphics_text(text);
    } else {
        cga_write_field(text, s.old[RotorField].data(), 1, 1, 19);
    }
}

void stop_rotor_tracking(SingleMap& s) {
    // The link is stopped even when tracking is off, but the indicator is redrawn only when
    // tracking was on.
    s.links.rotor.stop();
    if (!s.rotor) return;
    s.rotor = false;
    show_rotor_indicator(s);
}

void show_legend(SingleMap& s);

// "T" beside the rotor's "A" while the radio is tuned.
void show_tuning_indicator(SingleMap& s) {
    const char* text = s.links.tuning_on ? "T" : " ";
    if (MapIsEga) {
        platform::set_graphics_text_position(1, 37);
        platform::output_graphics_text(text);
    } else {
        cga_write_field(text, s.old[TuningField].data(), 1, 1, 20);
    }
}

// Key T: the radio follows the satellite's Doppler shift, or stops.
void switch_tuning(SingleMap& s) {
    if (s.links.tuning_on) radio::stop_tuning(s.links);
    else {
        std::string message;
        // A failed start leaves its reason in s.message, which show_offset_notice puts on the EGA
        // heading row.
        if (!radio::start_tuning(s.links, s.rec, s.mode, screen::clock_milliseconds(), message)) s.message = message;
    }
    show_tuning_indicator(s);
}

// While the rotor or the radio follows a displayed instant away from the
// clock, the EGA heading row says how far and names the key n; a message
// of the last key goes first (the CGA screen has no row to spare).
void show_offset_notice(SingleMap& s) {
    std::string text = s.rotor || s.links.tuning_on ? screen::offset_notice(s.time_offset) : std::string();
    // A key's message takes the place of the offset notice.
    if (!s.message.empty()) text = s.message;
    // Nothing is redrawn while the text stays the same; show_legend clears the cache so the next
    // call draws again.
    if (text == s.notice) return;
    s.notice = text;
    // On CGA the text is only remembered.
    if (!MapIsEga) return;
    if (text.empty()) {
        show_legend(s);
        return;
    }
    char line[81];
    // Padded to 79 characters so that a shorter text fully covers the one before it.
    std::snprintf(line, sizeof line, "%-79.79s", text.c_str());
    platform::set_graphics_text_position(24, 1);
    platform::output_graphics_text(line);
}

// The links at an update: a lost rotor link ends tracking, a lost rig link
// the tuning; the rotor and the radio follow the satellite.
void serve_links(SingleMap& s) {
    // Polled first, so a link lost since the last update ends tracking or tuning before anything
    // more is sent.
    const radio::LinkNews news = radio::poll_links(s.links);
    if (news.rotor_stopped) stop_rotor_tracking(s);
    if (news.rig_stopped) show_tuning_indicator(s);
    // The last argument tells the rotor whether the satellite's elevation is above -0.5.
    if (s.rotor) screen::follow_with_rotor(s.links, s.rec, DefaultModel.state, s.t, DefaultModel.state.elevation > -0.5);
    radio::tune(s.links, DefaultModel.state.range_rate, screen::clock_milliseconds());
    show_offset_notice(s);
}

MapValues current_values(const SingleMap& s) {
    MapValues v;
    v.phase = orbit::orbit_phase(screen::DefaultModel);
    v.mode = s.mode;
    v.warning = s.warning;
    v.squint = orbit::squint_angle(screen::DefaultModel, s.rec);
    v.doppler = orbit::doppler(screen::DefaultModel, 1, s.mode, s.rec.freqText);
    v.orbit_number = orbit::orbit_number(screen::DefaultModel, s.rec);
    v.mean_motion = screen::DefaultModel.elements.mean_motion;
    v.t = s.t;
    v.pass = s.pass;
    return v;
}

// ---------------------------------------------------------------- start, keys, change

void show_legend(SingleMap& s) {
    // The legend row is redrawn, so the A and T indicators are written again after it.
    show_map_legend(s.old, s.rec);
    if (s.rotor) show_rotor_indicator(s);
    if (s.links.tuning_on) show_tuning_indicator(s);
    // With the notice empty, the next show_offset_notice draws any notice afresh over the legend.
    s.notice.clear();
}

// Graphics mode and clip region for the display (and the picture on CGA).
void enter_map_mode() {
    if (MapIsEga) {
        platform::set_video_mode(platform::video::Ega);
        set_map_fill_colors();
        // Lines are clipped to screen rows 14..321, the map between the text rows.
        platform::set_clip_region(0, 14, 639, 321);
    } else {
        show_map_screen();
    }
}

void observe_station(std::int64_t t) {
    const std::tm fields = platform::utc_fields(t);
    // The observer gets the calendar year of t, since tm_year counts from 1900.
    orbit::set_observer(screen::DefaultModel, data::Qth.latitude, data::Qth.longitude, data::Qth.height,
                                 static_cast<double>(fields.tm_year) + 1900.0);
}

void load_satellite(SingleMap& s) {
    orbit::set_attitude_vector(screen::DefaultModel, s.rec);
    screen::DefaultModel.step = 0.0;
    orbit::prepare_elements(screen::DefaultModel, s.rec);
    observe_station(s.t);
    orbit::propagate(screen::DefaultModel, orbit::Full, s.rec);
}

void toggle_zoom(SingleMap& s) {
    if (!s.zoomed) {
        // If the EGA zoom files fail to open, the display stops and s.problem is reported when it
        // ends.
        if (MapIsEga && open_ega_zoom_files(EgaZoomRows, s.problem) != 0) {
            screen::RunState = screen::RunStop;
            return;
        }
        // The CGA zoom view draws no terminator, so the terminator leaves the world image now.
        if (!MapIsEga) undo_image(CgaWorldImage, s.undo);
        s.last_terminator = 0;
        s.zoomed = true;
        s.last_offset = -999;  // the zoom map is drawn at once
        return;
    }
    s.zoomed = false;
    s.last_terminator = 0;
    s.last_offset = -999;
    if (MapIsEga) {
        // Leaving the EGA zoom closes its files and rewrites the legend row.
        close_zoom_files();
        show_legend(s);
    }
}

void toggle_terminator(SingleMap& s) {
    if (!s.terminator) {
        // The terminator stays off while tracing; -9999 makes it due at the next view.
        if (!s.trace) {
            s.terminator = true;
            s.last_terminator = -9999;
        }
    } else {
        s.terminator = false;
        // On CGA the terminator is taken back out of the shared world image.
        if (!MapIsEga) undo_image(CgaWorldImage, s.undo);
    }
    // -9999 matches no drawn offset, so the view redraws.
    s.last_offset = -9999;
}

void toggle_trace(SingleMap& s) {
    if (!s.trace) {
        // Trace mode hides the footprint and the terminator and draws dots on a fixed map.
        s.footprint = false;
        if (!MapIsEga) {
            if (s.terminator) undo_image(CgaWorldImage, s.undo);
            s.terminator = false;
            // The CGA world is shown once at window offset 40; the trace then only adds pixels to
            // it.
            cga_show_world(40);
        } else {
            // On EGA the whole map screen is drawn again, and any zoom files are closed.
            show_map_screen();
            platform::set_graphics_text_color(15);
            if (s.zoomed) close_zoom_files();
            s.zoomed = false;
            s.terminator = false;
        }
        s.trace = true;
        show_legend(s);
    } else {
        s.trace = false;
        // Leaving trace turns both outlines back on, and the -9999 below forces the map to redraw.
        s.terminator = true;
        s.footprint = true;
        if (MapIsEga) show_legend(s);
    }
    s.last_offset = -9999;
}

void act_on_key(SingleMap& s) {
    const int key = reports::ScreenRun.screen.subfunction_key;
    // The key is cleared before acting, so it is acted on only once.
    reports::ScreenRun.screen.subfunction_key = 0;
    // A message lasts only until the next key.
    s.message.clear();
    switch (key) {
        case 'z': toggle_zoom(s); break;
        case 'd': toggle_terminator(s); break;
        case 'r':
            s.footprint = !s.footprint;
            s.last_offset = -9999;
            break;
        case 'g': toggle_trace(s); break;
        case 'o':
            // -250 lets the terminator fall due again; the time goes back to the entered epoch
            // with speed step 0.
            s.last_terminator = -250;
            s.time_offset = s.saved_offset;
            s.speed_step = 0;
            break;
        case 'n':
            // The displayed instant back on the clock, for the rotor and radio.
            s.last_terminator = -250;
            s.time_offset = 0;
            s.speed_step = 0;
            break;
        case 'f':
            // Speeding up ends rotor tracking.
            stop_rotor_tracking(s);
            s.speed_step = faster_speed_step(s.speed_step);
            break;
        case 's': s.speed_step = slower_speed_step(s.speed_step); break;
        case 'a':
            // Key a stops tracking when it is on; a station without a rotor only gets a message.
            if (s.rotor) stop_rotor_tracking(s);
            else if (!reports::station_has_rotor(data::Qth)) s.message = screen::NoRotorMessage;
            else if (start_rotor_tracking(s.links)) {
                s.rotor = true;
                show_rotor_indicator(s);
            }
            break;
        case 'T': switch_tuning(s); break;
        case ' ': reports::wait_any_key(); break;
        case platform::scan::Left:
        case platform::scan::Right:
            // Left and Right move through the satellite slots, and update then calls
            // change_satellite.
            screen::SatIndex = static_cast<std::int16_t>(
                next_satellite_slot(screen::SatIndex, key == platform::scan::Right ? 1 : -1));
            screen::RunState = screen::RunOtherSatellite;
            stop_rotor_tracking(s);
            break;
        case 'S':
            // A stop that was already requested is not overridden.
            if (screen::RunState != screen::RunStop) screen::RunState = screen::RunSelectSatellite;
            break;
        default: break;
    }
}

// RunSelectSatellite or RunOtherSatellite: the same display for another satellite. False when the
// user quit the selection.
bool change_satellite(SingleMap& s) {
    // The terminator leaves the CGA image before the run state is reset.
    if (!MapIsEga) undo_image(CgaWorldImage, s.undo);
    close_zoom_files();
    // The new satellite starts at the offset of the entered epoch, not where the speed had taken
    // the old one.
    const std::int64_t speed_offset = s.saved_offset;
    stop_rotor_tracking(s);
    radio::stop_tuning(s.links);
    reset_run(s);
    s.time_offset = speed_offset;
    s.pass = PassTimes{};
    s.pass.window = {orbit::PassSearchFromNow, orbit::PassSearchFromNow};
    if (screen::RunState == screen::RunSelectSatellite) {
        platform::set_video_mode(platform::video::Text);
        // Leaving the selection ends the display; the caller then sets RunStop.
        if (!select_display_satellite(s.rec)) return false;
    }
    // A fresh picture: the text rows of the last satellite go as well.
    enter_map_mode();
    if (MapIsEga) platform::set_graphics_text_color(15);
    // The record comes from SatTable at SatIndex for both ways of changing satellite.
    s.rec = data::SatTable[static_cast<std::size_t>(screen::SatIndex)];
    orbit::prepare_elements(screen::DefaultModel, s.rec);
    orbit::set_attitude_vector(screen::DefaultModel, s.rec);
    show_legend(s);
    screen::RunState = screen::RunGoing;
    return true;
}

// The pass search of an update gives way to a key at once: the update
// reads it, and the search starts again at the next one.
orbit::SearchControl search_control() {
    orbit::SearchControl c = screen::search_control();
    // The search returns as soon as a key waits, so the key is not held up.
    c.return_on_key = true;
    return c;
}

// One update; false when the display ends. `advance`: a new step of the
// clock (not the redraw after a key).
bool update(SingleMap& s, bool advance) {
    // Each new clock step moves the offset by the speed step, but a redraw after a key does not.
    if (advance) s.time_offset += s.speed_step;
    s.t = screen::displayed_instant(s.time_offset);
    screen::DefaultModel.time = screen::julian_day_of(s.t);
    show_time_text(s.t, s.old);
    // A new pass is looked for once the displayed time passes the last LOS; the starting LOS of
    // -99 makes the first update search.
    if (screen::DefaultModel.time > s.pass.window.los) {
        // Only satellites above 1.1 in mean motion are searched; the others get a LOS that is
        // never reached, so no search runs until a key resets it.
        if (screen::DefaultModel.elements.mean_motion > 1.1) {
            // The search starts from the satellite at the displayed instant.
            orbit::prepare_elements(screen::DefaultModel, s.rec);
            orbit::propagate(screen::DefaultModel, orbit::Full, s.rec);
            timecal::JulianDay now = screen::DefaultModel.time;
            const int status = orbit::next_pass(screen::DefaultModel, s.rec, now, s.pass.window, s.pass.aos_clock,
                                                s.pass.los_clock, s.t, search_control());
            // A search cut short by a key leaves no_pass as it was.
            if (status != orbit::PassSearchStopped) s.pass.no_pass = orbit::no_pass(status, s.pass.window);
        } else {
            s.pass.window.los = NoSearch;
        }
        // Preparing the elements again means the propagation below starts fresh, whatever the
        // search left in the model.
        orbit::prepare_elements(screen::DefaultModel, s.rec);
    }
    // The elements are prepared afresh each time the whole orbit count changes.
    if (std::floor(DefaultModel.state.previous_orbit_count) != DefaultModel.state.whole_orbits) orbit::prepare_elements(screen::DefaultModel, s.rec);
    orbit::propagate(screen::DefaultModel, orbit::Full, s.rec);
    orbit::satellite_subpoint(screen::DefaultModel);
    orbit::sun_and_eclipse(screen::DefaultModel, s.rec);
    // The sun's vector becomes the sub-solar latitude and longitude used by the sun mark and the
    // terminator.
    orbit::subsatellite_point(DefaultModel.state.sun_vector.x, DefaultModel.state.sun_vector.y, DefaultModel.state.sun_vector.z,
                              DefaultModel.state.sun_distance, s.sun_latitude, s.sun_longitude);
    orbit::mode_letter(screen::DefaultModel, orbit::orbit_phase(screen::DefaultModel), s.rec, s.mode, s.warning);
    // The view is drawn only after everything it reads has been computed.
    draw_map_view(s);
    const MapValues values = current_values(s);
    if (MapIsEga) {
        show_ega_data_line(screen::DefaultModel, values, true);
        show_ega_pass_text(values);
    } else {
        screen::show_cursor();
        show_cga_data_fields(screen::DefaultModel, values, s.old, true);
    }
    // A waiting key is read only now, after drawing, and is handled after the links are served.
    if (platform::key_waiting()) reports::read_report_key();
    serve_links(s);
    if (const int key = reports::ScreenRun.screen.subfunction_key; key != 0) {
        // Any key but space or quit sets LOS to 0, so the next update searches for a pass afresh.
        if (key != ' ' && key != QuitCode) s.pass.window.los = 0.0;
        act_on_key(s);
        // key_acted makes the loop redraw at once without advancing the time.
        s.key_acted = true;
    }
    if (screen::RunState == screen::RunOtherSatellite || screen::RunState == screen::RunSelectSatellite) {
        if (!change_satellite(s)) {
            screen::RunState = screen::RunStop;
            return false;
        }
    }
    return screen::RunState != screen::RunStop;
}

// Waits for the next update: the next clock second, or a tenth of a second
// while the clock runs faster; a key ends the wait at once.
void wait_next_update(const SingleMap& s, platform::ClockReading last) {
    if (s.speed_step == 0) {
        // At speed step 0, an update comes on the clock second after the last one began.
        wait_for_update(last.seconds + 1, 0);
        return;
    }
    // Otherwise the wait lasts 10 hundredths from when the update began: 12 s 95 gives h = 105, so
    // it waits until 13 s 05.
    int h = last.hundredths + FastUpdateHundredths;
    wait_for_update(last.seconds + h / 100, h % 100);
}

bool open_display(SingleMap& s) {
    // Until MapOverlayDone is set, the city sites are prepared and the map images loaded;
    // otherwise only the mode is entered.
    if (!MapOverlayDone) {
        orbit::prepare_city_sites(data::GroupSites, data::CityGroupList);
        if (load_map_images(s.problem) != 0) return false;
        show_map_screen();
    } else {
        enter_map_mode();
    }
    if (MapIsEga) platform::set_graphics_text_color(15);
    show_legend(s);
    load_satellite(s);
    return true;
}

}  // namespace

int faster_speed_step(int step) {
    // Returns the next entry of SpeedSteps; the last entry, or a step not in the table, stays as
    // it is.
    for (std::size_t i = 0; i + 1 < std::size(SpeedSteps); ++i)
        if (SpeedSteps[i] == step) return SpeedSteps[i + 1];
    return step;
}

int slower_speed_step(int step) {
    // Returns the previous entry; the first entry, or a step not in the table, stays as it is.
    for (std::size_t i = 1; i < std::size(SpeedSteps); ++i)
        if (SpeedSteps[i] == step) return SpeedSteps[i - 1];
    return step;
}

void single_satellite_map() {
    SingleMap s;
    if (!select_display_satellite(s.rec)) return;
    timecal::JulianDay epoch = 0.0;
    char epoch_text[20] = {};
    std::int16_t status = 1;
    reports::enter_epoch(epoch, epoch_text, status);
    // A stop or a failed epoch entry ends the run before anything is drawn.
    if (screen::RunState == screen::RunStop || status != 0) return;
    s.time_offset = screen::offset_for_epoch(epoch);
    // Kept for key o and for a change of satellite.
    s.saved_offset = s.time_offset;
    reset_run(s);
    // LOS -99 lies before any displayed time, so the first update searches for a pass.
    s.pass.window = {orbit::PassSearchFromNow, -99.0};
    reports::ScreenRun.screen.line = 1;
    screen::DefaultModel.search.direction = 1;
    s.t = screen::displayed_instant(s.time_offset);
    screen::set_reference_year_of(s.t);
    screen::DefaultModel.time = screen::julian_day_of(s.t);
    // A satellite refused as lost at this time ends the run before the map opens.
    if (reports::refuse_lost_satellite(screen::DefaultModel, s.rec, screen::DefaultModel.time)) return;
    if (!open_display(s)) {
        // A map file that could not be read is reported, and nothing else runs.
        report_map_problem(s.problem);
        return;
    }
    reports::ScreenRun.screen.subfunction_key = 0;
    screen::RunState = screen::RunGoing;
    bool advance = true;
    while (true) {
        const platform::ClockReading began = platform::clock_now();
        if (!update(s, advance)) break;
        // What a key changed is drawn at once, not at the next step.
        advance = !s.key_acted;
        s.key_acted = false;
        // The wait counts from when this update began, so drawing time is not added to the period.
        if (advance) wait_next_update(s, began);
    }
    // On CGA the terminator is taken out of the shared world image, so later displays get a plain
    // map.
    if (!MapIsEga) undo_image(CgaWorldImage, s.undo);
    close_zoom_files();
    // The rotor and the radio are released whatever ended the run.
    s.rotor = false;
    s.links.rotor.stop();
    radio::stop_tuning(s.links);
    // Reports a map problem found during the run, such as zoom files that would not open.
    report_map_problem(s.problem);
}

void single_map_menu_function() {
    single_satellite_map();
    // Returns to text mode for the menu.
    platform::set_video_mode(platform::video::Text);
    platform::clear_screen();
}

}  // namespace maps
