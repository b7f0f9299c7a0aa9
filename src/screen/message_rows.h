// Messages longer than a screen row, broken into rows at the blanks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace reports {

// The rows of `text`, each at most `width` characters. Rows break at a
// blank (the blank itself is dropped); a word longer than a row is cut.
std::vector<std::string> message_rows(const std::string& text, std::size_t width);

}  // namespace reports
