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
//   kormelin-rotor plan --sat S [--epoch E]         the next pass's planned route:
//                                                  UTC time, azimuth, elevation
//                                                  as they will be sent
//   kormelin-rotor track --sat S [--duration SECONDS]
//                                                  follows the satellite from the
//                                                  clock's instant: the rotator on
//                                                  the planned route, the radio
//                                                  tuned, until LOS or the duration
//   (plan and track take -k -q -c FILE for the data files)
//
// rotctld is found at KORMELIN_ROTOR (host:port, default 127.0.0.1:4533),
// rigctld at KORMELIN_RIG (default 127.0.0.1:4532). Every command takes
// --engine classic|sgp4 as the other tools do: plan and track compute with
// it; show, play and point send angles that a run with its engine computed.
#include <cmath>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "cli/options.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "data/slot_lookup.h"
#include "data/tables.h"
#include "orbit/engine.h"
#include "orbit/look_angles.h"
#include "orbit/state.h"
#include "platform/clock.h"
#include "platform/link_worker.h"
#include "platform/printable.h"
#include "platform/rotor_link.h"
#include "radio/pass_follower.h"
#include "radio/station_links.h"
#include "screen/default_model.h"
#include "screen/engine_choice.h"
#include "screen/rotor.h"
#include "time/calendar.h"
#include "time/julian.h"

namespace {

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
                platform::printable(e.name).c_str(), e.frequency, e.phase);
}

// The sky's look angles a rotator may be sent, from the command line or a
// table: one check for point and play.
constexpr const char* AnglesRule = "azimuth must lie from 0 to 360, elevation from -90 to 90";
bool usable_angles(double azimuth, double elevation) {
    return azimuth >= 0.0 && azimuth <= 360.0 && elevation >= -90.0 && elevation <= 90.0;
}

// The clock in milliseconds, as KORMELIN_LINK_LOG writes it.
std::int64_t clock_ms() {
    const platform::ClockReading r = platform::clock_now();
    return r.seconds * 1000 + r.hundredths * 10;
}

// With route planning on, each pass of the table (AOS mark to LOS mark) as
// the planned route gives it; otherwise the entries' own angles.
std::vector<radio::LookAngles> played_positions(const std::vector<Entry>& entries, const radio::LinkSettings& settings) {
    std::vector<radio::LookAngles> at;
    for (const Entry& e : entries) at.push_back({static_cast<double>(e.azimuth), static_cast<double>(e.elevation < 0 ? 0 : e.elevation)});
    if (!settings.planning) return at;
    std::size_t first = 0;
    while (first < entries.size()) {
        std::size_t last = first;
        while (last + 1 < entries.size() && !entries[last].los && !entries[last + 1].aos) ++last;
        std::vector<radio::LookAngles> sky;
        for (std::size_t i = first; i <= last; ++i)
            sky.push_back({static_cast<double>(entries[i].azimuth), static_cast<double>(entries[i].elevation)});
        // The table's step: its pass's span over its entries.
        double step = 1.0;
        if (last > first)
            step = std::max(1.0, static_cast<double>(entry_seconds(entries[last]) - entry_seconds(entries[first])) /
                                     static_cast<double>(last - first));
        const radio::Route route = radio::plan_route(sky, settings.range, radio::route_limits(settings, step));
        for (std::size_t i = first; i <= last && i - first < route.points.size(); ++i) {
            at[i].azimuth = std::round(route.points[i - first].azimuth);
            at[i].elevation = std::round(route.points[i - first].elevation);
        }
        first = last + 1;
    }
    return at;
}

