#include "realtime/state.h"

#include <string>

#include "realtime/data_log.h"

namespace realtime {

void reset_realtime_state() {
    TimeOffset = 0;
    TimeStep = 1;
    DisplayFlags = {};
    std::string error;
    close_data_log(error);
}

}  // namespace realtime
