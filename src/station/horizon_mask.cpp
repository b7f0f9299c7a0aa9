/*
 * Builds the station's skyline from text and answers its elevation at any azimuth.
 * parse_horizon_mask splits the text into lines, strips comments, checks each azimuth and
 * elevation pair, and hands the list to the HorizonMask constructor, which folds the azimuths into
 * [0, 360) and sorts them; read_horizon_mask only loads a file's bytes and passes them on.
 * elevation_at then interpolates between the two sorted points either side of an azimuth, wrapping
 * past north.
 */
#include "station/horizon_mask.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace station {
namespace {

// True only when from_chars consumes the whole word in fixed notation, so "12x" and "1e2" both
// fail; isfinite then refuses any infinite or NaN result.
bool read_number(const std::string& word, double& value) {
    const char* end = word.data() + word.size();
    const auto r = std::from_chars(word.data(), end, value, std::chars_format::fixed);
    return !word.empty() && r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}

}  // namespace

HorizonMask::HorizonMask(std::vector<std::pair<double, double>> points) : points_(std::move(points)) {
    for (auto& p : points_) {
        // fmod keeps the sign of its argument, so -10 becomes -10 and then 350; a parsed 360
        // becomes 0.
        p.first = std::fmod(p.first, 360.0);
        if (p.first < 0.0) p.first += 360.0;
    }
    // stable_sort keeps pairs with equal azimuths in their given order.
    std::stable_sort(points_.begin(), points_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

double HorizonMask::elevation_at(double azimuth) const {
    if (points_.empty()) return 0.0;
    if (points_.size() == 1) return points_.front().second;
    // The query folds the same way: 370 and -350 both ask about 10.
    double az = std::fmod(azimuth, 360.0);
    if (az < 0.0) az += 360.0;
    // The pair at or after az, and the one before it (round through north).
    const auto after = std::lower_bound(points_.begin(), points_.end(), az,
                                        [](const auto& p, double a) { return p.first < a; });
    std::pair<double, double> hi, lo;
    // Past the last point, the first point is moved up by 360: points (10, 2) and (350, 4) at
    // azimuth 355 give lo 350, hi 370 and 4 + (2 - 4) * 5 / 20 = 3.5.
    if (after == points_.end()) {
        lo = points_.back();
        hi = {points_.front().first + 360.0, points_.front().second};
    } else if (after == points_.begin()) {
        if (after->first == az) return after->second;
        hi = *after;
        lo = {points_.back().first - 360.0, points_.back().second};
    } else {
        hi = *after;
        lo = *(after - 1);
    }
    if (hi.first == lo.first) return hi.second;
    // For lo (100, 2), hi (120, 6) and azimuth 105: 2 + 4 * 5 / 20 = 3.
    return lo.second + (hi.second - lo.second) * (az - lo.first) / (hi.first - lo.first);
}

// Every line counts toward the number, blank and comment lines too, so errors point at the file as
// written. The mask is replaced only when every line is good; the first bad line returns -1 and
// leaves it untouched.
int parse_horizon_mask(const std::string& text, const std::string& path, HorizonMask& mask, std::string& error) {
    std::vector<std::pair<double, double>> points;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        // Commas, tabs and carriage returns all count as spaces, so "90,3", "90\t3" and CRLF lines
        // read alike.
        std::replace(line.begin(), line.end(), ',', ' ');
        std::replace(line.begin(), line.end(), '\t', ' ');
        std::replace(line.begin(), line.end(), '\r', ' ');
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        double az = 0.0, el = 0.0;
        const std::string at = path + ":" + std::to_string(number) + ": ";
        if (w.size() != 2 || !read_number(w[0], az) || !read_number(w[1], el)) {
            error = at + "expected an azimuth and an elevation in degrees";
            return -1;
        }
        // 360 passes here; the constructor then folds it to 0.
        if (az < 0.0 || az > 360.0 || el < -5.0 || el > 90.0) {
            error = at + "azimuth must lie from 0 to 360, elevation from -5 to 90";
            return -1;
        }
        points.emplace_back(az, el);
    }
    // A file of only comments or blank lines is refused rather than taken as the flat horizon.
    if (points.empty()) {
        error = path + ": no azimuth and elevation pairs";
        return -1;
    }
    mask = HorizonMask(std::move(points));
    return 0;
}

int read_horizon_mask(const std::string& path, HorizonMask& mask, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return -1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_horizon_mask(text.str(), path, mask, error);
}

}  // namespace station
