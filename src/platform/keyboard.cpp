/*
 * Keeps one first-in, first-out queue of key codes that front-ends and tests fill and the program
 * drains; an extended key takes two entries, 0 then its scan code, which two read_key calls return
 * in turn.
 */
#include "platform/keyboard.h"

#include <deque>

#include "platform/frontend.h"
#include "platform/idle.h"

namespace platform {
namespace {
std::deque<int>& queue() {
    static std::deque<int> q;
    return q;
}
}  // namespace

bool key_queue_empty() { return queue().empty(); }

// The front-end is asked for input only when the queue is empty.
bool key_waiting() {
    if (queue().empty()) {
        if (Frontend* f = frontend()) f->poll_input();
    }
    return !queue().empty();
}

// Waits by idling, first letting the front-end prepare for a blocking read.
int read_key() {
    while (queue().empty()) {
        if (Frontend* f = frontend()) f->before_blocking_read();
        idle();
    }
    int k = queue().front();
    queue().pop_front();
    return k;
}

// Only the low byte is kept: 0x141 is queued as 0x41.
void push_key(int code) { queue().push_back(code & 0xFF); }

void push_extended(int scan_code) {
    queue().push_back(0);
    queue().push_back(scan_code & 0xFF);
}

void clear_keys() { queue().clear(); }

int alt_scan_code(char letter) {
    // PC scan codes of the letter keys, which Alt-letters report.
    static const unsigned char codes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                            0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    // Upper- and lower-case letters give the same code; anything else gives 0.
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    if (letter < 'a' || letter > 'z') return 0;
    return codes[letter - 'a'];
}

}  // namespace platform
