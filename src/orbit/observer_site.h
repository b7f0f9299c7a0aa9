// Observer geometry shared by the orbit core and the group displays.
#pragma once

#include <array>

namespace orbit {

// Earth-fixed geometry of one observer (longitudes west-positive).
struct ObserverSite {
    double longitude = 0.0;          // deg, west positive
    double neg_sin_longitude = 0.0;  // -sin(lambda)
    double cos_longitude = 0.0;
    double location[3] = {0.0, 0.0, 0.0};  // km, earth-fixed
    double sin_latitude = 0.0;
    double cos_latitude = 0.0;
    double horizon_distance = 0.0;   // km, centre to horizon plane along the vertical
};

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

}  // namespace orbit
