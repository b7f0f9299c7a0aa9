// The passes of several satellites over some hours, one row each and a bar
// per pass shaded by its highest elevation; where passes of different
// satellites overlap, a band across all rows shows it.
#pragma once

#include <string>
#include <vector>

#include "pictures/pass_samples.h"

typedef struct _cairo cairo_t;

namespace pictures {

struct TimelineRow {
    std::string satellite;
    std::vector<SkyPass> passes;  // times and culmination only
    std::string problem;          // why the row has no passes (decayed, never rises)
};

struct Timeline {
    double start = 0.0, end = 0.0;  // JulianDay
    std::string place;
    std::vector<TimelineRow> rows;
};

struct Span {
    double start = 0.0, end = 0.0;
};

// Where passes of two or more of the rows are up at once, in time order.
std::vector<Span> overlaps(const Timeline& timeline);

constexpr int TimelineWidth = 1200;
int timeline_height(const Timeline& timeline);

void draw_timeline(cairo_t* cr, const Timeline& timeline);

}  // namespace pictures
