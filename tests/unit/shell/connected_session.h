// The session the screens of a test program run on, connected to the
// shell's hooks as in the program: made once, before the first use.
#pragma once

#include "screen/session.h"

namespace testing_support {

screen::Session& session();

}  // namespace testing_support
