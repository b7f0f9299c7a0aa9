// The city editor: one city record as a small form, typed over in place,
// read back and checked on Ins, written back into its slot of the city file.
#pragma once

#include <string>

#include "data/records.h"
#include "editors/form_engine.h"
#include "screen/session.h"

namespace editors {

constexpr int CityFirstRow = 5;
constexpr int CityLastRow = 9;

namespace city_text {
constexpr const char* Title = "OBRA's KORMELIN 5.0";
constexpr const char* Subtitle = "City Data Editor";
constexpr const char* Help1 = "Move by cursor, home and end keys. Page Up=Previous Page Down = Next";
constexpr const char* Help2 = "Ins = accept changes. Del = Quit, no changes. ^D = Delete.";
constexpr const char* Latitude = "error in latitude, try again";
constexpr const char* Longitude = "error in longitude (degrees west), try again";
constexpr const char* Height = "error in height above sea level, try again";
}  // namespace city_text

// The value text a row shows for a city (rows 5 to 9).
std::string city_value_text(const data::CityRecord& city, int row);

// Reads the rows (5 to 9 used) back into a copy of the city: row 0 when
// every field is valid (the city then holds the new values), else the bad
// row and its message (the city is unchanged).
FormCheck read_back_city(const FormRows& rows, data::CityRecord& city);

// Screen side: the form over screen::WorkCity at screen::CityIndex, keys until
// Del or Ins (PgUp and PgDn change both); true when the city was written.
bool edit_city(screen::Session& session);

// Main-menu function O: city selection, form, again until the selection
// menu is quit.
void city_editor(screen::Session& session);

}  // namespace editors
