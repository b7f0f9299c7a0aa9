/*
 * Writes the journal as JSON lines to a descriptor opened for appending, and formats its times and
 * texts. open swaps in a new descriptor only once it has opened; write builds the line, writes it
 * out, and keeps the first failure in problem_ until take_problem hands it out.
 */
#include "station/journal.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace station {

std::string iso_time(std::int64_t clock) {
    const std::time_t t = static_cast<std::time_t>(clock);
    std::tm f{};
    // gmtime_r gives UTC whatever the local time zone.
    gmtime_r(&t, &f);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday,
                  f.tm_hour, f.tm_min, f.tm_sec);
    return text;
}

std::string json_text(const nlohmann::json& value) {
    // No indentation gives one line; replace puts the replacement character for invalid UTF-8
    // instead of throwing.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Journal::~Journal() {
    if (fd_ >= 0) ::close(fd_);
}

int Journal::open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return -1;
    }
    // The old descriptor is closed only after the new one opened, so a failed open keeps the old
    // file in use.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    path_ = path;
    return 0;
}

void Journal::write(std::int64_t clock, const std::string& event, nlohmann::json fields) {
    nlohmann::json line = nlohmann::json::object();
    line["time"] = iso_time(clock);
    line["event"] = event;
    for (auto& [k, v] : fields.items()) line[k] = v;
    const std::string text = json_text(line) + "\n";
    // With no file open, the line is built and dropped.
    if (fd_ < 0) return;
    // A regular file takes a whole line at once; a short write (a full
    // disk) is finished or reported, never left as half a line silently.
    std::size_t done = 0;
    int tries = 0;
    while (done < text.size() && tries < 100) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN from the non-blocking descriptor is retried up to 100 times without sleeping;
        // EINTR is retried without limit.
        if (n < 0 && errno == EAGAIN) {
            ++tries;
            continue;
        }
        // Only the first failure in a run is kept, so a full disk is reported once until a whole
        // line goes through again.
        if (!failing_) problem_ = path_ + ": " + (n < 0 ? std::strerror(errno) : "nothing written");
        failing_ = true;
        return;
    }
    if (done == text.size()) failing_ = false;
}

std::string Journal::take_problem() {
    std::string p;
    p.swap(problem_);
    return p;
}

}  // namespace station
