// The batch reports on element records whatever they hold: a sound record
// with the input written over its bytes (the first input byte picks the
// report, the engine and where the rest goes; with SGP4 the last eight bytes
// are the companion set's B*). Every report of kormelin-report is covered:
// schedule, track, visual, mutual window, equator crossing and the two
// grids. Every run must end within the fuzzer's timeout, with lines or a
// message.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/omm.h"
#include "data/records.h"
#include "data/tables.h"
#include "orbit/state.h"
#include "reports/batch.h"
#include "reports/batch_windows.h"
#include "screen/default_model.h"
#include "screen/engine_choice.h"

namespace {

data::SatRecord sound_record() {
    data::SatRecord r{};
    data::set_field(r.name, "FUZZ");
    data::set_field(r.satId, "99999 El.#  999");
    r.epoch = 2458139.20748358;  // 20 Jan 2018
    r.inclination = 97.6694;
    r.raan = 63.0532;
    r.eccentricity = 0.0008022;
    r.argPerigee = 197.3881;
    r.meanAnomaly = 162.7059;
    r.meanMotion = 14.82974769;
    r.drag = 0.0000007;
    r.stabType = 1;
    data::set_field(r.groups, "A");
    return r;
}

// A satellite file name in a directory of this run's own: the SGP4 engine
// reads its companion file beside it.
std::string scratch_kepfile() {
    char pattern[] = "/tmp/kormelin-fuzz-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    return std::string(dir != nullptr ? dir : "/tmp") + "/kepfile";
}

constexpr int Reports = 7;  // schedule, track, visual; mutual, eqx, grid, groupgrid

void run_window(int kind, std::FILE* out) {
    reports::WindowRequest request;
    const reports::WindowReport kinds[] = {reports::WindowReport::Mutual, reports::WindowReport::Equator,
                                           reports::WindowReport::Grid, reports::WindowReport::GroupGrid};
    request.report = kinds[kind - 3];
    request.sat_index = 0;
    request.partner_index = 0;
    request.group = 'A';
    request.epoch = 2458140.0;  // 21 Jan 2018 12:00
    request.days = 0.5;
    std::string error;
    reports::run_window_report(request, out, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::FILE* out = std::fopen("/dev/null", "w");
    if (out == nullptr) return 0;
    data::SatBytes bytes = data::encode(sound_record());
    int kind = 0;
    if (size > 0) {
        kind = data[0] % Reports;
        // Over the numbers from the epoch on (offset 36), or anywhere.
        std::size_t at = data[0] & 0x80 ? (data[0] >> 2) % data::SatRecordSize : 36;
        for (std::size_t i = 1; i < size && at < bytes.size(); ++i, ++at) bytes[at] = data[i];
    }
    data::reset_tables();
    data::Qth = {};
    data::set_field(data::Qth.call, "G0KRM");
    data::Qth.latitude = 51.4769;
    data::Qth.height = 46.0;
    data::Qth.linesPerPage = 60;
    data::SatTable[0] = data::decode_sat(bytes.data());
    if (data::is_empty(data::SatTable[0])) data::set_field(data::SatTable[0].name, "FUZZ");
    data::CityRecord& paris = data::CityTable[0];
    data::set_field(paris.name, "Paris");
    paris.latitude = 48.8566;
    paris.longitude = 357.6478;
    paris.height = 35.0;
    data::SatGroup = 'A';
    data::build_group_lists();
    // The SGP4 engine with a companion set of the record's number and epoch,
    // written where the run's engine reads it (beside the satellite file).
    const bool sgp4 = size > 0 && (data[0] & 0x40);
    if (sgp4) {
        static const std::string kepfile = scratch_kepfile();
        std::snprintf(data::SatFileName, sizeof data::SatFileName, "%s", kepfile.c_str());
        data::OmmRecord row;
        row.objectName = "FUZZ";
        row.noradCatId = 99999;
        row.epoch = data::SatTable[0].epoch;
        row.epochText = data::julian_to_iso_epoch(row.epoch);
        row.meanMotion = 14.82974769;
        row.inclination = 97.6694;
        if (size >= 9) std::memcpy(&row.bstar, data + size - 8, 8);
        const std::string csv = data::write_omm_csv({row});
        if (std::FILE* f = std::fopen(data::companion_path(kepfile).c_str(), "w")) {
            std::fwrite(csv.data(), 1, csv.size(), f);
            std::fclose(f);
        }
    }
    std::string engine_note, engine_error;
    screen::start_engine(sgp4 ? orbit::Engine::Sgp4 : orbit::Engine::Classic, engine_note, engine_error);
    screen::reset_default_model();

    if (kind >= 3) {
        run_window(kind, out);
        return 0;
    }

    reports::BatchRequest request;
    request.report = kind == 0 ? reports::BatchReport::Schedule
                               : (kind == 1 ? reports::BatchReport::Track : reports::BatchReport::Visual);
    request.sat_index = 0;
    request.epoch = 2458140.0;  // 21 Jan 2018 12:00
    request.days = 0.5;
    std::string error;
    reports::run_batch_report(request, out, error);
    return 0;
}
