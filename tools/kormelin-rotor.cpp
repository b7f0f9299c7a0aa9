// kormelin-rotor: the rotor table and rotctld from the command line.
//
//   kormelin-rotor show [--table FILE]             the stored entries as text
//   kormelin-rotor play [--table FILE] [--no-wait] sends each entry to rotctld
//                                                  at its UTC time (entries
//                                                  already past are skipped)
//   kormelin-rotor point AZ EL [AZ EL ...]         the satellite at these look
//                                                  angles, pointed as the
//                                                  real-time displays do
//
// rotctld is found at KORMELIN_ROTOR (host:port, default 127.0.0.1:4533).
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "orbit/state.h"
#include "platform/rotor_link.h"
#include "screen/rotor.h"

namespace {

constexpr const char* Usage =
    "usage: kormelin-rotor show [--table FILE]\n"
    "       kormelin-rotor play [--table FILE] [--no-wait]\n"
    "       kormelin-rotor point AZ EL [AZ EL ...]\n";

struct Entry {
    int year, month, day, hour, minute, second;
    bool aos, los;
    int elevation, azimuth;
    std::string name;
    std::int32_t frequency;
    int phase;
};

Entry decode(const std::uint8_t* b) {
    Entry e{};
    e.year = b[0] | (b[1] << 8);
    e.month = b[2];
    e.day = b[3];
    e.hour = b[4] & 0x7F;
    e.aos = (b[4] & 0x80) != 0;
    e.minute = b[5] & 0x7F;
    e.los = (b[5] & 0x80) != 0;
    e.second = b[6];
    e.elevation = static_cast<std::int16_t>(b[7] | (b[8] << 8));
    e.azimuth = static_cast<std::int16_t>(b[9] | (b[10] << 8));
    for (int i = 0; i < 8 && b[11 + i] != 0; ++i) e.name += static_cast<char>(b[11 + i]);
    e.frequency = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[19]) | (static_cast<std::uint32_t>(b[20]) << 8) |
                                            (static_cast<std::uint32_t>(b[21]) << 16) |
                                            (static_cast<std::uint32_t>(b[22]) << 24));
    e.phase = b[28];
    return e;
}

bool read_table(const std::string& path, std::vector<Entry>& entries) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        std::perror(("kormelin-rotor: " + path).c_str());
        return false;
    }
    std::uint8_t b[platform::RotorTableEntrySize];
    while (std::fread(b, 1, sizeof b, f) == sizeof b) entries.push_back(decode(b));
    std::fclose(f);
    return true;
}

std::int64_t entry_seconds(const Entry& e) {
    std::tm t{};
    t.tm_year = e.year - 1900;
    t.tm_mon = e.month - 1;
    t.tm_mday = e.day;
    t.tm_hour = e.hour;
    t.tm_min = e.minute;
    t.tm_sec = e.second;
    return static_cast<std::int64_t>(timegm(&t));
}

void print_entry(const Entry& e) {
    std::printf("%04d-%02d-%02d %02d:%02d:%02d %s az %4d el %3d %-8s %10d Hz phase %3d\n", e.year, e.month, e.day,
                e.hour, e.minute, e.second, e.aos ? "AOS" : (e.los ? "LOS" : "   "), e.azimuth, e.elevation,
                e.name.c_str(), e.frequency, e.phase);
}

