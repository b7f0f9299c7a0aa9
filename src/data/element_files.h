// The satellite file and its companion (the full sets a record has no room
// for), read safely and written as one pair under the satellite file's
// lock (data::FileLock): the companion's rows always match the file's
// slots.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/element_merge.h"
#include "data/omm.h"

namespace data {

// A companion larger than this is no companion (200 slots need a few
// hundred kilobytes at most).
constexpr std::size_t CompanionCap = 16u << 20;

// The companion beside the file the name `kepfile` stands for (a link
// followed).
std::string companion_of(std::string_view kepfile);

// Reads the companion of `kepfile` into `rows`, one per catalogue number
// and epoch. Only a regular file of at most CompanionCap bytes is read: a
// FIFO, a device or a directory in its place is refused without blocking.
// A companion that does not exist is no error (`rows` empty). OmmRead, or
// OmmFileError / OmmBadRecord with the reason in `error`.
int read_companion(std::string_view kepfile, std::vector<OmmRecord>& rows, std::string& error);

// Puts `row` in place of the one of its catalogue number and epoch, or
// adds it in order (number, then epoch). Sets of one satellite at other
// epochs keep rows of their own.
void put_companion_row(std::vector<OmmRecord>& rows, const OmmRecord& row);

// The bytes of the satellite file holding `table`.
std::string satellite_file_bytes(const SatSlotTable& table);

// Writes `table` to the satellite file and the companion rows that go with
// it (companion_rows: from `fresh`, else from the companion as it is on
// disk) as one, each only when it changes; a companion is not made where
// there was none and no set has a row. The caller holds the satellite
// file's lock. 0, or -1 with the reason in `error` (led by the companion's
// name when it concerns the companion): both files are then as they were.
int write_element_files(std::string_view kepfile, const SatSlotTable& table, const std::vector<OmmRecord>& fresh,
                        std::string& error);

}  // namespace data
