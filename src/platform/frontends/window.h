// The window front-end: text and graphics modes in one SDL window, like the
// PC's screen.
#pragma once

#include <string>

#include "platform/frontend.h"

namespace platform {

Frontend* make_window_frontend(std::string& error);

// Writes what the window shows now as a PNG (tests).
bool window_capture(const char* path, std::string& error);

}  // namespace platform
