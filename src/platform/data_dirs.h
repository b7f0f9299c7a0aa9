// Where the shared data (map files, sample data files) lies besides the
// current directory: the KORMELIN_DATA_DIR setting and the share/kormelin
// of the installation the program runs from.
#pragma once

#include <string>

namespace platform {

// KORMELIN_DATA_DIR, or "" when it is not set or empty.
std::string data_dir_setting();

// share/kormelin beside the running executable's bin directory, found from
// the executable's own place so that any install prefix works; "" when the
// executable cannot be found. The directory need not exist (a build tree).
std::string installed_data_dir();

}  // namespace platform
