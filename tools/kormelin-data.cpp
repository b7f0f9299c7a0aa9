// kormelin-data: builds the binary data files from text and shows them.
//
//   kormelin-data station STATION.txt QTHFILE
//   kormelin-data cities CITIES.csv CITYFILE
//   kormelin-data satellites ELEMENTS GROUPS.csv KEPFILE
//       ELEMENTS: two-line or AMSAT sets, or OMM in CSV, JSON, XML or KVN
//   kormelin-data update [--group NAME | --url URL ...] [--force] [--timeout SECONDS] [-k KEPFILE]
//       fetches element sets and merges them into KEPFILE as the keplerian
//       editor's "update all" does
//   kormelin-data show qth|cities|sats FILE
//   kormelin-data init [DIR] --call CALL --lat LAT --lon LON --height M [--tz ZONE] [--force]
//       a station file for the user's own position, with the sample cities
//       and element sets (and their companion for SGP4) beside it: kormelin
//       starts in DIR at once.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include "cli/options.h"
#include "data/data_file.h"
#include "data/element_files.h"
#include "data/element_merge.h"
#include "data/element_readers.h"
#include "data/fetch_log.h"
#include "data/omm.h"
#include "data/number_text.h"
#include "data/omm_formats.h"
#include "data/records.h"
#include "data/station_text.h"
#include "data/tables.h"
#include "net/element_update.h"
#include "net/http_fetch.h"
#include "orbit/element_check.h"
#include "platform/clock.h"
#include "platform/data_dirs.h"
#include "platform/printable.h"
#include "time/calendar.h"

namespace {

using namespace data;

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    std::size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool parse_number(const std::string& text, double& out) { return data::read_finite(text, out); }

int fail(const std::string& message) {
    std::fprintf(stderr, "kormelin-data: %s\n", message.c_str());
    return 1;
}

// --- init ---------------------------------------------------------------

// Status of a refused command line: the same as a usage error.
constexpr int BadInput = 2;

// Replaces a data file whole under its lock, so that no other writer of
// the program or its tools is halfway through it.
int write_locked(const char* path, const std::uint8_t* bytes, std::size_t size) {
    std::string error;
    data::FileLock lock;
    if (!lock.take(path, error) || data::write_file_atomically(path, bytes, size, error) != 0)
        return fail(std::string("cannot write ") + path + ": " + error);
    return 0;
}

int build_station(const char* text_path, const char* out_path) {
    std::ifstream in(text_path);
    if (!in) return fail(std::string("cannot read ") + text_path);
    data::QthRecord q{};
    if (std::string error; !data::read_station_text(in, q, error)) return fail(error);
    auto bytes = data::encode(q);
    return write_locked(out_path, bytes.data(), bytes.size());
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
    return write_locked(out_path, bytes.data(), bytes.size());
}

// The largest data file read whole: far beyond the 200 satellite slots.
constexpr std::size_t DataFileCap = 16u << 20;

// Reads a data file whole: a regular file only (a directory, FIFO or
// device is refused without blocking). False with the reason in `error`.
bool read_data_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    data::FileContent content;
    if (data::read_regular_file(path, DataFileCap, true, content, error) != 0) return false;
    if (!content.exists) {
        error = std::strerror(ENOENT);
        return false;
    }
    bytes.assign(content.bytes.begin(), content.bytes.end());
    return true;
}

// Text fields as they are printed: everything but printable ASCII as \xNN.
template <std::size_t N>
std::string text(const char (&field)[N]) {
    return platform::printable_field(field);
}

// --- element sets -------------------------------------------------------

// One set as read, with the full set when the text held it.
struct ImportedSet {
    data::SatRecord set{};
    bool hasFull = false;
    data::OmmRecord full;
};

std::string first_word(const char* text, std::size_t size) {
    std::string word;
    for (std::size_t i = 0; i < size && text[i] && text[i] != ' '; ++i) word += text[i];
    return word;
}

