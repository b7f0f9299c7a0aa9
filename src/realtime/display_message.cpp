/*
 * Writes and blanks the message row without disturbing the text attribute in use.
 */
#include "realtime/display_message.h"

#include <cstdio>
#include <string>

#include "platform/screen.h"

namespace realtime {

void show_display_message(const char* message) {
    char line[80];
    // The message is padded and cut to 79 columns, so a shorter message covers a longer one shown
    // before it.
    std::snprintf(line, sizeof line, "%-79.79s", message);
    const std::uint8_t attr = platform::current_attribute();
    platform::set_text_color(12);
    platform::put_text_at(MessageRow, 1, line);
    platform::set_attribute(attr);
}

void clear_display_message() { platform::put_text_at(MessageRow, 1, std::string(79, ' ').c_str()); }

}  // namespace realtime
