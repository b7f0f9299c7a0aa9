// The screens here reach the shell through its hooks, as in the program:
// connected once before any test runs.
#include "shell/screen_hooks.h"

namespace {

const bool Connected = (shell::connect_screens(), true);

}  // namespace
