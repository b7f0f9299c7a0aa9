// Element-set texts told apart by their content, and the JSON, XML and KVN
// forms of mean-elements messages (the CSV form is in data/omm.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/omm.h"

namespace data {

enum class ElementText {
    TwoLine,   // NASA/NORAD two-line sets (with a name line)
    Amsat,     // the AMSAT verbose format
    OmmCsv,
    OmmJson,
    OmmXml,
    OmmKvn,
    Html,      // a web page, never elements
    NoGpData,  // CelesTrak's "No GP data found" reply
    Empty,     // nothing but blanks
};

// What a text holds, from its first characters.
ElementText detect_element_text(std::string_view text);
const char* element_text_name(ElementText kind);
inline bool is_omm(ElementText kind) {
    return kind == ElementText::OmmCsv || kind == ElementText::OmmJson || kind == ElementText::OmmXml ||
           kind == ElementText::OmmKvn;
}

// Readers of each form: append the records read, or return OmmNoHeader /
// OmmBadRecord with the reason in `error`. Every record must carry the
// fields an orbit needs; numbers may come as quoted strings.
int read_omm_json(std::string_view text, std::vector<OmmRecord>& records, std::string& error);
int read_omm_xml(std::string_view text, std::vector<OmmRecord>& records, std::string& error);
int read_omm_kvn(std::string_view text, std::vector<OmmRecord>& records, std::string& error);

// Reads a text in whichever OMM form it holds.
int read_omm(std::string_view text, std::vector<OmmRecord>& records, std::string& error);

}  // namespace data
