/*
 * On X11 builds, chains an Xlib error handler that drops BadWindow errors of SendEvent requests
 * and hands all others to the handler installed before it; elsewhere the function is empty.
 */
#include "platform/frontends/x11_errors.h"

#ifdef KORMELIN_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace platform {

#ifdef KORMELIN_HAVE_X11

namespace {

XErrorHandler previous_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return previous_handler ? previous_handler(display, error) : 0;
}

}  // namespace

void tolerate_late_window_messages() {
    // Repeated calls keep the chain built by the first.
    if (previous_handler) return;
    previous_handler = XSetErrorHandler(on_x_error);
    // Installed twice would make it its own previous handler.
    if (previous_handler == on_x_error) previous_handler = nullptr;
}

#else

void tolerate_late_window_messages() {}

#endif

}  // namespace platform
