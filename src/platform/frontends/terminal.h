// The terminal front-end: ncurses presents the virtual screen.
#pragma once

#include <string>

#include "platform/frontend.h"

namespace platform {

Frontend* make_terminal_frontend(std::string& error);

}  // namespace platform
