/*
 * Writes the UTC and local clock text of one instant on the top row, so both lines always show the
 * same second.
 */
#include "screen/clock_lines.h"

#include "platform/clock.h"
#include "platform/screen.h"

namespace screen {

void show_clock_lines(std::int64_t seconds) {
    platform::set_text_color(7);
    platform::print_at(1, 1, "UTC: %s", platform::clock_text(platform::utc_fields(seconds)).c_str());
    platform::print_at(1, 50, "Local: %s", platform::clock_text(platform::local_fields(seconds)).c_str());
}

}  // namespace screen
