// kormelin-report's pictures: the sky plot of a pass and the timeline of
// passes (tools/report_pictures.cpp).
#pragma once

namespace report_pictures {

// Returned when argv[1] names no picture: the caller goes on with its reports.
constexpr int NotAPicture = -1;

// Runs `kormelin-report skyplot|timeline ...`: the exit status, or
// NotAPicture.
int run(int argc, char** argv);

}  // namespace report_pictures
