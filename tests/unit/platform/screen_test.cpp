// The text screen marks a change (its generation) only when what a
// front-end shows changes, so that a waiting screen that rewrites the same
// values costs no frame.
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// before builds the scene after a reset; only what action does is measured, and changes says
// whether it must move the screen generation.
struct Case {
    const char* what;
    std::function<void()> before;  // sets the scene
    std::function<void()> action;
    bool changes;
};

TEST(Screen, RewritingTheSameTextIsNoChange) {
    auto hidden = [] { platform::set_cursor_shape(0x20, 0); };
    auto visible = [] { platform::set_cursor_shape(6, 7); };
    // Restoring a saved screen that matches what is shown counts as no change, and so does
    // clearing cells or a screen that is already blank.
    const Case cases[] = {
        {"the same text again", [] { platform::put_text_at(3, 5, " 12.345"); },
         [] { platform::put_text_at(3, 5, " 12.345"); }, false},
        {"one digit differs", [] { platform::put_text_at(3, 5, " 12.345"); },
         [] { platform::put_text_at(3, 5, " 12.346"); }, true},
        {"the same text in another colour", [] { platform::put_text_at(3, 5, "ab"); },
         [] {
             // The same characters in a new colour count as a change, since the attribute of the
             // cells a front-end draws differs.
             platform::set_text_color(14);
             platform::put_text_at(3, 5, "ab");
         },
         true},
        {"a hidden cursor moves", hidden, [] { platform::set_cursor(10, 10); }, false},
        {"a visible cursor moves", visible, [] { platform::set_cursor(10, 10); }, true},
        {"clearing blank cells", [] { platform::clear_screen(); }, [] { platform::clear_to_eol(); }, false},
        {"clearing a blank screen", [] { platform::clear_screen(); }, [] { platform::clear_screen(); }, false},
        {"clearing text", [] { platform::put_text_at(1, 1, "x"); }, [] { platform::clear_screen(); }, true},
        {"the same attribute again", [] { platform::recolor(2, 1, 5, 0x07); },
         [] { platform::recolor(2, 1, 5, 0x07); }, false},
        {"restoring what is shown", [] { platform::put_text_at(1, 1, "x"); },
         [] { platform::restore_screen(platform::save_screen()); }, false},
        {"the same cursor shape", visible, [] { platform::set_cursor_shape(6, 7); }, false},
    };
    // Each case starts from a reset screen with the cursor hidden, so cursor moves count only
    // where before makes it visible again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::reset_screen();
        hidden();
        c.before();
        // The generation is read after before runs, so changes made while setting the scene are
        // never counted against the action.
        const std::uint64_t before = platform::screen_generation();
        c.action();
        EXPECT_EQ(platform::screen_generation() != before, c.changes);
    }
    // The screen is shared state, so it is reset once more to leave later tests a blank start.
    platform::reset_screen();
}

}  // namespace
