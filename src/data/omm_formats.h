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
    // Encodings the readers do not take (they read ASCII and UTF-8).
    Utf16Le,
    Utf16Be,
    Utf32Le,
    Utf32Be,
    Binary,    // NUL bytes in no text encoding's pattern
};

// What a text holds, from its first characters (and, for the encodings,
// its NUL bytes). An OMM CSV is told by its header line, a comma-separated
// list of names with NORAD_CAT_ID among them, whatever the columns' order
// (Space-Track's starts with CCSDS_OMM_VERS); KVN by a keyword line
// "CCSDS_OMM_VERS =".
ElementText detect_element_text(std::string_view text);
const char* element_text_name(ElementText kind);
// A text in an encoding the readers do not take (UTF-16, UTF-32, binary).
inline bool is_foreign_encoding(ElementText kind) {
    return kind == ElementText::Utf16Le || kind == ElementText::Utf16Be || kind == ElementText::Utf32Le ||
           kind == ElementText::Utf32Be || kind == ElementText::Binary;
}

// Deepest nesting of JSON arrays and objects, or of XML elements, the
// readers take. A mean-elements message is 2 deep in JSON and about 8 in
// XML; deeper documents are refused before they are parsed or walked, so
// that no reader recurses to a depth the text chooses.
constexpr int MaxOmmNesting = 32;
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
