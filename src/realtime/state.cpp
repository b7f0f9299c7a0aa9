#include "realtime/state.h"

#include <string>

#include "realtime/data_log.h"

namespace realtime {

void build_ascii_filter() {
    AsciiFilter.fill(0);
    for (int i = 8; i <= 13; ++i) AsciiFilter[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    for (int i = 32; i <= 126; ++i) AsciiFilter[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
}

void reset_realtime_state() {
    TimeOffset = 0;
    TimeStep = 1;
    DisplayFlags = {};
    AsciiFilter.fill(0);
    std::string error;
    close_data_log(error);
}

}  // namespace realtime
