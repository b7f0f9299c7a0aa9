// The window front-end: text and graphics modes in one SDL window, like the
// PC's screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/frontend.h"

namespace platform {

Frontend* make_window_frontend(std::string& error);

// Writes what the window shows now as a PNG (tests).
bool window_capture(const char* path, std::string& error);

// The text screen drawn as the EGA's 80 x 25 text mode: 640 x 350 RGB.
std::vector<std::uint8_t> text_screen_rgb(int& width, int& height);

}  // namespace platform
