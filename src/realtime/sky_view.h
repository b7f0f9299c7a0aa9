// Display D's polar plot: the current or next pass drawn on the sky seen
// from below (north up, azimuth clockwise, rings every 15 degrees), with
// the satellite where it is now and the rotor where it was last sent. It is
// drawn in the EGA mode, which a terminal shows as braille cells; the text
// screen goes on being written behind it, so that the classic screen comes
// back as it would have been.
#pragma once

#include <cstdint>
#include <string>

#include "data/records.h"
#include "pictures/projection.h"
#include "radio/pass_track.h"

namespace realtime {

// The plot on the 640 x 350 EGA screen: a terminal cell is 8 x 14 pixels,
// and a pixel is a little taller than wide there and on a monitor.
constexpr pictures::PlotFrame SkyViewFrame{208.0, 175.0, 188.0, 0.85};
constexpr int SkyViewCellWidth = 8, SkyViewCellHeight = 14;

// The EGA colours of the plot's parts.
// The marks alone use these: a reader of the picture finds them by colour.
constexpr int SkyViewSatelliteColour = 14;  // yellow
constexpr int SkyViewRotorColour = 11;      // light cyan

struct SkyViewRotor {
    bool on = false;
    double azimuth = 0.0, elevation = 0.0;  // rotator coordinates, as sent
};

class SkyView {
public:
    bool on() const { return on_; }
    // Into the plot (false when the PC has no EGA mode), or back to the text screen.
    bool enter();
    void leave();
    // The satellite changed: its pass is sought again.
    void forget_pass();
    // One update at clock instant t (seconds since 1970, UTC) with the
    // satellite's look angles now.
    void draw(const data::SatRecord& rec, std::int64_t t, double azimuth, double elevation, const SkyViewRotor& rotor);

private:
    void find_pass(const data::SatRecord& rec, std::int64_t t);
    bool on_ = false;
    bool have_pass_ = false;
    std::int64_t search_again_ = 0;  // clock: no pass was found; the next try
    radio::PassTrack track_;
    // What the picture shows: it is drawn again only when this changes
    // (a terminal converts the whole picture into cells each time).
    std::string shown_;
};

}  // namespace realtime
