/*
 * Checks an element update request and completes it: the group name and every URL are tested, the
 * typed timeout is parsed into the request, and when no URL is given one CSV address is built from
 * the group. fetched_lately decides separately whether an address must wait before it is fetched
 * again.
 */
#include "net/element_update.h"

#include <cmath>

#include "data/number_text.h"

namespace net {

std::string group_url(const std::string& group) {
    return "https://celestrak.org/NORAD/elements/gp.php?GROUP=" + group + "&FORMAT=csv";
}

bool check_update_request(UpdateRequest& r, const std::string& timeout, std::string& error) {
    // The name goes into the address: letters, digits, '-' and '_' only.
    if (!r.group.empty() &&
        r.group.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") != std::string::npos) {
        error = "--group takes a CelesTrak group name such as amateur, weather or stations";
        return false;
    }
    for (const std::string& url : r.urls) {
        if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
            error = "--url takes an http:// or https:// address, not " + url;
            return false;
        }
        if (url.find_first_of(" \t\r\n") != std::string::npos) {
            error = "--url takes an address without blanks or line ends";
            return false;
        }
    }
    if (!timeout.empty()) {
        double seconds = 0;
        // The text must read as a finite number and be a whole count from 1 to 3600, so "0" and
        // "90.5" are refused and "90" sets r.timeout to 90.
        if (!data::read_finite(timeout, seconds) || seconds < 1 || seconds > 3600 || seconds != std::floor(seconds)) {
            error = "--timeout takes whole seconds from 1 to 3600";
            return false;
        }
        r.timeout = static_cast<long>(seconds);
    }
    if (!r.group.empty() && !r.urls.empty()) {
        error = "give --group or --url, not both";
        return false;
    }
    // An empty group falls back to DefaultGroup, so a request with neither group nor URL fetches
    // the amateur group.
    if (r.urls.empty()) r.urls.push_back(group_url(r.group.empty() ? DefaultGroup : r.group));
    return true;
}

// A last of -1 fails the first test, so an address never fetched never waits; with last 1000 and
// now 8000 the gap of 7000 s is under 7200, so it waits.
bool fetched_lately(std::int64_t last, std::int64_t now) {
    // A clock set back (now before last) does not hold a fetch up.
    return last >= 0 && now - last < RefetchSeconds && now >= last;
}

}  // namespace net
