// Fetching a document over HTTP or HTTPS (libcurl): redirects followed,
// connect and total timeouts, size limits for the body and the header, an
// optional progress line.
#pragma once

#include <cstddef>
#include <string>

namespace net {

struct FetchOptions {
    long connectTimeout = 20;           // s
    long totalTimeout = 120;            // s, the whole transfer
    std::size_t maxBytes = 64u << 20;   // a larger body is refused
    std::size_t maxHeaderBytes = 64u << 10;  // and a larger header (all its lines, redirects' included)
    bool progress = false;              // a progress line on the error output
};

enum FetchStatus : int {
    Fetched = 0,
    FetchFailed = -1,  // no answer, timeout, refused protocol, cut-short body, too large a body or header
    HttpError = -2,    // the server answered with a status of 400 or above
};

struct FetchResult {
    long httpCode = 0;         // last status, 0 when none came
    std::string body;
    std::string error;         // why, when not Fetched
};

// Fetches `url` (http:// or https:// only, also after a redirect).
int fetch(const std::string& url, const FetchOptions& options, FetchResult& result);

}  // namespace net
