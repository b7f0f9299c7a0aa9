// Signed hours or degrees as sDD:MM:SS.
#include <cmath>
#include <cstdio>
#include <cstring>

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
        std::snprintf(text, 10, "%c**:**:**", sign);
    } else {
        const double d = std::floor(value);
        value = (value - d) * 60.0;
        const double m = std::floor(value);
        value = (value - m) * 60.0;
        std::snprintf(text, 10, "%c%02d:%02d:%02d", sign, static_cast<int>(d), static_cast<int>(m),
                      static_cast<int>(std::floor(value)));
    }
}

}  // namespace timecal
