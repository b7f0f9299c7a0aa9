// A message of a running real-time display on row 24: it does not stop the
// display (no key is awaited) and stays until the row is written again.
#pragma once

namespace realtime {

constexpr int MessageRow = 24;

void show_display_message(const char* message);
// Blanks the message row: the problem it told of is gone.
void clear_display_message();

}  // namespace realtime