int play(const std::string& table, const std::vector<Entry>& entries, bool wait) {
    platform::HamlibConnection conn("Rotor");
    std::string error;
    radio::LinkSettings settings;
    if (radio::read_link_settings(settings, error) != 0) {
        std::fprintf(stderr, "kormelin-rotor: %s\n", error.c_str());
        return 2;
    }
    // A table with angles no rotator takes is not played at all: every
    // such entry is named, and nothing is sent.
    bool unusable = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (usable_angles(e.azimuth, e.elevation)) continue;
        std::fprintf(stderr, "kormelin-rotor: %s: entry %zu (%04d-%02d-%02d %02d:%02d:%02d) az %d el %d: %s\n",
                     table.c_str(), i + 1, e.year, e.month, e.day, e.hour, e.minute, e.second, e.azimuth, e.elevation,
                     AnglesRule);
        unusable = true;
    }
    if (unusable) return 1;
    const std::vector<radio::LookAngles> positions = played_positions(entries, settings);
    const int opened = conn.open(platform::rotor_address(), error);
    radio::log_link(clock_ms(), "rotor", "connect", opened == platform::PeerOk ? 0 : -1, error);
    if (opened != platform::PeerOk) {
        std::fprintf(stderr, "kormelin-rotor: %s\n", error.c_str());
        return 1;
    }
    bool refused = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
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
        const int az = static_cast<int>(positions[i].azimuth), el = static_cast<int>(positions[i].elevation);
        const int rc = conn.set("P " + platform::command_number(az, 1) + " " + platform::command_number(el, 1),
                                error);
        radio::log_link(clock_ms(), "rotor", "P " + std::to_string(az) + " " + std::to_string(el), rc, error);
        if (rc == platform::PeerLost) {
            std::fprintf(stderr, "kormelin-rotor: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s P %d %d\n", rc == 0 ? "sent" : "refused", az, el);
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

bool read_double(const char* text, double& v) { return data::read_finite(text, v); }

std::string utc_text(std::int64_t clock) {
    const std::tm f = platform::utc_fields(clock);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday,
                  f.tm_hour, f.tm_min, f.tm_sec);
    return text;
}

// The plan's second line: what the route gives up, and the time lost.
std::string route_choice(const radio::Route& route, const radio::PassTrack& pass, double beam) {
    char text[160];
    std::string choice = "choice: ";
    if (route.kind == radio::RouteKind::Swing) {
        std::snprintf(text, sizeof text, "swing of %ld degrees at %s UTC",
                      std::lround(route.swing_degrees), utc_text(pass.samples[route.swing_at].clock).c_str());
        choice += text;
    }
    if (route.held_seconds > 0.0) {
        const long off = std::lround(route.held_degrees);
        std::snprintf(text, sizeof text, "%sheld at the end stop for %ld s, the satellite up to %ld degree%s off (beam %g)",
                      route.kind == radio::RouteKind::Swing ? ", " : "", std::lround(route.held_seconds), off,
                      off == 1 ? "" : "s", beam);
        choice += text;
    }
    if (route.kind != radio::RouteKind::Swing && route.held_seconds <= 0.0) choice += "on the satellite all the pass";
    std::snprintf(text, sizeof text, "; time lost %ld s", std::lround(route.lost_seconds));
    choice += text;
    if (route.lost_seconds > 0.0) {
        std::snprintf(text, sizeof text, ", at elevations up to %ld", std::lround(route.lost_elevation));
        choice += text;
    }
    return choice;
}

struct PassOptions {
    cli::SharedOptions shared;
    std::string sat;
    double duration = -1.0;
    // The engine of the setting KORMELIN_ENGINE or of --engine (classic when
    // neither names one); plan and track compute with it.
    orbit::Engine engine{};
};

// The subcommand that runs: usage errors name it.
const CLI::App* Chosen = nullptr;

// The data files read and the satellite of --sat found. -1 done (with a
// message), -2 a usage error, else its slot.
int read_pass_options(const PassOptions& o) {
    std::string error;
    if (!cli::use_data_files(o.shared, error)) {
        cli::usage_error(*Chosen, error);
        return -2;
    }
    if (data::read_data_files(error) != 0) {
        std::fprintf(stderr, "kormelin-rotor: %s", error.c_str());
        return -1;
    }
    std::string note;
    if (screen::start_engine(o.engine, note, error) != 0) {
        std::fprintf(stderr, "kormelin-rotor: %s\n", error.c_str());
        return -1;
    }
    if (!note.empty()) std::fprintf(stderr, "kormelin-rotor: %s\n", note.c_str());
    const int slot = data::find_satellite(o.sat, error);
    if (slot < 0) {
        std::fprintf(stderr, "kormelin-rotor: %s\n", error.c_str());
        return -2;
    }
    return slot;
}

int exit_of(int rc) { return rc == -2 ? 2 : 1; }