// Why a set read whole cannot be stored, empty when it can.
std::string set_refusal(const data::SatRecord& s) {
    const int fault = orbit::import_element_fault(s);
    if (s.name[0] == 0) return "no satellite name";
    if (fault != orbit::ElementsUsable) return orbit::fault_text(fault);
    return {};
}

// Reads every set of an element text in whichever form it holds. Sets that
// are not valid are reported on the error output and left out (`strict`:
// the first one refuses the whole text instead). False with the reason in
// `error` when the text holds no element sets at all.
bool read_element_text(const std::string& text, const std::string& source, bool strict,
                       std::vector<ImportedSet>& sets, std::string& error) {
    const data::ElementText kind = data::detect_element_text(text);
    switch (kind) {
    case data::ElementText::Html:
    case data::ElementText::NoGpData:
    case data::ElementText::Empty:
        error = std::string("holds ") + data::element_text_name(kind) + ", not element sets";
        return false;
    default: break;
    }
    if (data::is_foreign_encoding(kind)) {
        error = std::string("holds ") + data::element_text_name(kind) +
                "; element sets are read as ASCII or UTF-8 text";
        return false;
    }
    std::vector<ImportedSet> read;
    if (data::is_omm(kind)) {
        std::vector<data::OmmRecord> records;
        if (data::read_omm(text, records, error) != data::OmmRead) {
            error = std::string(data::element_text_name(kind)) + ": " + error;
            return false;
        }
        read.reserve(records.size());
        for (data::OmmRecord& r : records) {
            ImportedSet one;
            data::omm_to_sat_record(r, one.set);
            one.hasFull = true;
            one.full = std::move(r);
            read.push_back(std::move(one));
        }
    } else {
        std::string copy = text;
        std::FILE* in = ::fmemopen(copy.data(), copy.size(), "r");
        if (!in) {
            error = std::strerror(errno);
            return false;
        }
        for (;;) {
            ImportedSet one;
            const int status = kind == data::ElementText::Amsat ? data::read_amsat_set(in, one.set)
                                                                 : data::read_nasa_set(in, one.set, &one.full);
            if (status == data::NotSetStart) continue;
            if (status == data::EndOfInput) break;
            if (status != data::SetRead) {
                char what[96];
                std::snprintf(what, sizeof what, "set %zu is not a valid %s", read.size() + 1,
                              kind == data::ElementText::Amsat ? "AMSAT set" : "two-line set");
                if (strict) {
                    std::fclose(in);
                    error = what;
                    return false;
                }
                std::fprintf(stderr, "kormelin-data: %s: %s, skipped\n", source.c_str(), what);
                continue;
            }
            one.hasFull = kind == data::ElementText::TwoLine && one.full.noradCatId > 0;
            read.push_back(std::move(one));
        }
        std::fclose(in);
    }
    for (ImportedSet& one : read) {
        // A set without a name would be an empty slot; one the orbit model
        // cannot use would break every report.
        const std::string refusal = set_refusal(one.set);
        if (refusal.empty()) {
            sets.push_back(std::move(one));
            continue;
        }
        const std::string what =
            "set of catalog number " + platform::printable(first_word(one.set.satId, sizeof one.set.satId)) + ": " + refusal;
        if (strict) {
            error = what;
            return false;
        }
        std::fprintf(stderr, "kormelin-data: %s: %s, skipped\n", source.c_str(), what.c_str());
    }
    // A text without one usable set changes nothing, strict or not.
    if (sets.empty()) {
        error = "holds no usable element sets";
        return false;
    }
    return true;
}

bool read_text_file(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return !in.bad();
}

