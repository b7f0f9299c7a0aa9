// Satellite catalogue numbers: up to nine digits in a record's `satId`, and
// the Alpha-5 form of the two-line sets, where a letter (A-Z without I and
// O) stands for the ten-thousands 10 to 33, covering 100000 to 339999.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/records.h"

namespace data {

constexpr std::int64_t MaxAlpha5Number = 339999;

// The number in a two-line set's five catalogue columns: digits (leading
// blanks allowed) or a letter and four digits. False for anything else.
bool alpha5_to_number(std::string_view columns, std::int64_t& number);

// The five columns for a number from 0 to 339999: digits with leading
// zeros below 100000, Alpha-5 above. False (and nothing written) for a
// number outside that range: it has no two-line form.
bool number_to_alpha5(std::int64_t number, std::string& columns);

// The catalogue number a record's `satId` starts with (its first word, in
// digits or Alpha-5), 0 when it starts with none.
std::int64_t catalog_number(const char* sat_id, std::size_t size);
inline std::int64_t catalog_number(const SatRecord& record) {
    return catalog_number(record.satId, sizeof record.satId);
}

// The text `satId` holds for a catalogue number and element set number:
// the number whole (five digits at least, as in a two-line set), " El.# ",
// the element set number in four columns.
std::string sat_id_text(std::int64_t catalog, std::int64_t element_set);

}  // namespace data