int plan_main(const PassOptions& o) {
    const int slot = read_pass_options(o);
    if (slot < 0) return exit_of(slot);
    std::int64_t clock = platform::clock_seconds();
    if (!o.shared.epoch.empty()) {
        timecal::JulianDay jd = 0.0;
        std::string error;
        if (!cli::read_epoch(o.shared.epoch, jd, error)) return cli::usage_error(*Chosen, error);
        clock = timecal::unix_seconds_nearest(jd);
    }
    radio::LinkSettings settings;
    std::string error;
    if (radio::read_link_settings(settings, error) != 0) {
        std::fprintf(stderr, "kormelin-rotor: %s\n", error.c_str());
        return 2;
    }
    const data::SatRecord& rec = data::SatTable[static_cast<std::size_t>(slot)];
    radio::PassTrack pass;
    if (!radio::find_pass_track(data::Qth, screen::run_engine(), rec, clock, radio::RouteStepSeconds, pass)) {
        std::fprintf(stderr, "kormelin-rotor: no pass of %.16s to plan\n", rec.name);
        return 1;
    }
    std::vector<radio::LookAngles> sky;
    for (const radio::PassSample& s : pass.samples) sky.push_back(s.sky);
    const radio::Route route =
        radio::plan_route(sky, settings.range, radio::route_limits(settings, radio::RouteStepSeconds));
    std::printf("pass of %.16s: AOS %s UTC, LOS %s UTC, route %s\n", rec.name, utc_text(pass.aos_clock).c_str(),
                utc_text(pass.los_clock).c_str(), radio::route_kind_name(route.kind));
    std::printf("%s\n", route_choice(route, pass, settings.beam).c_str());
    std::printf("%s az %4ld el %3ld (AOS position, %d s ahead)\n", utc_text(pass.aos_clock - settings.lead_seconds).c_str(),
                std::lround(route.points.front().azimuth), std::lround(route.points.front().elevation),
                settings.lead_seconds);
    for (std::size_t i = 0; i < route.points.size(); ++i)
        std::printf("%s az %4ld el %3ld\n", utc_text(pass.samples[i].clock).c_str(), std::lround(route.points[i].azimuth),
                    std::lround(route.points[i].elevation));
    if (settings.park) std::printf("%s park\n", utc_text(pass.los_clock + 1).c_str());
    return output_checked(0);
}

