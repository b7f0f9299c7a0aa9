// Waiting without burning the CPU.
#pragma once

namespace platform {

// Sleeps until a key arrives or a few milliseconds pass; presents the screen
// first. Every polling loop calls it between steps.
void idle();

// Presents the screen now if it changed (front-ends decide how).
void present();

}  // namespace platform
