/*
 * Escapes bytes so that text written to a terminal cannot act as control sequences, with optional
 * truncation.
 */
#include "platform/printable.h"

namespace platform {
namespace {

// Byte 0x1B, for example, becomes \x1b, with lowercase hex digits.
void escape(unsigned char c, std::string& out) {
    static const char hex[] = "0123456789abcdef";
    if (c >= 0x20 && c < 0x7F && c != '\\') {
        out += static_cast<char>(c);
        return;
    }
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
}

}  // namespace

std::string printable(std::string_view bytes, std::size_t limit) {
    std::string out;
    for (const char c : bytes) {
        // The limit is checked before each byte, so an escape can run up to three bytes past it;
        // "..." appears only when input bytes remain.
        if (out.size() >= limit) {
            out += "...";
            break;
        }
        escape(static_cast<unsigned char>(c), out);
    }
    return out;
}

std::string printable_lines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') out += c;
        else escape(static_cast<unsigned char>(c), out);
    }
    return out;
}

}  // namespace platform
