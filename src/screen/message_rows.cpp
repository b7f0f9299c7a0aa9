/*
 * Breaks a message into rows of at most width characters by filling each row greedily with words,
 * splitting at each blank and cutting any word longer than a row into width-sized pieces.
 */
#include "screen/message_rows.h"

namespace reports {

std::vector<std::string> message_rows(const std::string& text, std::size_t width) {
    std::vector<std::string> rows;
    // A zero width gives no rows at all, while empty text gives one empty row.
    if (width == 0) return rows;
    std::string row;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t blank = text.find(' ', i);
        const std::size_t end = blank == std::string::npos ? text.size() : blank;
        std::string word = text.substr(i, end - i);
        // Steps past the blank; consecutive blanks give empty words, which join a non-empty row as
        // extra blanks while they fit.
        i = end == text.size() ? end : end + 1;
        const std::size_t needed = row.empty() ? word.size() : row.size() + 1 + word.size();
        if (needed <= width) {
            if (!row.empty()) row += ' ';
            row += word;
            continue;
        }
        if (!row.empty()) rows.push_back(row);
        row.clear();
        // Example: width 4 and the word "abcdefghij" push "abcd" and "efgh", and "ij" starts the
        // next row.
        while (word.size() > width) {
            rows.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        row = word;
    }
    if (!row.empty() || rows.empty()) rows.push_back(row);
    return rows;
}

}  // namespace reports
