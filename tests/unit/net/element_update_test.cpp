// What an element update asks for, checked before anything is fetched.
#include "net/element_update.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks what check_update_request makes of an update request and when fetched_lately holds. An
// empty request gets the amateur group's CSV address and a 120-second timeout, while a named group
// and timeout text fill in their own. Bad groups, non-web or blank-holding URLs, a group given
// with a URL, and timeouts that are not whole seconds from 1 to 3600 are refused with a reason.
TEST(UpdateRequest, FillsInTheGroupsAddressAndTimeout) {
    net::UpdateRequest r;
    std::string error;
    ASSERT_TRUE(net::check_update_request(r, "", error)) << error;
    ASSERT_EQ(r.urls.size(), 1u);
    EXPECT_EQ(r.urls[0], "https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=csv");
    EXPECT_EQ(r.timeout, 120);

    net::UpdateRequest w;
    w.group = "weather";
    ASSERT_TRUE(net::check_update_request(w, "30", error)) << error;
    EXPECT_EQ(w.urls[0], "https://celestrak.org/NORAD/elements/gp.php?GROUP=weather&FORMAT=csv");
    EXPECT_EQ(w.timeout, 30);
}

TEST(UpdateRequest, RefusesWithTheReason) {
    struct Case {
        const char* group;
        const char* url;
        const char* timeout;
        const char* error;
    };
    const Case cases[] = {
        {"amateur&FORMAT=tle", "", "", "--group takes a CelesTrak group name"},
        {"", "file:///etc/passwd", "", "--url takes an http:// or https:// address, not file:///etc/passwd"},
        {"", "https://a.example/x y", "", "--url takes an address without blanks"},
        {"amateur", "https://a.example/x", "", "give --group or --url, not both"},
        {"", "", "0", "--timeout takes whole seconds from 1 to 3600"},
        {"", "", "1.5", "--timeout takes whole seconds"},
        {"", "", "0x10", "--timeout takes whole seconds"},
        {"", "", "3601", "--timeout takes whole seconds"},
    };
    for (const Case& c : cases) {
        net::UpdateRequest r;
        r.group = c.group;
        // An empty URL is left out, so that case has no URL at all.
        if (*c.url) r.urls.push_back(c.url);
        std::string error;
        EXPECT_FALSE(net::check_update_request(r, c.timeout, error)) << c.error;
        // rfind at 0 only asks that the error starts with the expected text, so the message may go
        // on after it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(UpdateRequest, FetchedLatelyHoldsForTwoHours) {
    const std::int64_t last = 1516536000;
    EXPECT_FALSE(net::fetched_lately(-1, last));
    EXPECT_TRUE(net::fetched_lately(last, last));
    // The window is half-open: one second before RefetchSeconds still counts, RefetchSeconds
    // itself does not.
    EXPECT_TRUE(net::fetched_lately(last, last + net::RefetchSeconds - 1));
    EXPECT_FALSE(net::fetched_lately(last, last + net::RefetchSeconds));
    EXPECT_FALSE(net::fetched_lately(last, last - 60));  // the clock was set back
}

}  // namespace
