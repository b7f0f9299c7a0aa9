// The prepared sites of the current city group: names and positions from
// the city table, earth-fixed geometry and the latest look angles.
#pragma once

#include <array>

namespace data {

// One prepared city of the current city group.
struct GroupSite {
    char name[16] = {};              // empty: free slot
    double azimuth = 0.0;            // deg, look angle of the current satellite
    double elevation = 0.0;          // deg
    double latitude = 0.0;           // deg north
    double longitude = 0.0;          // deg west
    double height = 0.0;             // m
    double neg_sin_longitude = 0.0;
    double cos_longitude = 0.0;
    double sin_latitude = 0.0;
    double cos_latitude = 0.0;
    double location[3] = {0.0, 0.0, 0.0};  // km
    double range = 0.0;              // km
};

constexpr int GroupSize = 14;

inline std::array<GroupSite, GroupSize> GroupSites{};

}  // namespace data
