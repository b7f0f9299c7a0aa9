#include "realtime/rotor_tracking.h"

#include "realtime/display_message.h"
#include "screen/display_clock.h"
#include "screen/rotor.h"

namespace realtime {

bool start_rotor_tracking() {
    switch (screen::start_rotor_tracking()) {
        case screen::RotorStart::Started: return true;
        case screen::RotorStart::Failed: show_display_message(screen::rotor_problem_text().c_str()); return false;
        case screen::RotorStart::NoRotor: break;
    }
    return false;
}

bool point_rotor_at(const orbit::SatStateRecord& state) {
    if (reports::point_rotor(state) == 0) return true;
    show_display_message(screen::rotor_problem_text().c_str());
    return false;
}

}  // namespace realtime
