// Earth-fixed geometry of the current observer.
#pragma once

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

}  // namespace orbit
