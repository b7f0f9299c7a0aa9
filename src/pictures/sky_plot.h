// The polar plot of one pass, as an operator would pin it next to the
// radio: the sky seen from below with north up, elevation rings every 15
// degrees, the horizon mask, the track with time ticks (sunlit and eclipsed
// parts), AOS, culmination and LOS with their times, and the rotator's
// planned route with where it swings.
#pragma once

#include <cstdint>
#include <string>

#include "pictures/horizon_mask.h"
#include "pictures/pass_samples.h"
#include "pictures/projection.h"
#include "radio/route_plan.h"

typedef struct _cairo cairo_t;

namespace pictures {

// The page, in pixels (points in a PDF), and where the sky lies on it.
constexpr int SkyPlotWidth = 720, SkyPlotHeight = 800;
constexpr PlotFrame SkyPlotFrame{360.0, 400.0, 250.0};

// The marks' colours (0xRRGGBB): no other part of the plot uses them, so
// that a reader of the picture finds the marks by colour.
constexpr std::uint32_t AosColour = 0x00B050;
constexpr std::uint32_t LosColour = 0xE00000;
constexpr std::uint32_t CulminationColour = 0x8000C0;
constexpr double MarkRadius = 7.0;
// The track is the one line of this colour.
constexpr std::uint32_t TrackColour = 0x000000;

struct SkyPlot {
    std::string satellite;  // its name
    std::string place;      // where the sky is seen from
    SkyPass pass;
    const HorizonMask* mask = nullptr;
    bool with_route = false;
    radio::RotorRange range;
    radio::Route route;
};

// The rotator's route for the pass in the range, planned as the rotator
// would plan it.
radio::Route plan_pass_route(const SkyPass& pass, const radio::RotorRange& range);

void draw_sky_plot(cairo_t* cr, const SkyPlot& plot);

// The time of day of an instant, "hh:mm:ss" (UTC).
std::string time_of_day(double time);
// "DDMMMYYYY" of an instant.
std::string date_of(double time);

}  // namespace pictures
