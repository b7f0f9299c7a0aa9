// The station editor: the station record as a form of one row per field,
// typed over in place, read back and checked on Ins; a write repeats the
// start-up work that depends on the station.
#pragma once

#include <string>

#include "data/records.h"
#include "editors/form_engine.h"
#include "screen/session.h"

namespace editors {

constexpr int StationFirstRow = 5;
constexpr int StationLastRow = 19;

namespace station_text {
constexpr const char* Title = "OBRA's KORMELIN 5.0";
constexpr const char* Subtitle = "QTH Data Editor";
constexpr const char* Help1 = "Move by cursor, home and end keys.";
constexpr const char* Help2 = "Insert = accept changes. Delete = leave with no changes";
constexpr const char* Latitude = "error in latitude, try again";
constexpr const char* Longitude = "error in longitude (+ = degrees EAST), try again";
constexpr const char* Height = "error in height above sea level, try again";
constexpr const char* ChangeAngle = "error in change angle, not <1 or > 10";
constexpr const char* LinesPerPage = "Error in allowed lines per page. >0 & <1000";
constexpr const char* Color = "Color is between 0 and 15";
}  // namespace station_text

// The value text a row shows for a record (rows 5 to 19).
std::string station_value_text(const data::QthRecord& record, int row);

// Reads the rows (5 to 19 used) back into a copy of the record: row 0 when
// every field is valid (the record then holds the new values), else the bad
// row and its message (the record is unchanged).
FormCheck read_back_station(const FormRows& rows, data::QthRecord& record);

// Screen side: the form, keys until Del or Ins; true when the station file
// was written.
bool edit_station(screen::Session& session);

// Main-menu function N.
void station_editor(screen::Session& session);

}  // namespace editors
