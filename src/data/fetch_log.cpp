#include "data/fetch_log.h"

#include <charconv>
#include <sstream>

#include "data/data_file.h"
#include "data/tables.h"

namespace data {

namespace {
constexpr const char* Heading = "# kormelin-data update: seconds since 1970 (UTC) and the address last fetched\n";
// A few addresses fill a few hundred bytes; anything near this is no log.
constexpr std::size_t FetchLogCap = 1u << 20;
}

std::string fetch_log_path(std::string_view kepfile) { return std::string(kepfile) + ".fetched"; }

std::vector<FetchEntry> load_fetch_log(std::string_view kepfile) {
    std::vector<FetchEntry> entries;
    // Only a regular file is read: a FIFO of that name must not hold the update.
    FileContent content;
    std::string error;
    if (read_regular_file(fetch_log_path(kepfile), FetchLogCap, false, content, error) != 0) return entries;
    std::istringstream in(content.bytes);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos || blank + 1 >= line.size()) continue;
        FetchEntry e;
        auto [end, ec] = std::from_chars(line.data(), line.data() + blank, e.seconds);
        if (ec != std::errc() || end != line.data() + blank) continue;
        e.url = line.substr(blank + 1);
        note_fetch(entries, e.url, e.seconds);
    }
    return entries;
}

void note_fetch(std::vector<FetchEntry>& entries, const std::string& url, std::int64_t seconds) {
    for (FetchEntry& e : entries) {
        if (e.url == url) {
            e.seconds = seconds;
            return;
        }
    }
    entries.push_back({seconds, url});
}

std::int64_t last_fetch(const std::vector<FetchEntry>& entries, const std::string& url) {
    for (const FetchEntry& e : entries)
        if (e.url == url) return e.seconds;
    return -1;
}

int save_fetch_log(std::string_view kepfile, const std::vector<FetchEntry>& entries, std::string& error) {
    std::string text = Heading;
    for (const FetchEntry& e : entries) {
        // An address never holds a line end (the tool refuses such); keep the file readable anyway.
        if (e.url.find_first_of("\r\n") != std::string::npos) continue;
        text += std::to_string(e.seconds) + " " + e.url + "\n";
    }
    const std::string path = fetch_log_path(kepfile);
    return write_file_atomically(path.c_str(), reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), error);
}

}  // namespace data
