/*
 * Merges parsed element sets into the fixed slot table and derives the companion rows that go with
 * the result. merge_element_set finds candidate slots through same_satellite and asks the
 * MergeListener when names differ. It copies orbital fields with take_elements. When scanning
 * every slot, it falls back to add_set, which puts an unmatched set in the first empty slot.
 * companion_rows walks the table as it is when called and, for each numbered record, prefers a
 * fresh full set for its number and epoch over one from the old companion.
 */
#include "data/element_merge.h"

#include <cstring>

#include "data/catalog_number.h"
#include "data/element_files.h"

namespace data {

namespace {

// The name's length comes from field_length, not from a terminating zero.
std::string name_of(const SatRecord& set) { return std::string(set.name, field_length(set.name)); }

// The name, mode text and frequency text are not copied. A slot keeps its own name unless the name
// question is answered with Overwrite.
void take_elements(SatRecord& slot, const SatRecord& set) {
    std::memcpy(slot.satId, set.satId, sizeof slot.satId);
    slot.epoch = set.epoch;
    slot.inclination = set.inclination;
    slot.raan = set.raan;
    slot.eccentricity = set.eccentricity;
    slot.argPerigee = set.argPerigee;
    slot.meanAnomaly = set.meanAnomaly;
    slot.meanMotion = set.meanMotion;
    slot.drag = set.drag;
    slot.orbitRev = set.orbitRev;
}

// The first empty slot takes the set, with a blank mode text and an empty frequency text. If no
// slot is empty, the table is unchanged and TableFull is reported.
void add_set(SatSlotTable& table, const SatRecord& set, MergeListener& listener) {
    for (SatRecord& slot : table) {
        if (!is_empty(slot)) continue;
        std::memcpy(slot.name, set.name, sizeof slot.name);
        take_elements(slot, set);
        slot.modeText[0] = ' ';
        slot.freqText[0] = 0;
        listener.merged(MergeListener::Added, name_of(set), false);
        return;
    }
    listener.merged(MergeListener::TableFull, name_of(set), false);
}

}  // namespace

bool same_satellite(const SatRecord& record, const SatRecord& set) {
    const std::int64_t a = catalog_number(record), b = catalog_number(set);
    // Catalogue numbers decide only when both records have one. Otherwise the first five
    // characters of satId are compared, so "25544 El.# 998" and "25544 El.# 999" match.
    if (a != 0 && b != 0) return a == b;
    return std::strncmp(record.satId, set.satId, 5) == 0;
}

bool merge_element_set(SatSlotTable& table, const SatRecord& set, bool all, int slot_index, bool replace,
                       MergeListener& listener) {
    const std::string name = name_of(set);
    bool matched = false;
    const int first = all ? 0 : slot_index;
    const int last = all ? SatSlots - 1 : slot_index;
    // An index outside the table returns false without any listener call.
    if (first < 0 || last >= SatSlots) return false;
    for (int i = first; i <= last; ++i) {
        SatRecord& slot = table[static_cast<std::size_t>(i)];
        // Empty slots are skipped only when scanning all slots. A single chosen slot is still
        // tested with same_satellite.
        if (all && is_empty(slot)) continue;
        if (!same_satellite(slot, set)) continue;
        matched = true;
        bool asked = false;
        // Any difference within the whole name field raises the question. KeepOld leaves the name
        // as it is and goes on to the epoch test.
        if (std::strncmp(slot.name, set.name, sizeof slot.name) != 0) {
            asked = true;
            const MergeListener::Answer answer = listener.name_conflict(name);
            if (answer == MergeListener::Skip) {
                listener.merged(MergeListener::Skipped, name, true);
                continue;
            }
            if (answer == MergeListener::Overwrite) std::memcpy(slot.name, set.name, sizeof slot.name);
        }
        // The comparison is strict, so without `replace` a set of the same epoch reports
        // NotUpdated.
        if (replace || set.epoch > slot.epoch) {
            take_elements(slot, set);
            listener.merged(MergeListener::Updated, name, asked);
        } else {
            listener.merged(MergeListener::NotUpdated, name, asked);
        }
    }
    if (!all) return matched;
    // Only an `all` merge that matched no record adds the set to a free slot.
    if (!matched) add_set(table, set, listener);
    return false;
}

std::vector<OmmRecord> companion_rows(const SatSlotTable& table, const std::vector<OmmRecord>& old,
                                      const std::vector<OmmRecord>& fresh) {
    std::vector<OmmRecord> rows;
    for (const SatRecord& record : table) {
        if (is_empty(record)) continue;
        const std::int64_t number = catalog_number(record);
        // Records whose catalogue number converts to 0 get no row.
        if (number == 0) continue;
        const OmmRecord* found = nullptr;
        // The last of the fresh sets wins, as the last one read was merged last.
        for (auto it = fresh.rbegin(); it != fresh.rend() && !found; ++it)
            if (it->noradCatId == number && same_epoch(it->epoch, record.epoch)) found = &*it;
        if (!found) found = find_companion_record(old, number, record.epoch);
        // The rows go through put_companion_row, so two slots with the same number and epoch yield
        // a single row.
        if (found) put_companion_row(rows, *found);
    }
    return rows;
}

}  // namespace data
