#include "platform/frontend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/hamlib_link.h"
#include "platform/idle.h"
#include "platform/link_worker.h"

namespace platform {
namespace {
// Global: the one front-end that shows the one screen of the program.
Frontend* current = nullptr;
constexpr int IdleMilliseconds = 20;
// Longest a link may need for one job: a reconnect and the exchange, twice.
constexpr int LinkSettleMilliseconds = 4 * PeerReplyMilliseconds + 500;

// In virtual time the links finish their work before time moves on.
void settle_links() {
    if (clock_is_virtual()) wait_for_links(LinkSettleMilliseconds);
}
}  // namespace

Frontend* frontend() { return current; }
void set_frontend(Frontend* f) { current = f; }

namespace {
// Global: the one window the user can close belongs to the one front-end.
void (*CloseHandler)() = nullptr;
}  // namespace

void set_close_handler(void (*handler)()) { CloseHandler = handler; }

void frontend_closed() {
    if (CloseHandler != nullptr) CloseHandler();
    fatal_exit(0, "", false);
}

void stop_frontend() {
    if (current) current->shutdown();
}

void fatal_exit(int status, const char* message, bool to_stderr) {
    stop_frontend();
    std::fputs(message, to_stderr ? stderr : stdout);
    std::fflush(nullptr);
    std::exit(status);
}

void present() {
    if (current) current->present();
}

void idle() {
    if (!current) {
        usleep(IdleMilliseconds * 1000);
        return;
    }
    settle_links();
    current->present();
    current->wait_input(IdleMilliseconds);
}

void pause_step() {
    if (!current) {
        usleep(IdleMilliseconds * 1000);
        return;
    }
    settle_links();
    current->present();
    current->pass_time(IdleMilliseconds);
}

}  // namespace platform
