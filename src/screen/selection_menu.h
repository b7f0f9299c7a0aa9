// Full-screen menus to pick a satellite or a city by number.
#pragma once

#include <cstdint>

#include "data/records.h"

namespace screen {

inline std::int16_t SatIndex = 0;   // chosen satellite, 0-199
inline std::int16_t CityIndex = 0;  // chosen city, 0-99
inline data::CityRecord WorkCity{};       // copy of the chosen city

enum SelectionKind : int {
    SelectSatellite = 0,  // copies the chosen SatRecord into the record buffer
    SelectCityForSat = 1, // city menu for the satellite in the record buffer; Enter = the station
    SelectCity = 2,       // city menu with the shorter prompt
};

// Result in RunState: 0 quit with Q; 2 Enter with no number in a city menu
// ("your QTH"); otherwise unchanged, with SatIndex/CityIndex and the record
// buffer or WorkCity set. For the satellite kind `record` is a SatRecord;
// for the city kinds it holds the satellite whose visibility colours the
// cities.
void selection_menu(data::SatRecord* record, int kind);

}  // namespace screen
