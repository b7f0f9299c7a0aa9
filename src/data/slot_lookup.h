// A satellite or a city named on a command line: its slot number (from 1),
// its name, or the one name it begins (case does not matter).
#pragma once

#include <string>

namespace data {

// The slot index (from 0), or -1 with the reason in `error`.
int find_satellite(const std::string& text, std::string& error);
int find_city(const std::string& text, std::string& error);

}  // namespace data
