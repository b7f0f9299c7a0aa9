/*
 * Runs one of four screenless reports (mutual window, equator crossing, grid or group grid) for a
 * WindowRequest and writes it to a FILE stream. run_window_report first checks the satellite, city
 * and partner slots. It then starts a batch run, sets the row format and any CSV header, narrows
 * the time bounds for the grids, places the observer and partner, and hands over to run;
 * finish_batch_run ends the run. The menu code, header row and runner are each picked by a switch
 * over WindowReport. Shared globals are written on the way: screen::SatIndex, and for a group grid
 * data::SatGroup with its rebuilt lists.
 */
#include "reports/batch_windows.h"

#include <cmath>
#include <cstring>

#include "data/tables.h"
#include "orbit/state.h"
#include "reports/batch.h"
#include "reports/equator_crossing.h"
#include "reports/grid_cell.h"
#include "reports/multisat_grid.h"
#include "reports/mutual_window.h"
#include "reports/row_output.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "screen/report_start.h"
#include "screen/rotor_entry.h"
#include "reports/satellite_grid.h"
#include "screen/report_state.h"
#include "screen/run_state.h"
#include "screen/selection_menu.h"

namespace reports {
namespace {

// Menu codes for the two grids; the other two reports use MutualWindowCode and EqxApogeeCode.
constexpr int GridCode = 10, GroupGridCode = 11;

int menu_code_of(WindowReport r) {
    switch (r) {
        case WindowReport::Mutual: return MutualWindowCode;
        case WindowReport::Equator: return EqxApogeeCode;
        case WindowReport::Grid: return GridCode;
        case WindowReport::GroupGrid: return GroupGridCode;
    }
    // Reached only for a value outside the four enumerators, so the function always returns a
    // code.
    return MutualWindowCode;
}

bool city_usable(int index) {
    // The range test comes first, so -1 and indexes at or above CitySlots are refused before the
    // table is read; a slot whose name begins with a zero byte counts as empty.
    return index >= 0 && index < data::CitySlots && data::CityTable[static_cast<std::size_t>(index)].name[0] != 0;
}

// The satellite's record, or the reason it cannot be used.
bool usable_satellite(const WindowRequest& request, data::SatRecord& rec, std::string& error) {
    return usable_satellite_slot(request.sat_index, request.report == WindowReport::Mutual, rec, error);
}

// A row of the report with the names of its fields.
Row header_row(WindowReport report) {
    // Built from empty values and a default record: csv_header needs only the field names these
    // rows carry.
    const data::SatRecord none{};
    switch (report) {
        case WindowReport::Mutual: return window_row(MutualWindow{}, none);
        case WindowReport::Equator: return crossing_row(CrossingRow{}, none);
        case WindowReport::Grid:
        case WindowReport::GroupGrid: return grid_row_value(none, 0.0, {});
    }
    return Row(none);
}

bool is_grid(const WindowRequest& request) {
    return request.report == WindowReport::Grid || request.report == WindowReport::GroupGrid;
}

int run(ReportRun& report_run, const WindowRequest& request, const data::SatRecord& rec, const char* epoch_text) {
    switch (request.report) {
        case WindowReport::Mutual: return run_mutual_window(report_run, rec, request.epoch, epoch_text);
        case WindowReport::Equator: return run_equator_crossing(report_run, rec, request.epoch, epoch_text);
        case WindowReport::Grid: return run_satellite_grid(report_run, rec, request.epoch, epoch_text);
        case WindowReport::GroupGrid: {
            bool any = false;
            // A group entry below 0 marks an empty place, so any is true once one entry is a slot
            // index.
            for (std::int16_t slot : data::SatGroupList) any = any || slot >= 0;
            // An empty group has no line to write on any day.
            if (any) run_multisat_grid(report_run, request.epoch, epoch_text);
            // The group grid always returns 0, whether or not anything was written.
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
    // A group grid has no single satellite, so rec stays default and is not checked.
    if (request.report != WindowReport::GroupGrid && !usable_satellite(request, rec, error)) return 1;
    if (request.city_index >= 0 && !city_usable(request.city_index)) {
        error = "the city slot is empty";
        return 1;
    }
    // The mutual window needs a second city: the default partner_index of -1 fails here, because
    // city_usable refuses negatives.
    if (request.report == WindowReport::Mutual && !city_usable(request.partner_index)) {
        error = "the partner city slot is empty";
        return 1;
    }

    ReportRun report_run;
    // The group grid passes no record, since it covers the whole group.
    start_batch_run(report_run, menu_code_of(request.report), out, request.epoch, request.lines, request.days,
                    request.report == WindowReport::GroupGrid ? nullptr : &rec);
    report_run.batch.format = request.format;
    if (request.format == RowFormat::Csv) std::fputs(csv_header(header_row(request.report)).c_str(), out);
    // A grid's days are whole days from the epoch's: the last one begins before this.
    if (is_grid(request) && request.days >= 0.0)
        report_run.batch.end_time = day_start_of(request.epoch) + std::ceil(request.days) - 0.5;
    if (is_grid(request)) report_run.batch.earliest_time = 0.0;  // the first row begins the epoch's day
    // The single-satellite reports publish their slot, narrowed to int16, in the shared
    // screen::SatIndex.
    if (request.report != WindowReport::GroupGrid) screen::SatIndex = static_cast<std::int16_t>(request.sat_index);
    // The reports of this file place their observers in models of their own.
    orbit::Model observer_model = screen::home_model();
    const double year = clock_year();
    // A city_index of -1 means the station is the observer.
    if (request.city_index >= 0)
        observe_city(report_run, observer_model, data::CityTable[static_cast<std::size_t>(request.city_index)], year);
    else
        observe_station(report_run, observer_model, year);
    if (request.report == WindowReport::Mutual) {
        report_run.partner = data::CityTable[static_cast<std::size_t>(request.partner_index)];
        // Ends the copied name at its last byte, so it stays a terminated string even when the
        // table entry fills the field.
        report_run.partner.name[sizeof report_run.partner.name - 1] = 0;
    }
    // Group 0 keeps the group lists as they already are.
    if (request.report == WindowReport::GroupGrid && request.group != 0) {
        data::SatGroup = request.group;
        data::build_group_lists();
    }

    char epoch_text[20] = {};
    std::int16_t st = 0;
    // The epoch as date text; the runners take the year of their sidereal reference from it.
    timecal::julian_to_text(request.epoch, epoch_text, st, 1);

    // The reasons go to the error output as they come.
    const bool failed = finish_batch_run(report_run, run(report_run, request, rec, epoch_text), request.days);
    if (failed) error.clear();  // the reason is already on the error output
    return failed ? 1 : 0;
}

}  // namespace reports
