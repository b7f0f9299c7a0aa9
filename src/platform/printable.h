// Text from outside as a terminal may be given it. A satellite's name from
// a downloaded element set, a peer's reply or a city's name may hold escape
// sequences (ESC ] 0 ; ... BEL retitles the window, ESC [ 2 J clears it)
// or bytes of another code page: every text the programs write to a
// terminal goes through here. The screen draws the same bytes as code page
// 437 glyphs and needs none of this.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr std::size_t NoTextLimit = static_cast<std::size_t>(-1);

// Printable ASCII stays; every other byte, and the backslash (so that the
// escaped text reads back one way), becomes \xNN. A text longer than
// `limit` bytes of output is cut with "...".
std::string printable(std::string_view bytes, std::size_t limit = NoTextLimit);

// The same for lines of text: their line ends ('\n') stay.
std::string printable_lines(std::string_view text);

// A fixed-size text field of a record, up to its first NUL.
template <std::size_t N>
std::string printable_field(const char (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n] != 0) ++n;
    return printable(std::string_view(field, n));
}

}  // namespace platform
