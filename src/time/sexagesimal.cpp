// Signed hours or degrees as sDD:MM:SS.
#include <cmath>

#include "data/number_text.h"
#include "time/julian.h"

namespace timecal {

void format_sexagesimal(char* text, double value) {
    char sign = '+';
    if (value < 0) {
        sign = '-';
        value = -value;
    }
    if (!(value < 100.0)) {
        // Two digits of degrees or hours only: larger values (and NaN) show
        // as a full-width overflow mark instead of widening the column.
        data::LineWriter(text, 10).put(sign).text("**:**:**");
    } else {
        const double d = std::floor(value);
        value = (value - d) * 60.0;
        const double m = std::floor(value);
        value = (value - m) * 60.0;
        data::LineWriter(text, 10)
            .put(sign)
            .integer(static_cast<int>(d), 2, true)
            .put(':')
            .integer(static_cast<int>(m), 2, true)
            .put(':')
            .integer(static_cast<int>(std::floor(value)), 2, true);
    }
}

}  // namespace timecal
