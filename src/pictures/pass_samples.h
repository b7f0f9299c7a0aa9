// The passes the pictures draw, as plain values: AOS, culmination and LOS
// with their look angles, and the track between them with the sunlight.
// Everything the pictures ask of the orbit model goes through this file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/records.h"
#include "orbit/state.h"

namespace pictures {

struct Observer {
    double latitude = 0.0;   // deg north
    double longitude = 0.0;  // deg west
    double height = 0.0;     // m
};

// A satellite seen from a place: the home station sizes the search steps,
// the observer is where the sky is seen from (the station or a city).
struct PassSource {
    data::SatRecord sat{};
    data::QthRecord home{};
    Observer observer;
    orbit::EngineChoice engine;
};

struct SkySample {
    double time = 0.0;  // JulianDay
    double azimuth = 0.0, elevation = 0.0;
    bool sunlit = true;
};

struct SkyPass {
    SkySample aos, culmination, los;
    double step_seconds = 0.0;        // between two samples
    std::vector<SkySample> samples;   // AOS to LOS, both included, in time order
};

// About this many samples over a pass: smooth at any length of pass.
constexpr int SamplesPerPass = 240;

class PassFinder {
public:
    explicit PassFinder(const PassSource& source);
    ~PassFinder();
    PassFinder(const PassFinder&) = delete;
    PassFinder& operator=(const PassFinder&) = delete;

    // False with the reason when the satellite has no passes to draw at
    // `time`: decayed, geostationary, or never above the horizon.
    bool usable(double time, std::string& error);

    // The pass in progress at `time` or the next one (with `after`, the
    // next that rises after `time`). False when none is found within the
    // pass search's bound.
    bool pass_from(double time, bool after, SkyPass& pass);

    // Only the times and the culmination, without the track: for a
    // timeline of many passes.
    bool pass_times_from(double time, bool after, SkyPass& pass);

    SkySample sample_at(double time);

private:
    bool find(double time, bool after, SkyPass& pass, bool track);
    PassSource source_;
    std::unique_ptr<orbit::Model> model_;
};

}  // namespace pictures
