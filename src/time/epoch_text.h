// The instant a person types: the classic date form DDMMMYYYY hhmmss,
// ISO 8601 in UTC (2026-12-14T21:30:00Z, 2026-12-14 21:30) or "now".
#pragma once

#include <cstdint>
#include <string>

#include "time/julian.h"

namespace timecal {

// Reads `text` into jd. "now" (any case) is the clock reading
// `now_seconds` (seconds since 1970, UTC) as the displays read the clock
// (julian_day_at). An ISO text gives exactly the Julian day of the same
// instant in the date form. False with the reason in error (jd unchanged).
bool read_epoch_text(const std::string& text, std::int64_t now_seconds, JulianDay& jd, std::string& error);

// What read_epoch_text takes, for messages and --help.
inline constexpr const char* EpochForms = "'DDMMMYYYY hhmmss', 'YYYY-MM-DDThh:mm[:ss]Z' (UTC) or now";

}  // namespace timecal
