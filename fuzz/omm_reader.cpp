// Mean-elements messages in any form (CSV, JSON, XML, KVN) on any input: the
// form is told from the content as the imports tell it, every record read is
// turned into a satellite record, and the records written as the companion
// file's CSV are read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/omm.h"
#include "data/omm_formats.h"
#include "data/records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!data::is_omm(data::detect_element_text(text))) return 0;
    std::vector<data::OmmRecord> records;
    std::string error;
    if (data::read_omm(text, records, error) != 0) return 0;
    for (const data::OmmRecord& omm : records) {
        data::SatRecord record{};
        data::omm_to_sat_record(omm, record);
    }
    std::vector<data::OmmRecord> again;
    data::read_omm_csv(data::write_omm_csv(records), again, error);
    return 0;
}
