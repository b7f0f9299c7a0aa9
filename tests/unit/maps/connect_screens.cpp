// The screens here reach the shell through its hooks, as in the program.
#include "../shell/connected_session.h"
#include "shell/screen_hooks.h"

namespace testing_support {

screen::Session& session() {
    static screen::Session s = [] {
        screen::Session made;
        shell::connect_screens(made);
        return made;
    }();
    return s;
}

}  // namespace testing_support
