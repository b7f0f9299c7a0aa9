/*
 * Reads and writes the satellite file together with its companion of full element sets. Reading
 * runs the file through read_regular_file with a size cap and then read_omm_csv, and passes every
 * row through put_companion_row, so the vector comes out sorted by catalogue number and epoch with
 * one row per pair. Writing first reads both files as they stand. It then rebuilds the companion
 * rows from the table with companion_rows and gives the files whose bytes changed to
 * write_files_atomically as one batch.
 */
#include "data/element_files.h"

#include <algorithm>

#include "data/atomic_save.h"
#include "data/data_file.h"

namespace data {

std::string companion_of(std::string_view kepfile) { return companion_path(resolve_data_path(kepfile)); }

int read_companion(std::string_view kepfile, std::vector<OmmRecord>& rows, std::string& error) {
    rows.clear();
    const std::string path = companion_of(kepfile);
    FileContent content;
    if (read_regular_file(path, CompanionCap, true, content, error) != 0) {
        // The path is put in front of the reason so the caller can tell which file failed.
        error = path + ": " + error;
        return OmmFileError;
    }
    // Empty content counts as success with no rows.
    if (content.bytes.empty()) return OmmRead;
    std::vector<OmmRecord> read;
    const int result = read_omm_csv(content.bytes, read, error);
    if (result != OmmRead) {
        error = path + ": " + error;
        return result;
    }
    // Every row goes through put_companion_row, so the result is ordered, and a later row with the
    // same number and epoch replaces an earlier one.
    for (const OmmRecord& r : read) put_companion_row(rows, r);
    return OmmRead;
}

void put_companion_row(std::vector<OmmRecord>& rows, const OmmRecord& row) {
    // The order is by number, then by epoch. Epochs that same_epoch treats as equal never compare
    // as less, so lower_bound stops on a row of the same instant if one exists. Example: with rows
    // (25544, 100.0) and (25544, 101.0), a row (25544, 100.5) is inserted before the 101.0 row.
    auto place = std::lower_bound(rows.begin(), rows.end(), row, [](const OmmRecord& a, const OmmRecord& b) {
        if (a.noradCatId != b.noradCatId) return a.noradCatId < b.noradCatId;
        return a.epoch < b.epoch && !same_epoch(a.epoch, b.epoch);
    });
    if (place != rows.end() && place->noradCatId == row.noradCatId && same_epoch(place->epoch, row.epoch)) *place = row;
    else rows.insert(place, row);
}

std::string satellite_file_bytes(const SatSlotTable& table) {
    std::string bytes;
    // Room is reserved for every slot at SatRecordSize bytes each.
    bytes.reserve(SatRecordSize * SatSlots);
    for (const SatRecord& s : table) {
        const SatBytes b = encode(s);
        bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    return bytes;
}

int write_element_files(std::string_view kepfile, const SatSlotTable& table, const std::vector<OmmRecord>& fresh,
                        std::string& error) {
    const std::string target = resolve_data_path(kepfile);
    const std::string companion = companion_path(target);
    FileContent old_sats, old_companion;
    if (read_regular_file(target, SatRecordSize * SatSlots + 1, false, old_sats, error) != 0) return -1;
    if (read_regular_file(companion, CompanionCap, false, old_companion, error) != 0) {
        error = companion + ": " + error;
        return -1;
    }
    // A companion that cannot be read is replaced by one that can.
    std::vector<OmmRecord> old_rows, read;
    std::string ignored;
    // If the old companion is too large, empty or fails to parse, it adds no old rows. The parse
    // error is dropped.
    if (old_companion.size <= CompanionCap && !old_companion.bytes.empty() &&
        read_omm_csv(old_companion.bytes, read, ignored) == OmmRead)
        for (const OmmRecord& r : read) put_companion_row(old_rows, r);

    std::vector<FileWrite> writes;
    std::string bytes = satellite_file_bytes(table);
    // The satellite file is written only when it is missing or its bytes differ.
    if (!old_sats.exists || old_sats.bytes != bytes) writes.push_back({std::string(kepfile), std::move(bytes)});
    std::vector<OmmRecord> rows;
    for (const OmmRecord& r : companion_rows(table, old_rows, fresh)) put_companion_row(rows, r);
    if (old_companion.exists || !rows.empty()) {
        std::string text = write_omm_csv(rows);
        if (!old_companion.exists || old_companion.bytes != text) writes.push_back({companion, std::move(text)});
    }
    std::size_t failed = 0;
    // If a write fails, `failed` indexes the entry in `writes` that failed, which tells whether
    // the error needs the companion's name in front.
    if (write_files_atomically(writes, error, failed) == 0) return 0;
    if (writes[failed].path == companion) error = companion + ": " + error;
    return -1;
}

}  // namespace data
