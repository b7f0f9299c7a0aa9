/*
 * Sets up a real-time display: it resets the pass windows and run state, runs the epoch entry, and
 * then derives the offset between the entered epoch and the clock. displayed_now applies that
 * offset afterwards.
 */
#include "realtime/display_start.h"

#include "orbit/state.h"
#include "platform/clock.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "screen/report_state.h"
#include "screen/run_state.h"

namespace realtime {

void start_display(std::int64_t& displayed, std::int64_t& offset, char* epoch_text, std::int16_t& status,
                   char& mode_letter, PassWindows& windows) {
    windows.fill(PassWindow{});
    mode_letter = ' ';
    screen::RunState = screen::RunGoing;
    reports::ScreenRun.screen.line = 1;
    screen::DefaultModel.step = 0.0;
    offset = 0;
    timecal::JulianDay epoch = 0.0;
    reports::enter_epoch(epoch, epoch_text, status);
    // A quit during the epoch entry leaves displayed as it was and the offset at 0.
    if (screen::RunState == screen::RunStop) return;
    displayed = platform::clock_seconds();
    screen::DefaultModel.time = julian_day_of(displayed);
    offset = offset_seconds(epoch, screen::DefaultModel.time);
}

std::int64_t displayed_now(std::int64_t offset) { return platform::clock_seconds() + offset; }

}  // namespace realtime
