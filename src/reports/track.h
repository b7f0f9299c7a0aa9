// Track (menu B) and visual observation (menu J): one line per time step
// while the satellite is up, exact lines at AOS and LOS, end-of-pass
// separators, the group cities' windows and the rotor table.
#pragma once

#include <array>
#include <cstdint>

#include "data/records.h"
#include "orbit/state.h"
#include "screen/report_run.h"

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

constexpr const char* EndOfPassScreen =
    "----------------------------- END OF PASS ------------------------------";
constexpr const char* EndOfPassFile =
    "----------------------------- END OF PASS -------------------------------";

}  // namespace reports
