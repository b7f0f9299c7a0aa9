// When each address was last fetched for a satellite file: a small text
// file beside it ("<kepfile>.fetched", `kepfile` being the file itself, a
// link resolved), one line per address whose element sets an update took,
// so that it does not ask the same server again within its usage policy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace data {

struct FetchEntry {
    std::int64_t seconds = 0;  // since 1970, UTC
    std::string url;
};

std::string fetch_log_path(std::string_view kepfile);

// Reads the entries; a file that does not exist or is no regular file, or
// lines that are not entries, give none.
std::vector<FetchEntry> load_fetch_log(std::string_view kepfile);

// Sets the time of `url`, adding it when new.
void note_fetch(std::vector<FetchEntry>& entries, const std::string& url, std::int64_t seconds);

// When `url` was last fetched, or -1.
std::int64_t last_fetch(const std::vector<FetchEntry>& entries, const std::string& url);

// Writes the file whole or not at all: 0, or -1 with the reason in `error`.
int save_fetch_log(std::string_view kepfile, const std::vector<FetchEntry>& entries, std::string& error);

}  // namespace data
