/*
 * Draws and switches the optional blocks of the single-satellite display and runs its data log.
 * act_on_block_key flips a flag in DisplaySwitches and at once draws that block's headings or
 * blanks its area. draw_block_headings and draw_block_values then repaint every switched-on block
 * from screen::DefaultModel, so the model must be evaluated before values are drawn. Logging
 * starts only after the port is checked and the format is asked. log_transfer sends one record per
 * update and lowers the logging flag when a transfer fails, and end_logging closes the log.
 */
#include "realtime/optional_blocks.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/tables.h"
#include "orbit/look_angles.h"
#include "orbit/state.h"
#include "platform/screen.h"
#include "realtime/data_log.h"
#include "realtime/display_message.h"
#include "realtime/state.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "screen/screen_model.h"
#include "time/julian.h"
#include "screen/selection_menu.h"
#include "screen/program_services.h"

namespace realtime {
namespace {

constexpr double RadiansToDegrees = 57.2957795131;
constexpr double EarthRadius = 6378.166;  // km

// A string of n spaces, printed over a block's area to erase it.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// --- state vector (c)

void state_vector_headings() {
    // Column titles go on row 5. Rows 6 and 7 get the satellite title name (at most 16 characters)
    // and the station call (at most 12) on the left, beside the values that state_vector_values
    // writes from column 20.
    platform::put_text_at(5, 23, "Rx (km)   Ry (km)   Rz (km)   Vx km/s   Vy km/s   Vz km/s");
    platform::set_cursor(6, 1);
    platform::print("%.16s\n%.12s", reports::title_satellite_name(), data::Qth.call);
}

// Blanks rows 5 to 7 from column 1: two 79-column rows, then a 73-column row, covering the
// headings and both value rows.
void state_vector_off() {
    platform::set_cursor(5, 1);
    const std::string line = blanks(79);
    platform::print("%s\n%s\n%s", line.c_str(), line.c_str(), blanks(73).c_str());
}

void state_vector_values() {
    const orbit::SatStateRecord& s = screen::DefaultModel.state;
    // The position is rotated about z by the sidereal angle: x' = x·cos − y·sin and y' = y·cos +
    // x·sin. For example, cos 0 and sin 1 turn (1, 0) into (0, 1). z is printed unchanged, and so
    // is the velocity.
    const double c = s.cos_sidereal, sn = s.sin_sidereal;
    const orbit::Vec3& r = s.position;
    platform::print_at(6, 20, "%10.3lf%10.3lf%10.3lf %9.6lf %9.6lf %9.6lf", r.x * c - r.y * sn, r.y * c + r.x * sn, r.z,
                       s.velocity.x, s.velocity.y, s.velocity.z);
    // The observer location gets the same rotation. Only two observer velocity components are
    // printed, so row 7 has five columns against six on row 6.
    const double* o = screen::DefaultModel.observer.location;
    platform::print_at(7, 20, "%10.3lf%10.3lf%10.3lf %9.6lf %9.6lf", o[0] * c - o[1] * sn, o[1] * c + o[0] * sn, o[2],
                       s.observer_velocity.x, s.observer_velocity.y);
}

// --- updated elements (i)

void elements_headings() {
    platform::put_text_at(15, 32, "Updated Elements:");
    // Each row places a left name at column 9 and its unit at 34, then a right name at 44 and its
    // unit at 69. An empty unit, as on the eccentricity row, is not written.
    struct Label {
        int row;
        const char *a, *b, *c, *d;
    };
    static constexpr Label labels[] = {
        {16, "Mean Motion", "r/d", "Mean Anomaly", "deg"},
        {17, "Inclination", "deg", "SMA", "km"},
        {18, "RAAN", "deg", "Apogee", "km"},
        {19, "eccentricity", "", "Perigee", "km"},
        {20, "Arg P", "deg", "drag", "r/d/d"},
    };
    for (const Label& l : labels) {
        platform::put_text_at(l.row, 9, l.a);
        if (l.b[0] != 0) platform::put_text_at(l.row, 34, l.b);
        platform::put_text_at(l.row, 44, l.c);
        platform::put_text_at(l.row, 69, l.d);
    }
}

void elements_off() {
    platform::set_cursor(15, 1);
    const std::string line = blanks(73);
    // Blanks rows 15 to 20. The first five rows are printed with a newline; the sixth is printed
    // without one, so nothing is written below row 20.
    for (int i = 0; i < 5; ++i) platform::print("%s\n", line.c_str());
    platform::put_text(line.c_str());
}

void elements_values(const data::SatRecord& rec) {
    const orbit::PreparedElementsRecord& p = screen::DefaultModel.elements;
    // Apogee and perigee are heights above the Earth radius, a(1 ± e) − 6378.166 km. For example,
    // a = 7000 and e = 0.01 give an apogee of 7070 − 6378.166 = 691.834 km and a perigee of 6930 −
    // 6378.166 = 551.834 km.
    const double a = p.semi_major_axis;
    const double e = rec.eccentricity;
    platform::print_at(16, 23, "%10.7lf", p.mean_motion);
    // The mean anomaly is held in radians in the state and shown in degrees; the other angles are
    // printed as stored.
    platform::print_at(16, 60, "%8.4lf", screen::DefaultModel.state.mean_anomaly * RadiansToDegrees);
    platform::print_at(17, 25, "%8.4lf", rec.inclination);
    platform::print_at(17, 58, "%10.4lf", a);
    platform::print_at(18, 25, "%8.4lf", p.current_raan);
    platform::print_at(18, 58, "%10.4lf", a * (1.0 + e) - EarthRadius);
    platform::print_at(19, 24, "%9.7lf", e);
    platform::print_at(19, 58, "%10.4lf", a * (1.0 - e) - EarthRadius);
    platform::print_at(20, 25, "%8.4lf", p.current_arg_perigee);
    platform::print_at(20, 57, "%11.8lf", rec.drag);
}

// --- R.A./Dec (r)

void radec_headings() { platform::put_text_at(8, 53, "R.A. hh:mm:ss Dec deg:mm:ss"); }

void radec_off() {
    platform::put_text_at(8, 53, blanks(27).c_str());
    platform::put_text_at(9, 57, blanks(23).c_str());
}

void radec_values() {
    // visual_position fills all three outputs by reference. Each sexagesimal text is printed
    // before the same buffer is reused for the next one.
    double lst = 0.0, declination = 0.0, right_ascension = 0.0;
    orbit::visual_position(screen::DefaultModel, lst, declination, right_ascension);
    char text[16];
    timecal::format_sexagesimal(text, right_ascension);
    platform::print_at(9, 57, "%s", text);
    timecal::format_sexagesimal(text, declination);
    platform::print_at(9, 71, "%s", text);
}

// --- time step (d)

void enter_time_step(screen::RealtimeState& realtime) {
    static constexpr char Prompt[] = "Input time step in seconds: ";
    char line[40];
    platform::put_text_at(24, 1, Prompt);
    reports::read_input_line(line, sizeof line);
    // A 16-bit value widened with its sign, as typed.
    const long value = std::strtol(line, nullptr, 10);
    // strtol gives 0 for text without digits, so an empty answer sets a zero step.
    // single_satellite's update_due treats a step of zero or less as fast refresh.
    realtime.TimeStep = static_cast<std::int16_t>(value);
    // The prompt and all that can be typed after it.
    platform::put_text_at(24, 1, blanks(static_cast<int>(sizeof Prompt - 1 + sizeof line - 1)).c_str());
    // Columns 70 to 78 of row 1 are cleared before the new step is printed at 72, so a shorter
    // number leaves no digits of the old one behind.
    platform::put_text_at(1, 70, blanks(9).c_str());
    platform::print_at(1, 72, "%ld", static_cast<long>(realtime.TimeStep));
}

// --- data log (G)

void start_logging(screen::Session& session) {
    const int port = logging_port(data::Qth.comPort1, sizeof data::Qth.comPort1);
    // A port of -1 ends the attempt quietly: no message is shown and the flags stay as they were.
    if (port == -1) return;
    // A port that cannot deliver is said, and logging stays off.
    std::string problem;
    if (check_logging_port(session, port, problem) != 0) {
        show_display_message(problem.c_str());
        return;
    }
    // The G marker appears before the question and is removed again if opening the log fails.
    platform::put_text_at(3, 78, "G");
    char answer[40];
    // The question goes on a clean row, not over an old message.
    clear_display_message();
    platform::put_text_at(24, 1, "Binary or Ascii? ");
    reports::read_input_line(answer, sizeof answer);
    // Only the first typed character counts: B or b chooses binary, and any other character
    // chooses ASCII.
    const bool binary = std::toupper(static_cast<unsigned char>(answer[0])) == 'B';
    platform::put_text_at(24, 1, blanks(70).c_str());
    std::string error;
    const int rc = open_data_log(session, port, binary, error);
    // A return of -2 also gets an error box. Any nonzero return takes the common failure path
    // below, so the logging flags stay off.
    if (rc == -2) screen::show_error(5, "Not enough RAM for this");
    if (rc != 0) {
        platform::put_text_at(3, 78, " ");
        show_display_message(error.c_str());
        return;
    }
    screen::RealtimeState& realtime = session.realtime;
    // The echo hook is optional; when it is set, it is called before the flags mark logging as on.
    if (realtime.LogSerial.echo_off != nullptr) realtime.LogSerial.echo_off(session);
    realtime.DisplayFlags.logging = true;
    realtime.DisplayFlags.binary = binary;
}

void switch_logging(screen::Session& session) {
    if (session.realtime.DisplayFlags.logging) {
        platform::put_text_at(3, 78, " ");
        end_logging(session);
    } else {
        start_logging(session);
    }
}

// Flips the flag first, then draws the headings when it became true or blanks the block when it
// became false, so the screen always matches the new state.
template <typename F>
void toggle(bool& flag, F on, void (*off)()) {
    flag = !flag;
    if (flag)
        on();
    else
        off();
}

}  // namespace

// Every handled code returns true, whatever the action's outcome. The caller only learns that the
// key belonged to a block.
bool act_on_block_key(screen::Session& session, int code) {
    screen::DisplaySwitches& flags = session.realtime.DisplayFlags;
    switch (code) {
        case 'c':
            toggle(flags.state_vector, state_vector_headings, state_vector_off);
            return true;
        case 'i':
            toggle(flags.elements, elements_headings, elements_off);
            return true;
        case 'r':
            toggle(flags.radec, radec_headings, radec_off);
            return true;
        case 'd':
            enter_time_step(session.realtime);
            return true;
        case 'G':
            switch_logging(session);
            return true;
        default:
            return false;
    }
}

// Called by the fixed-layout drawing after the screen is cleared, so switched-on blocks get their
// headings back.
void draw_block_headings(const screen::DisplaySwitches& flags) {
    if (flags.elements) elements_headings();
    if (flags.state_vector) state_vector_headings();
    if (flags.radec) radec_headings();
}

void draw_block_values(const screen::DisplaySwitches& flags, const data::SatRecord& rec) {
    if (flags.state_vector) state_vector_values();
    if (flags.elements) elements_values(rec);
    if (flags.radec) radec_values();
}

// After a successful transfer, the port is checked. A report with empty news clears row 24, and
// any other news is shown there. A failed transfer lowers the flag, removes the G marker and shows
// the error.
void log_transfer(screen::Session& session) {
    screen::DisplaySwitches& flags = session.realtime.DisplayFlags;
    if (!flags.logging) return;
    std::string error;
    if (transfer_data_log(session, error) == 0) {
        std::string news;
        if (watch_logging_port(session, news)) {
            if (news.empty()) clear_display_message();
            else show_display_message(news.c_str());
        }
        return;
    }
    flags.logging = false;
    platform::put_text_at(3, 78, " ");
    show_display_message(error.c_str());
}

// Does nothing when logging is off, so every exit and satellite change can call it. The flag is
// lowered before the close, so logging stays off even when closing reports an error.
void end_logging(screen::Session& session) {
    screen::DisplaySwitches& flags = session.realtime.DisplayFlags;
    if (!flags.logging) return;
    flags.logging = false;
    // A port that logging was waiting for is no problem any more.
    if (session.realtime.LogState.portDown) clear_display_message();
    std::string error;
    if (close_data_log(session, error) != 0) show_display_message(error.c_str());
}

}  // namespace realtime
