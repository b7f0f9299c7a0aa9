// kormelin-data: builds the binary data files from text and shows them.
//
//   kormelin-data station STATION.txt QTHFILE
//   kormelin-data cities CITIES.csv CITYFILE
//   kormelin-data satellites ELEMENTS.tle GROUPS.csv KEPFILE
//   kormelin-data show qth|cities|sats FILE
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "data/records.h"
#include "data/tables.h"
#include "data/element_readers.h"
#include "orbit/element_check.h"

namespace {

using namespace data;

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    std::size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// A finite number; "nan" and "inf" are refused.
bool parse_number(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == 0 && std::isfinite(out);
}

// A whole number the field can hold (the cast would be undefined otherwise).
template <typename Int>
bool fits(double v, const std::string& key) {
    if (v == std::floor(v) && v >= static_cast<double>(std::numeric_limits<Int>::min()) &&
        v <= static_cast<double>(std::numeric_limits<Int>::max()))
        return true;
    std::fprintf(stderr, "kormelin-data: %s needs a whole number from %lld to %lld\n", key.c_str(),
                 static_cast<long long>(std::numeric_limits<Int>::min()),
                 static_cast<long long>(std::numeric_limits<Int>::max()));
    return false;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "kormelin-data: %s\n", message.c_str());
    return 1;
}

int build_station(const char* text_path, const char* out_path) {
    std::ifstream in(text_path);
    if (!in) return fail(std::string("cannot read ") + text_path);
    data::QthRecord q{};
    std::string line;
    int line_no = 0;
    while (std::getline(in, line)) {
        ++line_no;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) return fail("line " + std::to_string(line_no) + ": expected field = value");
        std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        double v = 0;
        bool numeric = parse_number(value, v);
        auto need_number = [&]() {
            if (!numeric) std::fprintf(stderr, "kormelin-data: line %d: %s needs a number\n", line_no, key.c_str());
            return numeric;
        };
        if (key == "call") data::set_field(q.call, value.c_str());
        else if (key == "latitude") { if (!need_number()) return 1; q.latitude = v; }
        else if (key == "longitude") { if (!need_number()) return 1; q.longitude = v; }
        else if (key == "height") { if (!need_number()) return 1; q.height = v; }
        else if (key == "changeAngle") { if (!need_number()) return 1; q.changeAngle = v; }
        else if (key == "linesPerPage") { if (!need_number() || !fits<std::int16_t>(v, key)) return 1; q.linesPerPage = static_cast<std::int16_t>(v); }
        else if (key == "timeZone") data::set_field(q.timeZone, value.c_str());
        else if (key == "comPort0") data::set_field(q.comPort0, value.c_str());
        else if (key == "comPort1") data::set_field(q.comPort1, value.c_str());
        else if (key == "rotor") data::set_field(q.rotor, value.c_str());
        else if (key == "graphics") data::set_field(q.graphics, value.c_str());
        else if (key == "satGroup") q.satGroup = value.empty() ? 0 : value[0];
        else if (key == "cityGroup") q.cityGroup = value.empty() ? 0 : value[0];
        else if (key == "upColor") { if (!need_number() || !fits<std::uint16_t>(v, key)) return 1; q.upColor = static_cast<std::uint16_t>(v); }
        else if (key == "downColor") { if (!need_number() || !fits<std::uint16_t>(v, key)) return 1; q.downColor = static_cast<std::uint16_t>(v); }
        else return fail("line " + std::to_string(line_no) + ": unknown field " + key);
    }
    if (!data::position_usable(q.latitude, q.longitude, q.height))
        return fail("the station's latitude must lie within +-90, longitude within +-360 and height within +-100000 m");
    auto bytes = data::encode(q);
    std::string error;
    if (data::write_file_atomically(out_path, bytes.data(), bytes.size(), error) != 0)
        return fail(std::string("cannot write ") + out_path + ": " + error);
    return 0;
}

std::vector<std::string> split_csv(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, ',')) out.push_back(trim(field));
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

