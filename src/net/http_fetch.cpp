/*
 * Fetches one URL with libcurl into a FetchResult. A Transfer links the options and the result to
 * the callbacks for one fetch: take_body collects the body, take_header only counts header bytes,
 * and show_progress can print a kB count. fetch resets the result, sets up the handle and runs it.
 * It then turns the callbacks' flags, the libcurl code and the HTTP status into FetchFailed,
 * HttpError or Fetched, testing them in that order.
 */
#include "net/http_fetch.h"

#include <curl/curl.h>

#include <cstdio>
#include <mutex>

namespace net {

namespace {

// Lives on fetch's stack while curl_easy_perform runs and reaches each callback through its user
// pointer.
struct Transfer {
    const FetchOptions* options;
    FetchResult* result;
    bool tooLarge = false;
    std::size_t headerBytes = 0;  // of every response's header lines
    bool headerTooLarge = false;
    bool bodyStarted = false;
    curl_off_t shown = -1;  // kB last shown on the progress line
};

std::size_t take_body(char* data, std::size_t size, std::size_t count, void* user) {
    Transfer& t = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Set even for a chunk that is then refused; fetch uses it to tell an out-of-memory code
    // during the header stage from a later one.
    t.bodyStarted = true;
    // The check comes before the append, so the body never grows past maxBytes; a chunk that would
    // cross the limit is dropped whole.
    if (t.result->body.size() + bytes > t.options->maxBytes) {
        t.tooLarge = true;
        return 0;  // ends the transfer
    }
    t.result->body.append(data, bytes);
    return bytes;
}

// Header lines are counted, never kept.
std::size_t take_header(char*, std::size_t size, std::size_t count, void* user) {
    Transfer& t = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // The count runs over every response, redirects included, so a chain of redirects shares one
    // budget.
    t.headerBytes += bytes;
    if (t.headerBytes > t.options->maxHeaderBytes) {
        t.headerTooLarge = true;
        return 0;  // ends the transfer
    }
    return bytes;
}

int show_progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    Transfer& t = *static_cast<Transfer*>(user);
    // A line is printed only when the whole-kB count changes; shown starts at -1, so the first
    // call at 0 kB prints.
    const curl_off_t kb = now / 1024;
    if (kb == t.shown) return 0;
    t.shown = kb;
    if (total > 0)
        std::fprintf(stderr, "\r%lld of %lld kB", static_cast<long long>(kb), static_cast<long long>(total / 1024));
    else
        std::fprintf(stderr, "\r%lld kB", static_cast<long long>(kb));
    std::fflush(stderr);
    return 0;
}

// std::call_once runs the global setup once per process, even when several threads call fetch.
void init_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

int fetch(const std::string& url, const FetchOptions& options, FetchResult& result) {
    // Clears any old body, error and status from a reused result.
    result = FetchResult{};
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        result.error = "only http:// and https:// addresses are fetched";
        return FetchFailed;
    }
    init_once();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "libcurl could not start";
        return FetchFailed;
    }
    Transfer transfer{&options, &result};
    // libcurl writes its detailed message here on failure; while it stays empty,
    // curl_easy_strerror's generic text is used instead.
    char error_text[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
    // Only the web's own protocols, also where a redirect points.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeout);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.totalTimeout);
    // Keeps libcurl from using signals for its timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "kormelin/5.02 (libcurl)");
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // whatever this libcurl can decode
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, take_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, take_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    if (options.progress) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, show_progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    }
    const CURLcode code = curl_easy_perform(curl);
    // A newline ends the progress line only when something was printed on it.
    if (options.progress && transfer.shown >= 0) std::fputs("\n", stderr);
    // Read before cleanup; httpCode stays 0 when no response came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.httpCode);
    curl_easy_cleanup(curl);

    // libcurl refuses a single header line longer than its own buffer
    // (100 kB) before it reaches take_header, as "out of memory".
    if (transfer.headerTooLarge || (code == CURLE_OUT_OF_MEMORY && !transfer.bodyStarted)) {
        result.error = "the reply's header is larger than " + std::to_string(options.maxHeaderBytes >> 10) + " kB";
        return FetchFailed;
    }
    // The size flags are tested before the libcurl code because aborting in a callback also makes
    // curl_easy_perform fail, and the flags give the more specific message.
    if (transfer.tooLarge) {
        result.error = "the reply is larger than " + std::to_string(options.maxBytes >> 20) + " MB";
        return FetchFailed;
    }
    if (code != CURLE_OK) {
        result.error = error_text[0] ? error_text : curl_easy_strerror(code);
        if (code == CURLE_PARTIAL_FILE) result.error = "the reply was cut short (" + result.error + ")";
        if (code == CURLE_OPERATION_TIMEDOUT) result.error = "timed out (" + result.error + ")";
        return FetchFailed;
    }
    if (result.httpCode >= 400) {
        result.error = "the server answered HTTP " + std::to_string(result.httpCode);
        return HttpError;
    }
    // Redirects are followed, so a 3xx that is still the final status had no location to follow.
    if (result.httpCode >= 300) {
        result.error = "a redirect (HTTP " + std::to_string(result.httpCode) + ") without a place to go";
        return HttpError;
    }
    return Fetched;
}

}  // namespace net
