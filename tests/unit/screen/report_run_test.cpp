// Report runs without a screen: their lines go to the batch stream alone,
// their limits and problems stay in the run, and the screen's run and
// RunState are never touched.
#include "screen/report_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "screen/report_frame.h"
#include "screen/report_state.h"
#include "screen/run_state.h"

namespace {

// A batch run writing into memory, its problems gathered.
struct BatchRun {
    reports::ReportRun run;
    std::string problems;
    char* text = nullptr;
    std::size_t size = 0;
    explicit BatchRun(long lines) {
        run.batch.on = true;
        run.batch.stream = open_memstream(&text, &size);
        run.batch.lines_left = lines;
        run.batch.problems = &problems;
    }
    std::string output() {
        std::fflush(run.batch.stream);
        return std::string(text, size);
    }
    ~BatchRun() {
        std::fclose(run.batch.stream);
        std::free(text);
    }
};

TEST(ReportRun, BatchLinesGoToTheStreamAloneAndLeaveTheScreensRunAlone) {
    reports::reset_report_state();
    screen::RunState = screen::RunGoing;
    BatchRun a(-1), b(-1);
    reports::output_piece(a.run, "line of a");
    reports::output_line_end(a.run);
    reports::report_problem(a.run, "a's problem");
    EXPECT_EQ(a.output(), "line of a\n");
    EXPECT_EQ(b.output(), "");
    EXPECT_EQ(a.problems, "a's problem\n");
    EXPECT_TRUE(a.run.batch.failed);
    EXPECT_EQ(b.problems, "");
    EXPECT_FALSE(b.run.batch.failed);
    EXPECT_EQ(screen::RunState, screen::RunGoing);
    EXPECT_EQ(reports::ScreenRun.screen.line, 1);
}

// A run its line count stopped must stay stopped when the page it wrote
// the last line on is full: a page end without a screen goes on scrolling,
// but never past a stop (the next search could report a failure for a run
// that wrote every line asked for).
TEST(ReportRun, LineCountStopHoldsAtAPageEnd) {
    struct Case {
        const char* name;
        long lines;
        bool stopped;
        int line_after;  // a run that goes on scrolls to the window's last row
    } cases[] = {{"last line written", 1, true, reports::DataBottom + 1},
                 {"lines still to come", 5, false, reports::DataBottom}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchRun r(c.lines);
        r.run.screen.line = reports::DataBottom + 1;
        reports::batch_count_line(r.run);
        reports::page_after_line(r.run);
        EXPECT_EQ(r.run.stopped(), c.stopped);
        EXPECT_EQ(r.run.screen.line, c.line_after);
    }
}

TEST(ReportRun, FailedBatchWriteStopsTheRunWithItsReason) {
    reports::ReportRun run;
    std::string problems;
    run.batch.on = true;
    run.batch.stream = std::fopen("/dev/full", "w");
    ASSERT_NE(run.batch.stream, nullptr);
    std::setvbuf(run.batch.stream, nullptr, _IONBF, 0);  // the write fails at once
    run.batch.problems = &problems;
    reports::output_piece(run, "a line");
    EXPECT_TRUE(run.stopped());
    EXPECT_FALSE(run.batch.on);
    EXPECT_EQ(problems, "Writing the report failed: No space left on device\n");
    std::fclose(run.batch.stream);
}

}  // namespace