// A group list name as a record keeps it: 15 characters, no trailing blanks.
std::string stored_name(std::string name) {
    name = trim(name);
    if (name.size() > sizeof data::SatRecord::name - 1) name.resize(sizeof data::SatRecord::name - 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

std::string record_name(const data::SatRecord& s) {
    std::string name(s.name, data::field_length(s.name));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

// The full sets read, for the companion.
std::vector<data::OmmRecord> full_sets(const std::vector<ImportedSet>& sets) {
    std::vector<data::OmmRecord> fresh;
    for (const ImportedSet& one : sets)
        if (one.hasFull) fresh.push_back(one.full);
    return fresh;
}

// Writes a table and its companion as one pair; the caller holds the lock.
// `shown` is the satellite file's name as the user gave it.
int write_pair(const std::string& kepfile, const std::string& shown, const data::SatSlotTable& table,
               const std::vector<ImportedSet>& sets, const char* unchanged) {
    std::string error;
    if (data::write_element_files(kepfile, table, full_sets(sets), error) != 0)
        return fail("cannot write " + shown + " and its companion: " + error + unchanged);
    return 0;
}

// The group list's columns: name and groups, and optionally the transponder
// mode string and the frequency text ("B435.8500/-145.9500"), named by the
// header in any order after the name.
struct GroupColumns {
    std::vector<std::string> after_name;  // "groups", "mode", "frequency"
};

struct GroupRow {
    std::string name;
    std::vector<std::string> values;  // in the order of after_name
};

bool read_group_header(const std::string& header, GroupColumns& columns, std::string& error) {
    std::vector<std::string> names = split_csv(header);
    if (names.size() < 2 || names[0] != "name") {
        error = "the header must start with name, then groups and optionally mode and frequency";
        return false;
    }
    for (std::size_t i = 1; i < names.size(); ++i) {
        const std::string& n = names[i];
        if (n != "groups" && n != "mode" && n != "frequency") {
            error = "unknown column \"" + n + "\" (name, groups, mode, frequency)";
            return false;
        }
        if (std::find(columns.after_name.begin(), columns.after_name.end(), n) != columns.after_name.end()) {
            error = "column \"" + n + "\" given twice";
            return false;
        }
        columns.after_name.push_back(n);
    }
    return true;
}

// The fields after the name are taken from the right, so that a name with
// a comma in it (no quotes) still reads as the files of old did.
bool read_group_row(const std::string& line, const GroupColumns& columns, GroupRow& row) {
    std::string rest = line;
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
    row.values.assign(columns.after_name.size(), std::string());
    for (std::size_t k = columns.after_name.size(); k-- > 0;) {
        const std::size_t comma = rest.rfind(',');
        if (comma == std::string::npos) return false;
        row.values[k] = trim(rest.substr(comma + 1));
        rest.resize(comma);
    }
    row.name = stored_name(rest);
    return true;
}

// A mode string of seven letters is a mode per weekday; otherwise entries
// of a phase and a letter.
std::int16_t mode_type_of(const std::string& mode) {
    if (mode.size() != 7) return 0;
    for (char c : mode)
        if (!std::isalpha(static_cast<unsigned char>(c))) return 0;
    return 1;
}

void apply_group_row(const GroupRow& row, const GroupColumns& columns, data::SatRecord& set) {
    for (std::size_t k = 0; k < columns.after_name.size(); ++k) {
        const std::string& column = columns.after_name[k];
        const std::string& value = row.values[k];
        if (column == "groups") {
            data::set_field(set.groups, value.c_str());
        } else if (column == "mode" && !value.empty()) {
            data::set_field(set.modeText, value.c_str());
            set.modeType = mode_type_of(value);
        } else if (column == "frequency" && !value.empty()) {
            // 48 characters: the two lines of 24 the editor shows.
            data::set_field(set.freqText, value.substr(0, 48).c_str());
        }
    }
}

int build_satellites(const char* elements_path, const char* groups_path, const char* out_path) {
    std::string text, error;
    if (!read_text_file(elements_path, text)) return fail(std::string("cannot read ") + elements_path);
    std::vector<ImportedSet> sets;
    if (!read_element_text(text, elements_path, false, sets, error))
        return fail(std::string(elements_path) + ": " + error + "; " + out_path + " is unchanged");
    if (sets.size() > static_cast<std::size_t>(data::SatSlots)) {
        std::fprintf(stderr, "kormelin-data: %s: %zu sets left out: the satellite file holds %d\n", elements_path,
                     sets.size() - data::SatSlots, data::SatSlots);
        sets.resize(data::SatSlots);
    }
    std::ifstream groups(groups_path);
    if (!groups) return fail(std::string("cannot read ") + groups_path);
    std::string line;
    std::getline(groups, line);  // header
    GroupColumns columns;
    if (!read_group_header(line, columns, error)) return fail(std::string(groups_path) + ": " + error);
    int line_no = 1;
    while (std::getline(groups, line)) {
        ++line_no;
        GroupRow row;
        if (!read_group_row(line, columns, row)) continue;
        bool matched = false;
        for (ImportedSet& one : sets) {
            if (row.name != record_name(one.set)) continue;
            apply_group_row(row, columns, one.set);
            matched = true;
        }
        if (!matched)
            std::fprintf(stderr, "kormelin-data: %s: line %d: no satellite named \"%s\"\n", groups_path, line_no,
                         platform::printable(row.name).c_str());
    }
    data::SatSlotTable table{};
    for (std::size_t i = 0; i < sets.size(); ++i) table[i] = sets[i].set;
    data::FileLock lock;
    if (!lock.take(out_path, error)) return fail(std::string("cannot write ") + out_path + ": " + error);
    return write_pair(out_path, out_path, table, sets, "");
}

// --- element age ----------------------------------------------------------


// The clock's Julian day: the real clock, or KORMELIN_CLOCK's instant.
double clock_julian_day() { return timecal::julian_from_unix(static_cast<double>(platform::clock_seconds())); }

void warn_stale(const data::SatRecord& s, double now) {
    const double age = now - s.epoch;
    if (age > data::StaleElementDays)
        std::fprintf(stderr, "kormelin-data: warning: the elements of %s are %.0f days old\n", text(s.name).c_str(), age);
}

// --- update -------------------------------------------------------------

// Reports the merge of an update on the standard output. Records keep the
// names the user gave them.
class UpdateListener final : public data::MergeListener {
public:
    Answer name_conflict(const std::string&) override { return KeepOld; }
    void merged(Event event, const std::string& name, bool) override {
        switch (event) {
        case Updated: ++updated; break;
        case NotUpdated: ++current; break;
        case Skipped: break;
        case Added:
            ++added;
            std::printf("%s added\n", platform::printable(name).c_str());
            break;
        case TableFull: ++leftOut; break;
        }
    }
    int updated = 0, current = 0, added = 0, leftOut = 0;
};

std::string age_text(std::int64_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld min", static_cast<long long>(seconds / 60));
    return text;
}

// The satellite file an update works on: the file its name stands for (a
// link followed, so that the companion, the fetch log and the lock go
// beside the target), which must be a regular file. False after a message.
bool update_target(const std::string& name, std::string& target) {
    target = data::resolve_data_path(name);
    data::FileContent content;
    std::string error;
    if (data::read_regular_file(target, DataFileCap, false, content, error) != 0) {
        fail("cannot use " + name + ": " + error);
        return false;
    }
    if (!content.exists) {
        fail("cannot read " + name + " (kormelin-data init or satellites makes one)");
        return false;
    }
    return true;
}

// The table as the file holds it now (under the lock).
bool read_table(const std::string& kepfile, data::SatSlotTable& table, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!read_data_file(kepfile, bytes, error)) return false;
    table = {};
    for (std::size_t i = 0; i < table.size() && (i + 1) * data::SatRecordSize <= bytes.size(); ++i)
        table[i] = data::decode_sat(bytes.data() + i * data::SatRecordSize);
    return true;
}

int update(const net::UpdateRequest& r) {
    std::string error;
    std::string kepfile;
    if (!update_target(r.kepfile, kepfile)) return 1;

    // The network is asked without the lock: a slow server never holds up
    // another writer.
    const std::int64_t now = platform::clock_seconds();
    const std::vector<data::FetchEntry> seen = data::load_fetch_log(kepfile);
    net::FetchOptions options;
    options.totalTimeout = r.timeout;
    options.connectTimeout = std::min<long>(r.timeout, 20);
    options.progress = ::isatty(2) != 0;
    std::vector<ImportedSet> sets;
    std::vector<std::string> used;  // the addresses whose sets are merged
    bool failed = false;
    for (const std::string& url : r.urls) {
        const std::int64_t last = data::last_fetch(seen, url);
        if (!r.force && net::fetched_lately(last, now)) {
            std::fprintf(stderr, "kormelin-data: %s was fetched %s ago; not again within 2 hours (--force fetches anyway)\n",
                         url.c_str(), age_text(now - last).c_str());
            continue;
        }
        if (options.progress) std::fprintf(stderr, "Fetching %s\n", url.c_str());
        net::FetchResult result;
        const int status = net::fetch(url, options, result);
        if (status != net::Fetched) {
            std::fprintf(stderr, "kormelin-data: %s: %s\n", url.c_str(), result.error.c_str());
            failed = true;
            continue;
        }
        // Checked whole before anything is written.
        std::vector<ImportedSet> these;
        if (!read_element_text(result.body, url, true, these, error)) {
            std::fprintf(stderr, "kormelin-data: %s: refused: the reply %s\n", url.c_str(), platform::printable(error).c_str());
            failed = true;
            continue;
        }
        used.push_back(url);
        sets.insert(sets.end(), these.begin(), these.end());
    }
    // A failed fetch is no fetch: the next run may ask again at once.
    if (failed) return fail(r.kepfile + " is unchanged");
    if (used.empty()) return 0;

    // The merge works on the files as they are now, under the lock: another
    // update that finished meanwhile is merged into, never written over.
    data::FileLock lock;
    if (!lock.take(kepfile, error)) return fail("cannot write " + r.kepfile + ": " + error + "; it is unchanged");
    data::SatSlotTable table{};
    if (!read_table(kepfile, table, error)) return fail("cannot read " + r.kepfile + ": " + error + "; it is unchanged");
    UpdateListener listener;
    for (const ImportedSet& one : sets) data::merge_element_set(table, one.set, true, 0, false, listener);
    if (write_pair(kepfile, r.kepfile, table, sets, "; both are unchanged") != 0) return 1;
    // Only a fetch whose sets were taken starts the two hours.
    std::vector<data::FetchEntry> log = data::load_fetch_log(kepfile);
    for (const std::string& url : used) data::note_fetch(log, url, now);
    if (data::save_fetch_log(kepfile, log, error) != 0)
        std::fprintf(stderr, "kormelin-data: cannot write %s: %s\n", data::fetch_log_path(kepfile).c_str(), error.c_str());
    lock.release();
    std::printf("%s: %d updated, %d already current, %d added\n", r.kepfile.c_str(), listener.updated, listener.current,
                listener.added);
    if (listener.leftOut > 0)
        std::fprintf(stderr, "kormelin-data: %d sets left out: %s has no free slot (%d slots)\n", listener.leftOut,
                     r.kepfile.c_str(), data::SatSlots);
    const double today = timecal::julian_from_unix(static_cast<double>(now));
    for (const data::SatRecord& s : table)
        if (!data::is_empty(s)) warn_stale(s, today);
    return 0;
}

int show(const char* kind, const char* path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!read_data_file(path, bytes, error)) return fail(std::string("cannot read ") + path + ": " + error);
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
        // Each set's age in days at the clock's date.
        const double today = clock_julian_day();
        for (std::size_t i = 0; (i + 1) * data::SatRecordSize <= bytes.size(); ++i) {
            data::SatRecord s = data::decode_sat(bytes.data() + i * data::SatRecordSize);
            if (data::is_empty(s)) continue;
            std::printf("%3zu %-15s %-19s epoch %.8f incl %.4f raan %.4f e %.7f argp %.4f M %.4f n %.8f drag %.8f "
                        "rev %d groups %s age %.1f d\n",
                        i + 1, text(s.name).c_str(), text(s.satId).c_str(), s.epoch, s.inclination, s.raan, s.eccentricity,
                        s.argPerigee, s.meanAnomaly, s.meanMotion, s.drag, s.orbitRev, text(s.groups).c_str(),
                        today - s.epoch);
        }
    } else {
        return fail("show needs qth, cities or sats");
    }
    return 0;
}


