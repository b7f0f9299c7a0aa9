#include "shell/menu_functions.h"

#include <array>

#include "maps/state.h"

namespace shell {
namespace {

using MenuFunction = void (*)();

// Menu letters in order A..T; nullptr where the letter runs nothing.
std::array<MenuFunction, 20> menu_table() {
    std::array<MenuFunction, 20> t{};
    return t;
}

}  // namespace

void run_menu_function(int menu_code) {
    static const auto table = menu_table();
    if (menu_code < 0 || menu_code >= static_cast<int>(table.size())) return;
    if (MenuFunction f = table[static_cast<std::size_t>(menu_code)]) f();
}

void end_function_output() {}
void reset_function_state() {}
void clear_printer_flag() {}
void city_group_changed() { maps::MapOverlayDone = 0; }

}  // namespace shell
