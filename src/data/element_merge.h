// Merging element sets into the satellite table by catalogue number: one
// implementation for the keplerian editor's imports and for the tools.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/omm.h"
#include "data/records.h"

namespace data {

using SatSlotTable = std::array<SatRecord, SatSlots>;

// What the merge tells and asks the one who runs it (a screen, a tool).
class MergeListener {
public:
    virtual ~MergeListener() = default;
    enum Answer : char { Overwrite = 'O', KeepOld = 'K', Skip = 'S' };
    // The catalogue numbers match but the names differ: overwrite the
    // record's name, keep the old name, or skip the set for this record.
    virtual Answer name_conflict(const std::string& set_name) = 0;
    enum Event : int {
        Updated,     // the record took the set's elements
        NotUpdated,  // the record's elements are later than the set's
        Skipped,     // skipped at the name question
        Added,       // the set went to a free slot
        TableFull,   // no free slot was left: the set is left out
    };
    // `after_question`: the name question was asked for this record.
    virtual void merged(Event event, const std::string& set_name, bool after_question) = 0;
};

// Whether a record holds the set's satellite: the same catalogue number
// (digits, Alpha-5 or up to nine digits), or the same first five
// characters of `satId` when either has no number.
bool same_satellite(const SatRecord& record, const SatRecord& set);

// Merges one set into `table`. Update (`replace` false) takes the set's
// elements only when its epoch is later; replace takes them always. With
// `all`, every non-empty record of the set's catalogue number is a
// candidate and a set that matched none goes to the first free slot (its
// other bytes, attitude, mode types and groups, stay as they were). Without
// `all` only record `slot` is a candidate, and the result tells whether it
// matched; with `all` the result is false.
bool merge_element_set(SatSlotTable& table, const SatRecord& set, bool all, int slot, bool replace,
                       MergeListener& listener);

// The companion rows that go with `table`: for every record, the full set
// of its catalogue number and epoch from `fresh` (the sets just imported;
// the later one wins), else from `old` (the companion as it was). Records
// without a full set get no row; records of one satellite at several
// epochs get one each.
std::vector<OmmRecord> companion_rows(const SatSlotTable& table, const std::vector<OmmRecord>& old,
                                      const std::vector<OmmRecord>& fresh);

}  // namespace data