int refuse(const std::string& message) {
    std::fprintf(stderr, "kormelin-data: %s\n", message.c_str());
    return BadInput;
}

struct InitRequest : data::StationPosition {
    std::string dir = ".";
    bool force = false;
};

// The options init needs, for the refusal that names the first missing.
bool check_init_request(const InitRequest& r, std::string& error) {
    const std::pair<const char*, const std::string*> needed[] = {
        {"--call", &r.call}, {"--lat", &r.lat}, {"--lon", &r.lon}, {"--height", &r.height}};
    for (const auto& [name, value] : needed) {
        if (value->empty()) {
            error = std::string("init needs ") + name;
            return false;
        }
    }
    return true;
}

constexpr const char* InitFiles[3] = {"qthfile", "cityfile", "kepfile"};

// The first of KORMELIN_DATA_DIR and the installed share/kormelin that
// holds all three sample files; "" with the places in `looked` when none.
std::string find_samples(std::string& looked) {
    std::vector<std::string> places;
    const std::string setting = platform::data_dir_setting();
    if (!setting.empty()) places.push_back(setting);
    const std::string installed = platform::installed_data_dir();
    if (!installed.empty()) places.push_back(installed);
    for (const std::string& dir : places) {
        bool all = true;
        std::error_code ec;
        for (const char* name : InitFiles) all = all && std::filesystem::is_regular_file(dir + "/" + name, ec);
        if (all) return dir;
        looked += (looked.empty() ? "" : ", ") + dir + (dir == setting ? " (KORMELIN_DATA_DIR)" : "");
    }
    return {};
}

