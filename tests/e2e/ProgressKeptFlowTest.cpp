// Points the player earned never go back at the next start: tossway --headless from a fresh data dir against its
// embedded server, then a new process on the same data dir.
#include <gtest/gtest.h>

#include "tests/e2e/Harness.h"

namespace {

using E2E::GameRun;

// A pause uploads the play data; a cup-in follows, and the quit 3 s after that pause is inside the upload
// interval, so nothing more is sent: the points of that cup-in are the device's alone.
TEST(ProgressKeptFlowTest, PointsEarnedAfterTheLastUploadAreKeptAtTheNextStart) {
    const E2E::Device device(E2E::TempDir("progress-kept"));
    GameRun played = device.Play("at 210 pause\nat 212 resume\n" + E2E::LandingSwipe(220) + "at 400 quit\n", 500);
    ASSERT_EQ(played.result.exitCode, 0) << played.result.output;
    ASSERT_GT(played.Points(), 1.0) << "the throw landed";
    EXPECT_EQ(played.dump["store"]["CommunicationErrorSaveKey"], 1) << "the device is ahead of the server";

    GameRun again = device.Play("", 200);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
    EXPECT_GE(again.Points(), played.Points());
    // The quit of this run uploaded everything: the server leads again, and a third start agrees with it.
    EXPECT_EQ(again.dump["store"]["CommunicationErrorSaveKey"], 0);
    GameRun third = device.Play("", 200);
    EXPECT_GE(third.Points(), played.Points());
    EXPECT_EQ(third.dump["log"]["errors"], 0) << third.result.output;
}

} // namespace
