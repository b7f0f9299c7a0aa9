// The subfunction-key routine of the displays that follow a group (the
// multi-satellite display F, the multi-observer display H, and the map of a
// group): rotor mode a, pause (space), and the row the rotor follows in
// single mode (up and down arrows). Every other code is cleared without
// effect.
#pragma once

namespace realtime {

enum RotorMode : int { RotorOff = 0, RotorPriority = 1, RotorSingle = 2 };

// The rotor of a group display: its mode and, in single mode, the screen
// row (3 to 16) of the satellite it follows.
struct DisplayLinks;

struct GroupRotor {
    int mode = RotorOff;
    int selected_row = 0;
    DisplayLinks* links = nullptr;  // the display's rotor and radio links
};

constexpr int FirstSatelliteRow = 3;
constexpr int LastSatelliteRow = 16;

// Acts on SubfunctionKey and clears it. rotor is nullptr for a display
// without a rotor (H): a and the arrows are then cleared without effect.
void act_on_subfunction_key(GroupRotor* rotor);

}  // namespace realtime