int play(const std::vector<Entry>& entries, bool wait) {
    platform::RotctldConnection conn;
    std::string error;
    if (conn.open(platform::rotor_address(), error) != 0) {
        std::fprintf(stderr, "kormelin-rotor: %s\n", error.c_str());
        return 1;
    }
    bool refused = false;
    for (const Entry& e : entries) {
        if (wait) {
            const std::int64_t at = entry_seconds(e);
            const auto now = static_cast<std::int64_t>(std::time(nullptr));
            if (at < now) {
                std::printf("skipped ");
                print_entry(e);
                continue;
            }
            // Sleeps until the entry's second; nothing to poll meanwhile.
            std::this_thread::sleep_until(std::chrono::system_clock::from_time_t(static_cast<std::time_t>(at)));
        }
        const int el = e.elevation < 0 ? 0 : e.elevation;
        const int rc = conn.set_position(e.azimuth, el, error);
        if (rc < 0) {
            std::fprintf(stderr, "kormelin-rotor: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s P %d %d\n", rc == 0 ? "sent" : "refused", e.azimuth, el);
        std::fflush(stdout);
        if (rc > 0) {
            std::fprintf(stderr, "kormelin-rotor: %s\n", error.c_str());
            refused = true;
        }
    }
    // The rest of the table was played; a refused entry still fails the run.
    return refused ? 1 : 0;
}

// The exit status: a standard output that could not be written is a failure.
int output_checked(int rc) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::perror("kormelin-rotor: writing the output");
        return 1;
    }
    return rc;
}

bool read_double(const char* text, double& v) {
    const char* end = text + std::strlen(text);
    auto r = std::from_chars(text, end, v);
    return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "point") {
        if (argc < 4 || (argc - 2) % 2 != 0) {
            std::fputs(Usage, stderr);
            return 2;
        }
        // Every angle is checked before anything is sent.
        for (int i = 2; i + 1 < argc; i += 2) {
            double az = 0, el = 0;
            if (!read_double(argv[i], az) || !read_double(argv[i + 1], el)) {
                std::fputs(Usage, stderr);
                return 2;
            }
            if (!(az >= 0.0 && az <= 360.0 && el >= -90.0 && el <= 90.0)) {
                std::fprintf(stderr, "kormelin-rotor: %s %s: azimuth must lie from 0 to 360, elevation from -90 to 90\n",
                             argv[i], argv[i + 1]);
                return 2;
            }
        }
        if (!reports::rotor_driver_present()) {
            std::fprintf(stderr, "kormelin-rotor: %s\n", reports::RotorLinkMessage.c_str());
            return 1;
        }
        reports::LastRotorAzimuth = -999.0;
        reports::LastRotorElevation = -999.0;
        for (int i = 2; i + 1 < argc; i += 2) {
            double az = 0, el = 0;
            if (!read_double(argv[i], az) || !read_double(argv[i + 1], el)) {
                std::fputs(Usage, stderr);
                return 2;
            }

            const double before_az = reports::LastRotorAzimuth, before_el = reports::LastRotorElevation;
            orbit::SatState.azimuth = az;
            orbit::SatState.elevation = el;
            if (reports::point_rotor() != 0) {
                std::fprintf(stderr, "kormelin-rotor: %s\n", reports::RotorLinkMessage.c_str());
                return 1;
            }
            if (!reports::RotorRefusal.empty()) {
                std::fprintf(stderr, "kormelin-rotor: %s\n", reports::RotorRefusal.c_str());
                return 1;
            }
            const bool sent = before_az != reports::LastRotorAzimuth || before_el != reports::LastRotorElevation;
            if (sent) std::printf("sent P %d %d\n", static_cast<int>(az), el < 0 ? 0 : static_cast<int>(el));
            else std::printf("unchanged %s %s\n", argv[i], argv[i + 1]);
        }
        return output_checked(0);
    }
    std::string table = platform::rotor_table_path();
    bool wait = true;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") == 0 && i + 1 < argc) table = argv[++i];
        else if (std::strcmp(argv[i], "--no-wait") == 0 && command == "play") wait = false;
        else {
            std::fputs(Usage, stderr);
            return 2;
        }
    }
    std::vector<Entry> entries;
    if (command != "show" && command != "play") {
        std::fputs(Usage, stderr);
        return 2;
    }
    if (!read_table(table, entries)) return 1;
    int rc = 0;
    if (command == "show") {
        for (const Entry& e : entries) print_entry(e);
    } else {
        rc = play(entries, wait);
    }
    return output_checked(rc);
}
