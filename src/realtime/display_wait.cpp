/*
 * Provides the wait between display updates and the search control that the displays pass to their
 * pass searches.
 */
#include "realtime/display_wait.h"

#include "platform/clock.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "screen/report_state.h"
#include "screen/run_state.h"
#include "screen/screen_model.h"

namespace realtime {

bool wait_for_update(const std::function<bool()>& due) {
    while (!due()) {
        if (platform::key_waiting() || screen::RunState == screen::RunStop) return false;
        platform::idle();
    }
    return true;
}

orbit::SearchControl display_search_control() {
    orbit::SearchControl c = screen::search_control();
    // While a subfunction code is pending, the search sees no key, so it runs on and the key stays
    // queued.
    c.key_waiting = [] { return reports::ScreenRun.screen.subfunction_key == 0 && platform::key_waiting(); };
    return c;
}

}  // namespace realtime
