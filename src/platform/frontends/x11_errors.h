// Errors of the X server that a window may meet and outlive.
#pragma once

namespace platform {

// While SDL waits for events it wakes itself by sending a message to the
// window over a second connection; the last of those messages can reach the
// server after the window was destroyed, and Xlib's own handler ends the
// program for the BadWindow that follows. This handler lets that one error
// pass and leaves every other to Xlib. Called once a window is open on X11.
void tolerate_late_window_messages();

}  // namespace platform