int build_cities(const char* csv_path, const char* out_path) {
    std::ifstream in(csv_path);
    if (!in) return fail(std::string("cannot read ") + csv_path);
    std::vector<std::uint8_t> bytes;
    std::string line;
    std::getline(in, line);  // header
    int count = 0, line_no = 1;
    while (std::getline(in, line)) {
        ++line_no;
        if (trim(line).empty()) continue;
        auto f = split_csv(line);
        data::CityRecord c{};
        if (f.size() < 4 || !parse_number(f[1], c.latitude) || !parse_number(f[2], c.longitude) ||
            !parse_number(f[3], c.height))
            return fail("line " + std::to_string(line_no) + ": expected name,latitude,longitude,height,groups");
        if (!data::position_usable(c.latitude, c.longitude, c.height))
            return fail("line " + std::to_string(line_no) +
                        ": latitude must lie within +-90, longitude within +-360 and height within +-100000 m");
        if (++count > data::CitySlots) return fail("more than 100 cities");
        data::set_field(c.name, f[0].c_str());
        if (f.size() > 4) data::set_field(c.groups, f[4].c_str());
        auto b = data::encode(c);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    bytes.resize(data::CityRecordSize * data::CitySlots, 0);
    std::string error;
    if (data::write_file_atomically(out_path, bytes.data(), bytes.size(), error) != 0)
        return fail(std::string("cannot write ") + out_path + ": " + error);
    return 0;
}

int build_satellites(const char* tle_path, const char* groups_path, const char* out_path) {
    std::vector<data::SatRecord> sats;
    std::string error;
    std::FILE* in = std::fopen(tle_path, "r");
    if (!in) return fail(std::string("cannot read ") + tle_path);
    for (;;) {
        data::SatRecord s{};
        int status = data::read_nasa_set(in, s);
        if (status == -2) break;  // end of file
        if (status != 0) {
            std::fprintf(stderr, "kormelin-data: %s: set %zu is not a valid two-line set, skipped\n", tle_path,
                         sats.size() + 1);
            continue;
        }
        // A set without a name would be an empty slot; one the orbit model
        // cannot use would break every report.
        const int fault = orbit::import_element_fault(s);
        if (s.name[0] == 0 || fault != orbit::ElementsUsable) {
            std::fprintf(stderr, "kormelin-data: %s: set of catalog number %.5s: %s, skipped\n", tle_path, s.satId,
                         s.name[0] == 0 ? "no satellite name" : orbit::fault_text(fault));
            continue;
        }
        if (sats.size() < static_cast<std::size_t>(data::SatSlots)) sats.push_back(s);
    }
    std::fclose(in);
    std::ifstream groups(groups_path);
    if (!groups) return fail(std::string("cannot read ") + groups_path);
    std::string line;
    std::getline(groups, line);  // header
    while (std::getline(groups, line)) {
        auto comma = line.rfind(',');
        if (comma == std::string::npos) continue;
        std::string name = line.substr(0, comma), letters = trim(line.substr(comma + 1));
        for (data::SatRecord& s : sats)
            if (name == s.name) data::set_field(s.groups, letters.c_str());
    }
    std::vector<std::uint8_t> bytes;
    for (const data::SatRecord& s : sats) {
        auto b = encode(s);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    bytes.resize(data::SatRecordSize * data::SatSlots, 0);
    if (data::write_file_atomically(out_path, bytes.data(), bytes.size(), error) != 0)
        return fail(std::string("cannot write ") + out_path + ": " + error);
    return 0;
}

std::vector<std::uint8_t> read_all(const char* path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Prints text fields safely: bytes outside printable ASCII as \xNN.
std::string printable(const char* field, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size && field[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(field[i]);
        if (c >= 32 && c < 127) out += static_cast<char>(c);
        else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}
template <std::size_t N>
std::string text(const char (&field)[N]) {
    return printable(field, N);
}

int show(const char* kind, const char* path) {
    bool ok = false;
    auto bytes = read_all(path, ok);
    if (!ok) return fail(std::string("cannot read ") + path);
    std::string k = kind;
    if (k == "qth") {
        if (bytes.size() < data::QthRecordSize) return fail("station file shorter than one record");
        data::QthRecord q = data::decode_qth(bytes.data());
        std::printf("call = %s\nlatitude = %.6f\nlongitude = %.6f\nheight = %.1f\nchangeAngle = %.1f\n"
                    "linesPerPage = %d\ntimeZone = %s\ncomPort0 = %s\ncomPort1 = %s\nrotor = %s\ngraphics = %s\n"
                    "satGroup = %c\ncityGroup = %c\nupColor = %u\ndownColor = %u\n",
                    text(q.call).c_str(), q.latitude, q.longitude, q.height, q.changeAngle, q.linesPerPage, text(q.timeZone).c_str(),
                    text(q.comPort0).c_str(), text(q.comPort1).c_str(), text(q.rotor).c_str(), text(q.graphics).c_str(),
                    q.satGroup ? q.satGroup : ' ', q.cityGroup ? q.cityGroup : ' ', q.upColor, q.downColor);
    } else if (k == "cities") {
        std::printf("name,latitude_north,longitude_west,height_m,groups\n");
        for (std::size_t i = 0; (i + 1) * data::CityRecordSize <= bytes.size(); ++i) {
            data::CityRecord c = data::decode_city(bytes.data() + i * data::CityRecordSize);
            if (data::is_empty(c)) continue;
            std::printf("%s,%.4f,%.4f,%.0f,%s\n", text(c.name).c_str(), c.latitude, c.longitude, c.height, text(c.groups).c_str());
        }
    } else if (k == "sats") {
        for (std::size_t i = 0; (i + 1) * data::SatRecordSize <= bytes.size(); ++i) {
            data::SatRecord s = data::decode_sat(bytes.data() + i * data::SatRecordSize);
            if (data::is_empty(s)) continue;
            std::printf("%3zu %-15s %-19s epoch %.8f incl %.4f raan %.4f e %.7f argp %.4f M %.4f n %.8f drag %.8f "
                        "rev %d groups %s\n",
                        i + 1, text(s.name).c_str(), text(s.satId).c_str(), s.epoch, s.inclination, s.raan, s.eccentricity,
                        s.argPerigee, s.meanAnomaly, s.meanMotion, s.drag, s.orbitRev, text(s.groups).c_str());
        }
    } else {
        return fail("show needs qth, cities or sats");
    }
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: kormelin-data station STATION.txt QTHFILE\n"
                 "       kormelin-data cities CITIES.csv CITYFILE\n"
                 "       kormelin-data satellites ELEMENTS.tle GROUPS.csv KEPFILE\n"
                 "       kormelin-data show qth|cities|sats FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string cmd = argv[1];
    if (cmd == "station" && argc == 4) return build_station(argv[2], argv[3]);
    if (cmd == "cities" && argc == 4) return build_cities(argv[2], argv[3]);
    if (cmd == "satellites" && argc == 5) return build_satellites(argv[2], argv[3], argv[4]);
    if (cmd == "show" && argc == 4) {
        const int rc = show(argv[2], argv[3]);
        // A listing that could not be written is no success.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::perror("kormelin-data: writing the listing");
            return 1;
        }
        return rc;
    }
    return usage();
}