// The sample sets are as old as the package's data: said at once, with
// the command that fetches fresh ones.
void note_sample_age(const std::vector<std::uint8_t>& kepfile, const std::string& shown) {
    double newest = 0.0;
    for (std::size_t at = 0; at + data::SatRecordSize <= kepfile.size(); at += data::SatRecordSize) {
        const data::SatRecord s = data::decode_sat(kepfile.data() + at);
        if (!data::is_empty(s) && std::isfinite(s.epoch) && s.epoch > newest) newest = s.epoch;
    }
    const double age = clock_julian_day() - newest;
    if (newest <= 0.0 || !(age > data::StaleElementDays)) return;
    const std::time_t t = static_cast<std::time_t>(timecal::unix_from_julian(newest));
    std::tm fields{};
    gmtime_r(&t, &fields);
    static constexpr const char* Months[] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
    std::printf("The sample element sets date from %s %d (%.0f days old): their passes look believable but are\n"
                "wrong. Fetch fresh sets: kormelin-data update -k %s\n",
                Months[fields.tm_mon], fields.tm_year + 1900, age, shown.c_str());
}

int init(const InitRequest& r) {
    std::string error;
    if (!check_init_request(r, error)) return refuse(error);
    std::string looked;
    const std::string samples = find_samples(looked);
    if (samples.empty()) {
        return fail("no sample qthfile, cityfile and kepfile in " + (looked.empty() ? std::string("any place") : looked) +
                    "; set KORMELIN_DATA_DIR to the directory that holds them");
    }
    // The files written, in order: the station (made from the sample's
    // below), the cities, the element sets, and the sets' B* and full sets
    // for the SGP4 engine where the samples have them (older data
    // directories do not).
    struct InitFile {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<InitFile> files;
    for (const char* name : InitFiles) {
        files.push_back({name, {}});
        if (!read_data_file(samples + "/" + name, files.back().bytes, error))
            return fail("cannot read " + samples + "/" + name + ": " + error);
    }
    const std::string companion = data::companion_path("kepfile");
    std::vector<std::uint8_t> companion_bytes;
    if (read_data_file(samples + "/" + companion, companion_bytes, error))
        files.push_back({companion, std::move(companion_bytes)});
    if (files[0].bytes.size() < data::QthRecordSize) return fail(samples + "/qthfile is shorter than one station record");
    data::QthRecord q = data::decode_qth(files[0].bytes.data());
    if (!data::apply_station_position(r, q, error)) return refuse(error);

    std::error_code ec;
    const std::filesystem::path dir(r.dir);
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec))
        return fail(r.dir + " is not a directory");
    for (const InitFile& f : files) {
        if (!r.force && std::filesystem::exists(std::filesystem::symlink_status(dir / f.name, ec)))
            return fail((dir / f.name).string() + " exists; give --force to overwrite it");
    }
    std::filesystem::create_directories(dir, ec);
    if (ec) return fail("cannot make " + r.dir + ": " + ec.message());

    auto station = data::encode(q);
    files[0].bytes.assign(station.begin(), station.end());
    // The station and the cities each under their lock; the element sets
    // and their companion as one pair under the satellite file's.
    for (std::size_t i = 0; i < 2; ++i)
        if (write_locked((dir / files[i].name).string().c_str(), files[i].bytes.data(), files[i].bytes.size()) != 0)
            return 1;
    const std::string kepfile = (dir / "kepfile").string();
    std::vector<data::FileWrite> pair;
    for (std::size_t i = 2; i < files.size(); ++i)
        pair.push_back({(dir / files[i].name).string(), std::string(files[i].bytes.begin(), files[i].bytes.end())});
    data::FileLock lock;
    std::size_t failed = 0;
    if (!lock.take(kepfile, error) || data::write_files_atomically(pair, error, failed) != 0)
        return fail("cannot write " + pair[failed].path + ": " + error);
    auto shown = [&](const char* name) { return r.dir == "." ? std::string(name) : (dir / name).string(); };
    const double east = q.longitude > 180.0 ? 360.0 - q.longitude : q.longitude;
    std::printf("%s: %s at %.4f%c %.4f%c (longitude %.4f counted west), %.0f m, time zone %s\n"
                "%s, %s: the sample cities and element sets from %s\n",
                shown("qthfile").c_str(), text(q.call).c_str(), std::abs(q.latitude), q.latitude < 0 ? 'S' : 'N', east,
                q.longitude > 180.0 ? 'E' : 'W', q.longitude, q.height, text(q.timeZone).c_str(),
                shown("cityfile").c_str(), shown("kepfile").c_str(), samples.c_str());
    note_sample_age(files[2].bytes, shown("kepfile"));
    if (r.dir == ".") std::printf("Start kormelin here.\n");
    else std::printf("Start kormelin in %s.\n", r.dir.c_str());
    return 0;
}

