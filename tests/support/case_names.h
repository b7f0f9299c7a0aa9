// Readable names for the cases of parameterised tests. GoogleTest accepts
// only letters, digits and underscores in a case name, and every name of a
// suite must be unique; without a name the case is a bare index, and the
// test list shows its parameter as a dump of raw bytes.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

namespace case_names_detail {
// The text with every run of other characters turned into one underscore,
// and a sign that starts a number spelt "minus" or "plus"; "empty" for none.
inline std::string readable(std::string_view text) {
    std::string out;
    bool word_start = true;
    for (char c : text) {
        const bool alnum = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (alnum) out += c;
        else if (word_start && (c == '-' || c == '+')) out += c == '-' ? "minus" : "plus";
        else if (!out.empty() && out.back() != '_') out += '_';
        word_start = !alnum;
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? "empty" : out;
}
}  // namespace case_names_detail

// A case name from one or more parts, each made readable and joined with
// underscores; never digits alone, which would read as a bare case index
// ("7" is "n7").
template <typename... Parts>
std::string case_name(std::string_view first, Parts... rest) {
    std::string out = case_names_detail::readable(first);
    ((out += "_" + case_names_detail::readable(std::string_view(rest))), ...);
    if (out.find_first_not_of("0123456789") == std::string::npos) out = "n" + out;
    return out;
}

// The name generator for parameters that carry a `name` member.
struct NameMember {
    template <typename P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return case_name(std::string_view(info.param.name));
    }
};

// The name generator for form fields: "Row7_" and the typed text.
struct RowAndText {
    template <typename P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return case_name("Row" + std::to_string(info.param.row), info.param.text);
    }
};

}  // namespace testing_support
