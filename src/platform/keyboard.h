// PC keyboard codes: an ordinary key is its byte, an extended key is 0
// followed by its scan code.
#pragma once

namespace platform {

namespace scan {
constexpr int F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41, F8 = 0x42, F9 = 0x43,
              F10 = 0x44;
constexpr int Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D, End = 0x4F, Down = 0x50, PgDn = 0x51,
              Ins = 0x52, Del = 0x53;
constexpr int AltE = 0x12, AltL = 0x26, AltX = 0x2D;
}  // namespace scan

namespace key {
constexpr int Backspace = 8, Tab = 9, Enter = 13, Escape = 27, CtrlD = 4, CtrlC = 3;
}

// True when a key is waiting; never blocks.
bool key_waiting();
// Next key code; waits (idling) until one arrives.
int read_key();
// Front-ends and tests put keys here. An extended key is pushed as 0 then
// its scan code.
void push_key(int code);
void push_extended(int scan_code);
void clear_keys();
// The queue alone, without asking the front-end for input.
bool key_queue_empty();
// PC scan code of an Alt-letter ('a'..'z'), 0 if none.
int alt_scan_code(char letter);

}  // namespace platform