// Follows the satellite in real time with the displays' code: the route
// and the tuning. Every link problem is written to standard error once.
int track_main(const PassOptions& o) {
    const int slot = read_pass_options(o);
    if (slot < 0) return exit_of(slot);
    radio::LinkSettings settings;
    std::string error;
    if (radio::read_link_settings(settings, error) != 0) {
        std::fprintf(stderr, "kormelin-rotor: %s\n", error.c_str());
        return 2;
    }
    settings.planning = true;
    const data::SatRecord rec = data::SatTable[static_cast<std::size_t>(slot)];
    const std::int64_t start = platform::clock_seconds();
    // A satellite without a pass to follow would keep the run waiting for ever.
    if (radio::PassTrack first; !radio::find_pass_track(data::Qth, screen::run_engine(), rec, start, 60, first)) {
        std::fprintf(stderr, "kormelin-rotor: no pass of %.16s to track\n", rec.name);
        return 1;
    }
    radio::PassFollower follower;
    follower.engine = screen::run_engine();
    radio::RotorChannel rotor;
    radio::RigChannel rig;
    rotor.start(clock_ms());
    bool tuning_started = false;
    int rc = 0;
    // The LOS of the pass followed, and the position last sent.
    std::int64_t tracked_los = -1;
    bool parked = false;
    radio::LookAngles last_sent{-999.0, -999.0};
    while (true) {
        const std::int64_t now = platform::clock_seconds();
        if (o.duration > 0.0 && static_cast<double>(now - start) >= o.duration) break;
        radio::LinkNews news;
        rotor.poll(news);
        rig.poll(news);
        if (!news.message.empty()) std::fprintf(stderr, "kormelin-rotor: %s\n", news.message.c_str());
        if (news.rotor_stopped) rc = 1;
        orbit::Model m = radio::station_model(data::Qth, screen::run_engine(), rec, now);
        const radio::PassSample here = radio::sample_at(m, rec, now);
        const radio::RotorAction a = follower.next(settings, data::Qth, rec, here.sky, now);
        if (tracked_los < 0 && follower.ready()) tracked_los = follower.pass().los_clock;
        // After LOS the follower plans the next pass: within a pass or not
        // is the follower's current pass.
        const bool in_pass =
            follower.ready() && now >= follower.pass().aos_clock && now <= follower.pass().los_clock;
        if (!tuning_started && follower.ready() && now >= follower.pass().aos_clock) {
            char letter = ' ';
            int warning = 0;
            orbit::mode_letter(m, orbit::orbit_phase(m), rec, letter, warning);
            const radio::Transponder t = radio::read_transponder(rec.freqText, letter);
            if (t.downlink_mhz > 0.0) {
                rig.start(settings, t, clock_ms());
            }
            tuning_started = true;
        }
        if (rotor.on() && a.kind == radio::RotorAction::Park) {
            if (rotor.park(settings, clock_ms())) {
                follower.sent(a);
                parked = true;
                last_sent = {-999.0, -999.0};
                std::printf("%s park\n", utc_text(now).c_str());
                std::fflush(stdout);
            }
        } else if (rotor.on() && a.kind == radio::RotorAction::Point && radio::moved_enough(last_sent, a.at)) {
            // Only a position that moved is sent, as the displays do.
            if (rotor.point(static_cast<int>(std::lround(a.at.azimuth)), static_cast<int>(std::lround(a.at.elevation)),
                            clock_ms())) {
                follower.sent(a);
                last_sent = a.at;
                std::printf("%s az %4ld el %3ld\n", utc_text(now).c_str(), std::lround(a.at.azimuth),
                            std::lround(a.at.elevation));
                std::fflush(stdout);
            }
        }
        if (rig.on() && in_pass) rig.update(clock_ms(), here.range_rate);
        // Without a duration the run ends with the pass it followed, once
        // the antenna is parked (or has nowhere to park).
        const bool pass_over = tracked_los >= 0 && now > tracked_los;
        if (pass_over && o.duration <= 0.0 && (parked || !settings.park || !rotor.on())) break;
        if (!rotor.on() && !rig.on() && !tuning_started && rc != 0) break;
        // Nothing to poll but the links and the clock: a short sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    platform::wait_for_links(platform::PeerReplyMilliseconds * 4);
    // The park's answer too.
    radio::LinkNews news;
    rotor.poll(news);
    if (!news.message.empty()) std::fprintf(stderr, "kormelin-rotor: %s\n", news.message.c_str());
    if (news.rotor_stopped) rc = 1;
    return output_checked(rc);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The rotor table and rotctld from the command line.", "kormelin-rotor"};
    cli::set_program(app, std::string("kormelin-rotor ") + KORMELIN_VERSION_TEXT);
    app.require_subcommand(1);
    PassOptions pass;
    std::string table = platform::rotor_table_path();
    bool no_wait = false;
    std::vector<std::string> angles;
    CLI::App* show = app.add_subcommand("show", "the stored entries as text");
    CLI::App* play_table = app.add_subcommand("play", "sends each entry to rotctld at its UTC time (entries already past are skipped)");
    CLI::App* point = app.add_subcommand("point", "the satellite at these look angles, pointed as the real-time displays do");
    CLI::App* plan = app.add_subcommand("plan", "the next pass's planned route: UTC time, azimuth, elevation as they will be sent");
    CLI::App* track = app.add_subcommand("track", "follows the satellite from the clock's instant until LOS or the duration");
    for (CLI::App* sub : {show, play_table}) sub->add_option("--table", table, "the rotor table")->type_name("FILE");
    play_table->add_flag("--no-wait", no_wait, "sends every entry at once");
    point->add_option("angles", angles, "azimuth and elevation pairs in degrees")->type_name("AZ EL")->required()->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    for (CLI::App* sub : {plan, track}) sub->add_option("--sat", pass.sat, "the satellite: a number or name")->type_name("S")->required();
    std::string duration;
    track->add_option("--duration", duration, "follow at most this long (default: until LOS)")->type_name("SECONDS");
    // show, play and point send angles that a run with its engine computed.
    for (CLI::App* sub : {show, play_table, point}) cli::add_shared_options(*sub, pass.shared, cli::Engine);
    cli::add_shared_options(*plan, pass.shared, cli::DataFiles | cli::Engine | cli::Epoch, "the instant to plan from (default now)");
    cli::add_shared_options(*track, pass.shared, cli::DataFiles | cli::Engine);
    Chosen = &app;
    if (const int rc = cli::parse(app, argc, argv); rc >= 0) return rc;
    for (CLI::App* sub : {show, play_table, point, plan, track})
        if (sub->parsed()) Chosen = sub;
    if (std::string error; !cli::choose_engine(pass.shared, pass.engine, error)) {
        if (!pass.shared.engine.empty()) return cli::usage_error(*Chosen, error);
        std::fprintf(stderr, "kormelin-rotor: %s\n", error.c_str());
        return 2;
    }
    // The clock may start at an instant, as the program's does.
    if (std::string error; !cli::clock_from_setting(error)) {
        std::fprintf(stderr, "kormelin-rotor: %s\n", error.c_str());
        return 2;
    }
    if (plan->parsed()) return plan_main(pass);
    if (track->parsed()) {
        if (!duration.empty() &&
            (!read_double(duration.c_str(), pass.duration) || !(pass.duration > 0.0 && pass.duration <= 86400.0 * 7)))
            return cli::usage_error(*track, "--duration needs seconds from 1 to 604800");
        return track_main(pass);
    }
    if (point->parsed()) {
        if (angles.size() % 2 != 0) return cli::usage_error(*point, "point takes pairs of azimuth and elevation");
        // Every angle is checked before anything is sent.
        std::vector<double> values(angles.size());
        for (std::size_t i = 0; i < angles.size(); ++i)
            if (!read_double(angles[i].c_str(), values[i]))
                return cli::usage_error(*point, angles[i] + " is not a number of degrees");
        for (std::size_t i = 0; i + 1 < angles.size(); i += 2) {
            if (!usable_angles(values[i], values[i + 1])) {
                std::fprintf(stderr, "kormelin-rotor: %s %s: %s\n", angles[i].c_str(), angles[i + 1].c_str(), AnglesRule);
                return 2;
            }
        }
        const bool present = reports::rotor_driver_present();
        radio::log_link(clock_ms(), "rotor", "connect", present ? 0 : -1, present ? "" : reports::RotorLinkMessage);
        if (!present) {
            std::fprintf(stderr, "kormelin-rotor: %s\n", reports::RotorLinkMessage.c_str());
            return 1;
        }
        reports::LastRotorAzimuth = -999.0;
        reports::LastRotorElevation = -999.0;
        for (std::size_t i = 0; i + 1 < angles.size(); i += 2) {
            const double az = values[i], el = values[i + 1];
            const double before_az = reports::LastRotorAzimuth, before_el = reports::LastRotorElevation;
            screen::DefaultModel.state.azimuth = az;
            screen::DefaultModel.state.elevation = el;
            // What point_rotor sends when the position moved: whole degrees
            // toward zero, below the horizon as 0.
            const std::string position_command =
                "P " + std::to_string(static_cast<int>(az)) + " " + std::to_string(el < 0 ? 0 : static_cast<int>(el));
            if (reports::point_rotor() != 0) {
                radio::log_link(clock_ms(), "rotor", position_command, -1, reports::RotorLinkMessage);
                std::fprintf(stderr, "kormelin-rotor: %s\n", reports::RotorLinkMessage.c_str());
                return 1;
            }
            if (!reports::RotorRefusal.empty()) {
                radio::log_link(clock_ms(), "rotor", position_command, 1, reports::RotorRefusal);
                std::fprintf(stderr, "kormelin-rotor: %s\n", reports::RotorRefusal.c_str());
                return 1;
            }
            const bool sent = before_az != reports::LastRotorAzimuth || before_el != reports::LastRotorElevation;
            if (sent) {
                radio::log_link(clock_ms(), "rotor", position_command, 0);
                std::printf("sent %s\n", position_command.c_str());
            } else {
                std::printf("unchanged %s %s\n", angles[i].c_str(), angles[i + 1].c_str());
            }
        }
        return output_checked(0);
    }
    std::vector<Entry> entries;
    if (!read_table(table, entries)) return 1;
    int rc = 0;
    if (show->parsed()) {
        for (const Entry& e : entries) print_entry(e);
    } else {
        rc = play(table, entries, !no_wait);
    }
    return output_checked(rc);
}
