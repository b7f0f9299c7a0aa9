/*
 * Closes any open data log, then returns the time offset, time step, display flags and log state
 * to their start values.
 */
#include "realtime/state.h"

#include <string>

#include "realtime/data_log.h"

namespace realtime {

void reset_realtime_state(screen::Session& session) {
    std::string error;
    close_data_log(session, error);
    screen::RealtimeState& r = session.realtime;
    r.TimeOffset = 0;
    r.TimeStep = 1;
    r.DisplayFlags = {};
    r.LogState = {};
}

}  // namespace realtime
