/*
 * Reads a horizon mask from text or a file, and interpolates it by azimuth. parse_mask accepts a
 * line only when it holds two numbers in range, folds azimuth 360 onto 0, and sorts the points by
 * azimuth. elevation_at relies on that order to find the two neighbours by binary search, and
 * wraps past north by shifting the first or last point by 360 degrees. read_mask_file caps how
 * much it reads, hands the text to parse_mask and puts the path before any error.
 */
#include "pictures/horizon_mask.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace pictures {
namespace {

// A number at text[pos] after blanks; pos moves past it.
bool number_at(const std::string& text, std::size_t& pos, double& value) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == ',')) ++pos;
    const char* begin = text.data() + pos;
    const char* end = text.data() + text.size();
    // from_chars takes no leading plus sign, so one is skipped here; a minus is left for
    // from_chars.
    if (begin < end && *begin == '+') ++begin;
    const auto r = std::from_chars(begin, end, value, std::chars_format::general);
    // Fails when there is no number, when the value is out of range, and on inf or nan, which
    // from_chars also parses. pos then stays just past the blanks.
    if (r.ec != std::errc() || !std::isfinite(value)) return false;
    pos = static_cast<std::size_t>(r.ptr - text.data());
    return true;
}

}  // namespace

double HorizonMask::elevation_at(double azimuth) const {
    if (points.empty()) return 0.0;
    if (points.size() == 1) return points.front().elevation;
    // The azimuth is folded into [0, 360): -10 becomes 350 and 370 becomes 10.
    double a = std::fmod(azimuth, 360.0);
    if (a < 0.0) a += 360.0;
    // The neighbours round the circle: the last point before a and the first after it.
    auto after = std::upper_bound(points.begin(), points.end(), a,
                                  [](double v, const MaskPoint& p) { return v < p.azimuth; });
    // With points at 10 and 350 and a = 355, after is end. hi is then the 10 moved to 370 and lo
    // is 350, so the result lies between their elevations.
    const MaskPoint hi = after == points.end() ? MaskPoint{points.front().azimuth + 360.0, points.front().elevation} : *after;
    const MaskPoint lo = after == points.begin() ? MaskPoint{points.back().azimuth - 360.0, points.back().elevation}
                                                 : *(after - 1);
    // Guards the division: a span of zero or less gives lo's elevation.
    if (hi.azimuth - lo.azimuth <= 0.0) return lo.elevation;
    return lo.elevation + (hi.elevation - lo.elevation) * (a - lo.azimuth) / (hi.azimuth - lo.azimuth);
}

bool parse_mask(const std::string& text, HorizonMask& mask, std::string& error) {
    // Cleared first. A failed parse therefore holds no points from an earlier mask, only those
    // read before the bad line.
    mask = HorizonMask{};
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The comment goes before the carriage-return check, so a line ending in '# note\r' loses
        // both.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank and comment-only lines are skipped but still counted, so error messages name the
        // true line.
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        std::size_t pos = 0;
        MaskPoint p;
        // Exactly two numbers, separated by blanks, tabs or commas. Anything after them, even a
        // comma, fails the line.
        if (!number_at(line, pos, p.azimuth) || !number_at(line, pos, p.elevation) ||
            line.find_first_not_of(" \t", pos) != std::string::npos) {
            error = "line " + std::to_string(number) + ": needs an azimuth and an elevation in degrees";
            return false;
        }
        if (p.azimuth < 0.0 || p.azimuth > 360.0 || p.elevation < -90.0 || p.elevation > 90.0) {
            error = "line " + std::to_string(number) + ": azimuth must lie from 0 to 360, elevation from -90 to 90";
            return false;
        }
        // 0 and 360 are the same direction; folding keeps every stored azimuth below 360.
        if (p.azimuth == 360.0) p.azimuth = 0.0;
        mask.points.push_back(p);
    }
    // Stable, so points with equal azimuths keep their order from the file.
    std::stable_sort(mask.points.begin(), mask.points.end(),
                     [](const MaskPoint& a, const MaskPoint& b) { return a.azimuth < b.azimuth; });
    if (mask.points.empty()) {
        error = "no azimuth and elevation in it";
        return false;
    }
    return true;
}

bool read_mask_file(const std::string& path, HorizonMask& mask, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the horizon mask " + path;
        return false;
    }
    // A mask is a few hundred lines; anything far larger is not one.
    constexpr std::size_t Largest = 1 << 20;
    // One byte more than the cap is read, so a file longer than Largest is told apart from one
    // exactly Largest long.
    std::string text(Largest + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets eof and fail but not bad, so only bad() counts as an
    // error here.
    if (in.bad()) {
        error = "cannot read the horizon mask " + path;
        return false;
    }
    // gcount is the number of bytes actually read.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > Largest) {
        error = path + ": too large for a horizon mask";
        return false;
    }
    if (!parse_mask(text, mask, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace pictures