// Refuses the first thing a subcommand does not take; 0 when none.
int refuse_extras(const CLI::App& sub) {
    const std::vector<std::string> extras = sub.remaining();
    if (extras.empty()) return 0;
    return cli::usage_error(sub, sub.get_name() + " does not take " + extras.front());
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Builds the binary data files from text, shows them, and updates the element sets.", "kormelin-data"};
    cli::set_program(app, std::string("kormelin-data ") + KORMELIN_VERSION_TEXT);
    app.require_subcommand(1);

    std::string in, groups, out, kind;
    CLI::App* station = app.add_subcommand("station", "the station file from its text form");
    station->add_option("text", in, "the station's text (key = value lines)")->type_name("STATION.txt")->required();
    station->add_option("qthfile", out, "the station file written")->type_name("QTHFILE")->required();
    CLI::App* cities = app.add_subcommand("cities", "the city file from a CSV list");
    cities->add_option("csv", in, "the cities")->type_name("CITIES.csv")->required();
    cities->add_option("cityfile", out, "the city file written")->type_name("CITYFILE")->required();
    CLI::App* satellites = app.add_subcommand("satellites", "the satellite file from element sets and their groups");
    satellites->add_option("elements", in, "two-line or AMSAT sets, or OMM in CSV, JSON, XML or KVN")
        ->type_name("ELEMENTS")
        ->required();
    satellites->add_option("groups", groups, "the groups, modes and frequencies")->type_name("GROUPS.csv")->required();
    satellites->add_option("kepfile", out, "the satellite file written")->type_name("KEPFILE")->required();
    CLI::App* show_file = app.add_subcommand("show", "a data file as text");
    show_file->add_option("kind", kind, "what the file holds")->type_name("qth|cities|sats")->required();
    show_file->add_option("file", in, "the data file")->type_name("FILE")->required();

    net::UpdateRequest update_request;
    cli::SharedOptions shared;
    std::string timeout;
    CLI::App* update_sets =
        app.add_subcommand("update", "fetches element sets and merges them into KEPFILE as the editor's \"update all\" does");
    update_sets->add_option("--group", update_request.group, "a CelesTrak group (default amateur)")->type_name("NAME");
    update_sets->add_option("--url", update_request.urls, "an address of element sets (may be given again)")
        ->type_name("URL")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    update_sets->add_flag("--force", update_request.force, "fetch even what was fetched lately");
    update_sets->add_option("--timeout", timeout, "give up a fetch after this long (default 120)")->type_name("SECONDS");
    cli::add_shared_options(*update_sets, shared, cli::KepFile);
    update_sets->allow_extras();

    InitRequest init_request;
    CLI::App* init_dir = app.add_subcommand(
        "init", "a station file for your own position, with the sample cities and element sets beside it");
    init_dir->add_option("dir", init_request.dir, "where the files go (default .)")->type_name("DIR");
    init_dir->add_option("--call", init_request.call, "the call sign")->type_name("CALL");
    init_dir->add_option("--lat", init_request.lat, "latitude with its letter, e.g. 51.48N")->type_name("LAT");
    init_dir->add_option("--lon", init_request.lon, "longitude with its letter, e.g. 0.01W")->type_name("LON");
    init_dir->add_option("--height", init_request.height, "metres above sea level")->type_name("M");
    init_dir->add_option("--tz", init_request.zone, "the time zone (default UTC)")->type_name("ZONE");
    init_dir->add_flag("--force", init_request.force, "overwrite existing files");
    init_dir->allow_extras();

    if (const int rc = cli::parse(app, argc, argv); rc >= 0) return rc;
    // The clock may start at a given instant, as the program's does.
    if (std::string error; !cli::clock_from_setting(error)) return fail(error);
    if (station->parsed()) return build_station(in.c_str(), out.c_str());
    if (cities->parsed()) return build_cities(in.c_str(), out.c_str());
    if (satellites->parsed()) return build_satellites(in.c_str(), groups.c_str(), out.c_str());
    if (show_file->parsed()) {
        const int rc = show(kind.c_str(), in.c_str());
        // A listing that could not be written is no success.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::perror("kormelin-data: writing the listing");
            return 1;
        }
        return rc;
    }
    if (init_dir->parsed()) {
        if (const int rc = refuse_extras(*init_dir); rc != 0) return rc;
        return init(init_request);
    }
    if (const int rc = refuse_extras(*update_sets); rc != 0) return rc;
    std::string error;
    if (!shared.kepfile.empty()) update_request.kepfile = shared.kepfile;
    if (!net::check_update_request(update_request, timeout, error)) return cli::usage_error(*update_sets, error);
    return update(update_request);
}
