/*
 * Resolves a command-line word to a slot index in the satellite or city table. find_slot takes the
 * slot count and a function giving each slot's trimmed name. It tries the word as a slot number,
 * then as a whole name, then as the start of exactly one name; find_satellite and find_city only
 * supply the table.
 */
#include "data/slot_lookup.h"

#include <cctype>
#include <cstddef>

#include "data/tables.h"

namespace data {
namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// names(i) gives the name of slot i, empty for an empty slot.
template <typename NameOf>
int find_slot(const std::string& text, int slots, NameOf names, const char* what, std::string& error) {
    if (text.empty()) {
        error = std::string("no ") + what + " given";
        return -1;
    }
    bool digits = true;
    for (char c : text) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits) {
        // More than six digits is treated as 0, so it fails the range check instead of overflowing
        // std::stol. Text "7" gives index 6.
        const long n = text.size() > 6 ? 0 : std::stol(text);
        if (n < 1 || n > slots) {
            error = std::string(what) + " number " + text + " is not between 1 and " + std::to_string(slots);
            return -1;
        }
        if (names(static_cast<int>(n - 1)).empty()) {
            error = std::string(what) + " slot " + text + " is empty";
            return -1;
        }
        return static_cast<int>(n - 1);
    }
    const std::string wanted = lower(text);
    int prefix_match = -1, prefix_count = 0;
    for (int i = 0; i < slots; ++i) {
        const std::string name = lower(names(i));
        if (name.empty()) continue;
        // An exact name wins at once, even when other names begin with it: "ao" finds a slot named
        // "AO" beside one named "AO-7".
        if (name == wanted) return i;
        if (name.compare(0, wanted.size(), wanted) == 0) {
            prefix_match = i;
            ++prefix_count;
        }
    }
    if (prefix_count == 1) return prefix_match;
    error = std::string(prefix_count == 0 ? "no " : "more than one ") + what + " named " + text;
    return -1;
}

}  // namespace

int find_satellite(const std::string& text, std::string& error) {
    return find_slot(
        text, SatSlots,
        [](int i) { return trimmed_field_string(SatTable[static_cast<std::size_t>(i)].name); }, "satellite",
        error);
}

int find_city(const std::string& text, std::string& error) {
    return find_slot(
        text, CitySlots,
        [](int i) { return trimmed_field_string(CityTable[static_cast<std::size_t>(i)].name); }, "city", error);
}

}  // namespace data
