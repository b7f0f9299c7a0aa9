/*
 * Handles the pending subfunction key of the group displays, taken from the shared screen state
 * and cleared before it acts. Key a toggles the rotor: turning it on asks for priority or single
 * mode, then starts tracking and shows AUTO; turning it off stops the rotor and blanks that mark.
 * Space waits for any key, and the arrows move the followed row between 3 and 16, in single mode
 * only.
 */
#include "realtime/subfunction_keys.h"

#include <cctype>
#include <cstdlib>

#include "data/tables.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "realtime/rotor_tracking.h"
#include "screen/report_frame.h"
#include "screen/rotor.h"
#include "screen/report_state.h"

namespace realtime {
namespace {

constexpr int AutoColumn = 70;

void ask_rotor_mode(GroupRotor& rotor) {
    // Without a station rotor, start_rotor_tracking is still called so that it can say how to turn
    // one on, and the mode stays off.
    if (!reports::station_has_rotor(data::Qth)) {
        if (rotor.links != nullptr) start_rotor_tracking(*rotor.links);  // says how to turn it on
        return;
    }
    char answer[40];
    platform::put_text_at(24, 1, "Priority or Single (S or P): ");
    reports::read_input_line(answer, sizeof answer);
    // Any answer not starting with P or p chooses single mode.
    if (std::toupper(static_cast<unsigned char>(answer[0])) == 'P') {
        rotor.mode = RotorPriority;
    } else {
        rotor.mode = RotorSingle;
        platform::put_text_at(24, 1, "Please enter the satellite #: ");
        reports::read_input_line(answer, sizeof answer);
        // A number beyond any row selects no satellite.
        const long n = std::strtol(answer, nullptr, 10);
        // Satellite 1 maps to row 3 and satellite 14 to row 16; an answer without digits gives
        // strtol's 0, which maps to row 2.
        rotor.selected_row = n > -1000 && n < 1000 ? static_cast<int>(n) + 2 : 0;
    }
    platform::put_text_at(24, 1, "                                   ");
    platform::put_text_at(25, 1, "                                   ");
    // If tracking cannot start, the mode falls back to off and AUTO is not shown.
    if (rotor.links == nullptr || !start_rotor_tracking(*rotor.links)) {
        rotor.mode = RotorOff;
        return;
    }
    platform::put_text_at(25, AutoColumn, "AUTO");
}

void switch_rotor(GroupRotor& rotor) {
    if (rotor.mode == RotorOff) {
        ask_rotor_mode(rotor);
        return;
    }
    rotor.mode = RotorOff;
    if (rotor.links != nullptr) rotor.links->rotor.stop();
    platform::put_text_at(25, AutoColumn, "    ");
}

}  // namespace

void act_on_subfunction_key(GroupRotor* rotor) {
    const int code = reports::ScreenRun.screen.subfunction_key;
    // The key is cleared before it is acted on, so it is handled only once, even when the action
    // waits for a key.
    reports::ScreenRun.screen.subfunction_key = 0;
    switch (code) {
        case 'a':
            if (rotor != nullptr) switch_rotor(*rotor);
            break;
        case ' ':
            reports::wait_any_key();
            break;
        case platform::scan::Up:
            // The rows are clamped to 3 to 16, and the arrows have no effect unless the rotor is
            // in single mode.
            if (rotor != nullptr && rotor->mode == RotorSingle && rotor->selected_row > FirstSatelliteRow)
                --rotor->selected_row;
            break;
        case platform::scan::Down:
            if (rotor != nullptr && rotor->mode == RotorSingle && rotor->selected_row < LastSatelliteRow)
                ++rotor->selected_row;
            break;
        default:
            break;
    }
}

}  // namespace realtime
