// What an element update asks for: the addresses (a CelesTrak group or
// URLs), the satellite file, whether to fetch again within the two hours a
// server asks for, and the timeout; the rules that check it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace net {

inline constexpr const char* DefaultGroup = "amateur";
// CelesTrak asks for no more than one fetch of an address per 2 hours.
inline constexpr std::int64_t RefetchSeconds = 2 * 3600;

struct UpdateRequest {
    std::vector<std::string> urls;
    std::string group;
    std::string kepfile = "kepfile";
    bool force = false;
    long timeout = 120;  // s
};

// The address of a CelesTrak group's element sets in CSV.
std::string group_url(const std::string& group);

// Checks the request as given, with `timeout` as typed ("" when not given);
// fills in the timeout and, when no address is given, the group's (the
// default group's when none). False with the refusal in `error`.
bool check_update_request(UpdateRequest& r, const std::string& timeout, std::string& error);

// True when `url`, last fetched at `last` (seconds since 1970, -1 never),
// may not be fetched again at `now` without force.
bool fetched_lately(std::int64_t last, std::int64_t now);

}  // namespace net
