#include "data/omm_formats.h"

#include <algorithm>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

namespace data {

namespace {

std::string_view without_bom(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

std::string_view first_line(std::string_view text) { return text.substr(0, text.find('\n')); }

// The encoding of a text the readers do not take, from its byte order mark
// or the places of its NUL bytes (ASCII in UTF-16 has every other byte 0,
// in UTF-32 three of four); Empty for a text without NUL bytes.
ElementText foreign_encoding(std::string_view text) {
    if (text.substr(0, 4) == std::string_view("\xFF\xFE\0\0", 4)) return ElementText::Utf32Le;
    if (text.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4)) return ElementText::Utf32Be;
    if (text.substr(0, 2) == "\xFF\xFE") return ElementText::Utf16Le;
    if (text.substr(0, 2) == "\xFE\xFF") return ElementText::Utf16Be;
    if (text.find('\0') == std::string_view::npos) return ElementText::Empty;
    // Zeros at each place of the first 4-byte groups.
    const std::size_t groups = std::min<std::size_t>(text.size() / 4, 256);
    std::size_t zeros[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < groups * 4; ++i)
        if (text[i] == 0) ++zeros[i % 4];
    if (groups > 0) {
        const std::size_t most = groups - groups / 10;  // nine in ten: a few characters beyond ASCII
        if (zeros[2] == groups && zeros[3] == groups && zeros[1] >= most && zeros[0] < groups) return ElementText::Utf32Le;
        if (zeros[0] == groups && zeros[1] == groups && zeros[2] >= most && zeros[3] < groups) return ElementText::Utf32Be;
        if (zeros[1] + zeros[3] >= 2 * most && zeros[0] + zeros[2] < groups) return ElementText::Utf16Le;
        if (zeros[0] + zeros[2] >= 2 * most && zeros[1] + zeros[3] < groups) return ElementText::Utf16Be;
    }
    return ElementText::Binary;
}

// A CSV header line of mean-elements messages: names separated by commas
// (quoted or not), NORAD_CAT_ID among them.
bool omm_csv_header(std::string_view line) {
    if (line.find(',') == std::string_view::npos) return false;
    while (!line.empty()) {
        const std::size_t comma = line.find(',');
        std::string_view name = trimmed(line.substr(0, comma));
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = trimmed(name.substr(1, name.size() - 2));
        if (name == "NORAD_CAT_ID") return true;
        if (comma == std::string_view::npos) break;
        line.remove_prefix(comma + 1);
    }
    return false;
}

// A KVN keyword line "CCSDS_OMM_VERS = 2.0".
bool kvn_version_line(std::string_view line) {
    constexpr std::string_view Keyword = "CCSDS_OMM_VERS";
    if (line.substr(0, Keyword.size()) != Keyword) return false;
    line.remove_prefix(Keyword.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return !line.empty() && line.front() == '=';
}

// Deepest nesting of arrays and objects outside strings, counted only up
// to `limit + 1` (the scan stops there). A linear scan, so that the parser
// is never handed a document deep enough to exhaust the stack.
int json_nesting(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// Deepest nesting of elements of a parsed XML document, walked without
// recursion; counted only up to `limit + 1`.
int xml_nesting(const pugi::xml_node& root, int limit) {
    int depth = 0, deepest = 0;
    pugi::xml_node node = root.first_child();
    while (node) {
        if (node.type() == pugi::node_element) deepest = std::max(deepest, depth + 1);
        if (deepest > limit) return deepest;
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node && !node.next_sibling() && node != root) {
            node = node.parent();
            --depth;
        }
        if (!node || node == root) break;
        node = node.next_sibling();
    }
    return deepest;
}

// Collects the fields of one record and checks it at the end.
class RecordBuilder {
public:
    // False with the reason when the value is bad; unknown keywords are skipped.
    bool set(std::string_view keyword, std::string_view value, std::string& error) {
        const int field = omm_field_index(keyword);
        if (field < 0) return true;
        if (!set_omm_field(record_, field, value)) {
            error = std::string(OmmKeywords[field]) + " \"" + std::string(trimmed(value)) + "\" is not valid";
            return false;
        }
        seen_ |= 1u << field;
        return true;
    }
    bool any() const { return seen_ != 0; }
    // Appends the record when it is complete; false with the missing field.
    bool finish(std::vector<OmmRecord>& records, std::string& error) {
        const std::string missing = omm_missing_field(seen_);
        if (!missing.empty()) {
            error = "no " + missing;
            return false;
        }
        records.push_back(record_);
        *this = RecordBuilder{};
        return true;
    }

private:
    OmmRecord record_;
    std::uint32_t seen_ = 0;
};

std::string nesting_refusal(int usual) {
    return "nested more than " + std::to_string(MaxOmmNesting) + " levels deep (mean-elements messages are " +
           std::to_string(usual) + ")";
}

std::string record_text(std::size_t n) { return "record " + std::to_string(n) + ": "; }

int read_json_object(const nlohmann::json& object, std::size_t n, std::vector<OmmRecord>& records,
                     std::string& error) {
    if (!object.is_object()) {
        error = record_text(n) + "not a JSON object";
        return OmmBadRecord;
    }
    RecordBuilder builder;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const nlohmann::json& value = it.value();
        if (value.is_null()) continue;  // a field left out
        if (value.is_structured()) {
            // A list or object is no field's value; beside unknown keys it is skipped.
            if (omm_field_index(it.key()) < 0) continue;
            error = record_text(n) + it.key() + " is a JSON " + (value.is_array() ? "list" : "object") +
                    ", not a value";
            return OmmBadRecord;
        }
        // Numbers keep their shortest exact text; strings are taken as they stand.
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        if (!builder.set(it.key(), text, error)) {
            error = record_text(n) + error;
            return OmmBadRecord;
        }
    }
    if (!builder.finish(records, error)) {
        error = record_text(n) + error;
        return OmmBadRecord;
    }
    return OmmRead;
}

}  // namespace

ElementText detect_element_text(std::string_view text) {
    if (const ElementText encoding = foreign_encoding(text); encoding != ElementText::Empty) return encoding;
    text = trimmed(without_bom(text));
    if (text.empty()) return ElementText::Empty;
    if (text.front() == '{' || text.front() == '[') return ElementText::OmmJson;
    if (text.front() == '<') {
        if (starts_with_nocase(text, "<!doctype html") || starts_with_nocase(text, "<html") ||
            starts_with_nocase(text, "<head") || starts_with_nocase(text, "<body") ||
            starts_with_nocase(text, "<title"))
            return ElementText::Html;
        return ElementText::OmmXml;
    }
    if (starts_with_nocase(text, "no gp data found")) return ElementText::NoGpData;
    // The structure tells the forms apart, not a column's name: Space-Track's
    // CSV header starts with the name of KVN's version keyword.
    // KVN: optional COMMENT lines, then the version keyword and '='.
    std::string_view rest = text;
    while (starts_with_nocase(rest, "comment")) {
        const std::size_t end = rest.find('\n');
        rest = end == std::string_view::npos ? std::string_view() : trimmed(rest.substr(end + 1));
    }
    if (kvn_version_line(first_line(rest))) return ElementText::OmmKvn;
    // CSV: a header line of names, NORAD_CAT_ID among them.
    if (omm_csv_header(first_line(text))) return ElementText::OmmCsv;
    if (text.find("Satellite: ") != std::string_view::npos) return ElementText::Amsat;
    return ElementText::TwoLine;
}

const char* element_text_name(ElementText kind) {
    switch (kind) {
    case ElementText::TwoLine: return "two-line sets";
    case ElementText::Amsat: return "AMSAT sets";
    case ElementText::OmmCsv: return "OMM CSV";
    case ElementText::OmmJson: return "OMM JSON";
    case ElementText::OmmXml: return "OMM XML";
    case ElementText::OmmKvn: return "OMM KVN";
    case ElementText::Html: return "an HTML page";
    case ElementText::NoGpData: return "\"No GP data found\"";
    case ElementText::Empty: return "no text";
    case ElementText::Utf16Le: return "UTF-16 text (little-endian)";
    case ElementText::Utf16Be: return "UTF-16 text (big-endian)";
    case ElementText::Utf32Le: return "UTF-32 text (little-endian)";
    case ElementText::Utf32Be: return "UTF-32 text (big-endian)";
    case ElementText::Binary: return "binary data (NUL bytes)";
    }
    return "";
}

int read_omm_json(std::string_view text, std::vector<OmmRecord>& records, std::string& error) {
    if (json_nesting(text, MaxOmmNesting) > MaxOmmNesting) {
        error = nesting_refusal(2);
        return OmmNoHeader;
    }
    nlohmann::json document = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) {
        error = "not valid JSON (cut short?)";
        return OmmNoHeader;
    }
    if (document.is_object()) return read_json_object(document, 1, records, error);
    if (!document.is_array()) {
        error = "JSON that is neither an object nor a list of objects";
        return OmmNoHeader;
    }
    std::size_t n = 0;
    for (const nlohmann::json& object : document) {
        const int result = read_json_object(object, ++n, records, error);
        if (result != OmmRead) return result;
    }
    return OmmRead;
}

