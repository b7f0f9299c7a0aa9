#include "data/omm_formats.h"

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
    // KVN: optional COMMENT lines, then the version keyword.
    std::string_view rest = text;
    while (starts_with_nocase(rest, "comment")) {
        const std::size_t end = rest.find('\n');
        rest = end == std::string_view::npos ? std::string_view() : trimmed(rest.substr(end + 1));
    }
    if (rest.substr(0, 14) == "CCSDS_OMM_VERS") return ElementText::OmmKvn;
    const std::string_view line = first_line(text);
    if (line.find(',') != std::string_view::npos && line.find("NORAD_CAT_ID") != std::string_view::npos)
        return ElementText::OmmCsv;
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
    }
    return "";
}

int read_omm_json(std::string_view text, std::vector<OmmRecord>& records, std::string& error) {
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
