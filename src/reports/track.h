// Track (menu B) and visual observation (menu J): one line per time step
// while the satellite is up, exact lines at AOS and LOS, end-of-pass
// separators, the group cities' windows and the rotor table.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/records.h"
#include "orbit/state.h"
#include "screen/report_run.h"
#include "time/julian.h"

namespace reports {

// The menu functions: visual 0 for B, 1 for J.
void track(int visual);
inline void track_report() { track(0); }
inline void visual_report() { track(1); }

// Default step in minutes for the record's mean motion.
double default_track_step(double mean_motion);
// DefaultModel.step from a step in minutes, never below 6 seconds.
double track_step_days(double minutes);
double visual_step_days();
constexpr double VisualStepDays = 0.00034722222222222;  // 30 s
constexpr double MinimumStepDays = 6.9444e-05;          // 6 s

// The typed step input: a trailing T or t asks for the rotor table
// (rotor_wanted), the rest, when not empty, replaces the step in minutes.
void parse_step_input(char* input, double& minutes, bool& rotor_wanted);

// From the attitude on: elements at the epoch, decayed check, direction of
// the first search. Returns 1 when the satellite is decayed.
int prepare_track(ReportRun& run, orbit::Model& m, const data::SatRecord& rec, const char* epoch_text);
// The step loop with the model's step set; visual 0 or 1.
void run_track(ReportRun& run, orbit::Model& m, const data::SatRecord& rec, int visual);

// The group cities' windows for the line with this date text: their look
// angles from the model (into data::GroupSites), then the window texts.
void update_city_windows(CityWindows& w, const orbit::Model& m, const char* date_text);
void reset_city_windows(CityWindows& w, const char* low_text);
// The same for the screen's run on the screen's model.
void update_city_windows(const char* date_text, std::array<std::uint8_t, CityWindowSlots>& open,
                         std::array<std::uint8_t, CityWindowSlots>& closed);
void reset_city_windows(const char* low_text);

// One step of the track report as its line shows it.
struct TrackRow {
    timecal::JulianDay time = 0.0;
    timecal::CalendarFields calendar{};  // of time, as the line's date text shows it
    double azimuth = 0.0, elevation = 0.0;            // deg
    double longitude = 0.0, latitude = 0.0;           // deg, longitude west
    double range = 0.0;                               // km
    double range_rate = 0.0;                          // km/s, positive receding
    double phase = 0.0;                               // 256ths of a revolution
    char mode = ' ';                                  // transponder mode letter
    double squint = 0.0;                              // deg
    int eclipsed = 0;
    bool visible = false;  // sunlit while the station is dark enough to see it
    double doppler = 0.0;                             // Hz
    double earth_size = 0.0, sse_angle = 0.0;         // deg
};
// One step of the visual observation report.
struct VisualRow {
    timecal::JulianDay time = 0.0;
    timecal::CalendarFields calendar{};
    double azimuth = 0.0, elevation = 0.0;   // deg
    double longitude = 0.0, latitude = 0.0;  // deg, longitude west
    double right_ascension = 0.0;            // h
    double declination = 0.0;                // deg
    double sidereal_time = 0.0;              // h, local
};
void write_track_line(data::LineWriter& line, const TrackRow& row);
std::string track_line_text(const TrackRow& row);
void write_visual_line(data::LineWriter& line, const VisualRow& row);
std::string visual_line_text(const VisualRow& row);
class Row;
// The rows for a script (reports/row_output.h).
Row track_row(const TrackRow& row, const data::SatRecord& rec);
Row visual_row(const VisualRow& row, const data::SatRecord& rec);

constexpr const char* EndOfPassScreen =
    "----------------------------- END OF PASS ------------------------------";
constexpr const char* EndOfPassFile =
    "----------------------------- END OF PASS -------------------------------";

}  // namespace reports
