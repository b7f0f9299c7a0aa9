#include "reports/batch_windows.h"

#include <cmath>
#include <cstring>

#include "data/tables.h"
#include "orbit/state.h"
#include "reports/equator_crossing.h"
#include "reports/grid_cell.h"
#include "reports/multisat_grid.h"
#include "reports/mutual_window.h"
#include "screen/report_frame.h"
#include "screen/report_start.h"
#include "screen/rotor_entry.h"
#include "reports/satellite_grid.h"
#include "screen/report_state.h"
#include "screen/run_state.h"
#include "screen/selection_menu.h"

namespace reports {
namespace {

constexpr int GridCode = 10, GroupGridCode = 11;

int menu_code_of(WindowReport r) {
    switch (r) {
        case WindowReport::Mutual: return MutualWindowCode;
        case WindowReport::Equator: return EqxApogeeCode;
        case WindowReport::Grid: return GridCode;
        case WindowReport::GroupGrid: return GroupGridCode;
    }
    return MutualWindowCode;
}

bool city_usable(int index) {
    return index >= 0 && index < data::CitySlots && data::CityTable[static_cast<std::size_t>(index)].name[0] != 0;
}

// The satellite's record, or the reason it cannot be used.
bool usable_satellite(const WindowRequest& request, data::SatRecord& rec, std::string& error) {
    if (request.sat_index < 0 || request.sat_index >= data::SatSlots) {
        error = "no satellite chosen";
        return false;
    }
    rec = data::SatTable[static_cast<std::size_t>(request.sat_index)];
    if (rec.name[0] == 0) {
        error = "the satellite slot is empty";
        return false;
    }
    if (request.report == WindowReport::Mutual && rec.meanMotion > 0.99 && rec.meanMotion < 1.01) {
        error = "Satellite's mean motion is invalid for this algorithm";
        return false;
    }
    return true;
}

// Where the batch limits end: an instant for the windows and events, the
// last day start for the grids.
double end_time(const WindowRequest& request) {
    if (request.days < 0.0) return 0.0;
    if (request.report == WindowReport::Grid || request.report == WindowReport::GroupGrid)
        return day_start_of(request.epoch) + std::ceil(request.days) - 0.5;
    return request.epoch + request.days;
}

int run(const WindowRequest& request, const data::SatRecord& rec, const char* epoch_text) {
    switch (request.report) {
        case WindowReport::Mutual: return run_mutual_window(rec, request.epoch, epoch_text);
        case WindowReport::Equator: return run_equator_crossing(rec, request.epoch, epoch_text);
        case WindowReport::Grid: return run_satellite_grid(rec, request.epoch, epoch_text);
        case WindowReport::GroupGrid: {
            bool any = false;
            for (std::int16_t slot : data::SatGroupList) any = any || slot >= 0;
            // An empty group has no line to write on any day.
            if (any) run_multisat_grid(request.epoch, epoch_text);
            return 0;
        }
    }
    return 0;
}

}  // namespace

bool window_report_named(const std::string& name, WindowReport& report) {
    if (name == "mutual") report = WindowReport::Mutual;
    else if (name == "eqx") report = WindowReport::Equator;
    else if (name == "grid") report = WindowReport::Grid;
    else if (name == "groupgrid") report = WindowReport::GroupGrid;
    else return false;
    return true;
}

int run_window_report(const WindowRequest& request, std::FILE* out, std::string& error) {
    data::SatRecord rec{};
    if (request.report != WindowReport::GroupGrid && !usable_satellite(request, rec, error)) return 1;
    if (request.city_index >= 0 && !city_usable(request.city_index)) {
        error = "the city slot is empty";
        return 1;
    }
    if (request.report == WindowReport::Mutual && !city_usable(request.partner_index)) {
        error = "the partner city slot is empty";
        return 1;
    }

    reset_report_state();
    BatchMode = true;
    BatchLinesLeft = request.lines;
    BatchEndTime = end_time(request);
    if (request.report != WindowReport::GroupGrid) screen::SatIndex = static_cast<std::int16_t>(request.sat_index);
    screen::MenuCode = static_cast<std::int16_t>(menu_code_of(request.report));
    screen::RunState = screen::RunGoing;
    RotorTableOn = false;
    if (request.city_index >= 0) observe_city(data::CityTable[static_cast<std::size_t>(request.city_index)]);
    else observe_station();
    if (request.report == WindowReport::Mutual) {
        PartnerRecord = data::CityTable[static_cast<std::size_t>(request.partner_index)];
        PartnerRecord.name[sizeof PartnerRecord.name - 1] = 0;
    }
    if (request.report == WindowReport::GroupGrid && request.group != 0) {
        data::SatGroup = request.group;
        data::build_group_lists();
    }

    char epoch_text[20] = {};
    std::int16_t st = 0;
    timecal::julian_to_text(request.epoch, epoch_text, st, 1);

    // The lines go where the dump file's would, without its titles.
    DumpStream = out;
    DumpOn = 1;
    const int rc = run(request, rec, epoch_text);
    std::fflush(out);
    DumpStream = nullptr;
    DumpOn = 0;
    const bool failed = rc != 0 || BatchFailed;
    if (failed) error.clear();  // the reason is already on the error output
    BatchMode = false;
    screen::RunState = screen::RunGoing;
    return failed ? 1 : 0;
}

}  // namespace reports
