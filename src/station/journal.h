// The station's journal: one JSON object a line, each line written whole
// with one write to a file opened for appending, so that a crash loses
// nothing already written and readers never see half a line.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace station {

class Journal {
public:
    Journal() = default;
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    // 0, or -1 with the reason.
    int open(const std::string& path, std::string& error);
    // Adds "time" (ISO 8601 UTC of `clock`) and "event" to the fields.
    void write(std::int64_t clock, const std::string& event, nlohmann::json fields = nlohmann::json::object());
    // The last write's failure, once; empty while all went well.
    std::string take_problem();

private:
    int fd_ = -1;
    std::string path_;
    std::string problem_;
    bool failing_ = false;
};

// "2018-01-21T12:00:00Z"
std::string iso_time(std::int64_t clock);
// A JSON text of any value with bytes that are not UTF-8 replaced.
std::string json_text(const nlohmann::json& value);

}  // namespace station