int read_omm_xml(std::string_view text, std::vector<OmmRecord>& records, std::string& error) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        error = std::string("not valid XML (") + parsed.description() + ")";
        return OmmNoHeader;
    }
    if (xml_nesting(document, MaxOmmNesting) > MaxOmmNesting) {
        error = nesting_refusal(8);
        return OmmNoHeader;
    }
    std::size_t n = 0;
    for (const pugi::xpath_node& node : document.select_nodes("//omm")) {
        ++n;
        RecordBuilder builder;
        // Every element without element children is a keyword and its value.
        for (const pugi::xpath_node& leaf : node.node().select_nodes(".//*[not(*)]")) {
            if (!builder.set(leaf.node().name(), leaf.node().child_value(), error)) {
                error = record_text(n) + error;
                return OmmBadRecord;
            }
        }
        if (!builder.finish(records, error)) {
            error = record_text(n) + error;
            return OmmBadRecord;
        }
    }
    if (n == 0) {
        error = "XML without an <omm> element";
        return OmmNoHeader;
    }
    return OmmRead;
}

int read_omm_kvn(std::string_view text, std::vector<OmmRecord>& records, std::string& error) {
    text = without_bom(text);
    RecordBuilder builder;
    std::size_t n = 0, line_no = 0;
    bool started = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++line_no;
        if (line.empty() || line.substr(0, 7) == "COMMENT") continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;  // META_START, DATA_START and the like
        const std::string_view keyword = trimmed(line.substr(0, equals));
        std::string_view value = trimmed(line.substr(equals + 1));
        // A unit may follow in brackets: "15.5 [rev/day]".
        if (!value.empty() && value.back() == ']') {
            const std::size_t open = value.rfind('[');
            if (open != std::string_view::npos) value = trimmed(value.substr(0, open));
        }
        if (keyword == "CCSDS_OMM_VERS") {
            if (started && !builder.finish(records, error)) {
                error = record_text(n) + error;
                return OmmBadRecord;
            }
            started = true;
            ++n;
            continue;
        }
        if (!started) continue;
        if (!builder.set(keyword, value, error)) {
            error = "line " + std::to_string(line_no) + ": " + error;
            return OmmBadRecord;
        }
    }
    if (!started) {
        error = "no CCSDS_OMM_VERS line";
        return OmmNoHeader;
    }
    if (!builder.finish(records, error)) {
        error = record_text(n) + error;
        return OmmBadRecord;
    }
    return OmmRead;
}

int read_omm(std::string_view text, std::vector<OmmRecord>& records, std::string& error) {
    switch (detect_element_text(text)) {
    case ElementText::OmmCsv: return read_omm_csv(text, records, error);
    case ElementText::OmmJson: return read_omm_json(text, records, error);
    case ElementText::OmmXml: return read_omm_xml(text, records, error);
    case ElementText::OmmKvn: return read_omm_kvn(text, records, error);
    default: error = "no OMM"; return OmmNoHeader;
    }
}

}  // namespace data
