// Waiting without burning the CPU.
#pragma once

namespace platform {

// Sleeps until a key arrives or a few milliseconds pass; presents the screen
// first. Every polling loop calls it between steps.
void idle();

// One idle step of a pause that waits for no key (start-up text, paced
// output): like idle(), but a headless key script running out is no reason
// to stop here.
void pause_step();

// Presents the screen now if it changed (front-ends decide how).
void present();

}  // namespace platform
