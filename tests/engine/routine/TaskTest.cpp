/*
 * Checks how Task coroutines start, resume, fail and get cancelled. A body runs at once up to its
 * first unfinished await. Completing a TaskCompletionSource does not resume the waiting code
 * directly; that happens in the next frame, which is why the tests set a result and then call
 * Frames. Failures travel up to whoever awaits, or to the log when nobody does, while cancelled
 * tasks end with TaskCanceled.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/routine/Task.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

class TaskTest : public TestSupport::EngineFixture {};

// The source is held by reference across the wait, so it must outlive the suspended task.
Task<int> Leaf(TaskCompletionSource<int>& source) { co_return co_await source.GetTask(); }

// Adds a second level of awaiting, so that results and exceptions have to pass through an
// intermediate task.
Task<int> Doubled(TaskCompletionSource<int>& source) {
    const int v = co_await Leaf(source);
    co_return v * 2;
}

TEST_F(TaskTest, StartsEagerlyAndResumesOnTheFrameLoopsDrain) {
    TaskCompletionSource<int> source;
    bool ran = false;
    auto body = [&]() -> Task<int> {
        ran = true;
        co_return co_await Doubled(source);
    };
    Task<int> t = body();
    EXPECT_TRUE(ran) << "eager start";
    EXPECT_FALSE(t.IsCompleted());
    source.SetResult(21);
    EXPECT_FALSE(t.IsCompleted()) << "continuations wait for the main loop";
    // One frame is enough for the whole chain: Leaf, then Doubled, then body.
    Frames(1);
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 42);
}

TEST_F(TaskTest, FailureReachesTheAwaitingCaller) {
    TaskCompletionSource<int> source;
    std::string caught;
    auto caller = [&]() -> Task<> {
        try {
            co_await Doubled(source);
        } catch (const std::exception& e) {
            caught = e.what();
        }
    };
    Task<> t = caller();
    // Neither Leaf nor Doubled catches this, so it reaches the caller's handler with its non-ASCII
    // text intact. Because the handler deals with it, the caller's own task completes without a
    // fault.
    source.SetException(std::make_exception_ptr(std::runtime_error("通信失敗")));
    Frames(1);
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_FALSE(t.IsFaulted());
    EXPECT_EQ(caught, "通信失敗");
}

TEST_F(TaskTest, FireAndForgetFailureIsLoggedNeverLost) {
    LogCapture log;
    {
        TaskCompletionSource<int> source;
        auto failing = [&]() -> Task<> {
            co_await source.GetTask();
            throw std::runtime_error("lost upload");
        };
        // Forget gives up the result, which leaves the log as the only place where the failure can
        // show.
        failing().Forget();
        source.SetResult(1);
        Frames(1);
    }
    EXPECT_TRUE(log.Contains("lost upload"));
    // A dropped task that fails later is reported when it ends, too.
    TaskCompletionSource<> later;
    // Here the returned Task is destroyed while its coroutine is still waiting. The coroutine must
    // carry on regardless and report its exception when it ends.
    auto dropped = [&]() -> Task<> {
        co_await later.GetTask();
        throw std::runtime_error("nobody listened");
    };
    (void)dropped();
    later.SetResult();
    Frames(1);
    EXPECT_TRUE(log.Contains("nobody listened"));
}

TEST_F(TaskTest, TasksOfAnUnloadedSceneAreCancelled) {
    struct Starter : Component {
        // Both pointers are filled in after AddComponent and before the first frame, which is when
        // Start reads them.
        TaskCompletionSource<int>* source;
        bool* finished;
        void Start() override {
            // The pointers are passed as parameters, which are copied into the coroutine. Captures
            // would live in the lambda object, which is gone once Start returns while the task is
            // still waiting.
            auto body = [](TaskCompletionSource<int>* s, bool* f) -> Task<> {
                co_await s->GetTask();
                *f = true;
            };
            body(source, finished).Forget();
        }
    };
    TaskCompletionSource<int> source;
    bool finished = false;
    auto* s = GameObject::Create("S")->AddComponent<Starter>();
    s->source = &source;
    s->finished = &finished;
    Frames(1);
    // A task started from a component's Start belongs to the scope of the active scene.
    EXPECT_EQ(SceneManager::GetActiveScene()->Tasks().RunningCount(), 1u);
    SceneManager::RegisterScene("Other", [](Scene&) {});
    LogCapture log;
    SceneManager::LoadScene("Other");
    Frames(1);
    // The source outlives the scene, so completing it now must not resume the cancelled coroutine.
    source.SetResult(5);
    Frames(2);
    EXPECT_FALSE(finished) << "the frame went with its scene";
    EXPECT_EQ(log.errors().size(), 0u) << "a cancellation is not logged as a failure";
}

TEST_F(TaskTest, AwaiterOutsideTheCancelledScopeGetsTaskCanceled) {
    TaskScope scope;
    TaskCompletionSource<int> source;
    Task<int> inner;
    {
        // Only tasks started while this guard exists join the scope. Leaf is started inside the
        // block and outer after it, so CancelAll ends the first and leaves the second running to
        // catch the exception.
        TaskScope::Use use(scope);
        inner = Leaf(source);
    }
    bool canceled = false;
    auto outer = [&]() -> Task<> {
        try {
            co_await inner;
        } catch (const TaskCanceled&) {
            canceled = true;
        }
    };
    Task<> t = outer();
    scope.CancelAll();
    Frames(1);
    EXPECT_TRUE(canceled);
    EXPECT_TRUE(t.IsCompleted());
}

TEST_F(TaskTest, TasksCanWaitFramesAndSeconds) {
    auto body = []() -> Task<double> {
        co_await WaitForSeconds{0.25f};
        co_return Time::GetTime();
    };
    Task<double> t = body();
    // 14 frames reach 14/60 = 0.2333 s; the 15th reaches 0.25 s exactly.
    Frames(14);
    EXPECT_FALSE(t.IsCompleted());
    Frames(1);
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_NEAR(t.Result(), 0.25, 1e-9);
}

TEST_F(TaskTest, DroppedSourceFailsItsTask) {
    Task<int> t;
    {
        TaskCompletionSource<int> source;
        // The task is moved out to a variable that outlives its source. When the source is
        // destroyed without a result, the task fails at once, with no frame needed, instead of
        // waiting forever.
        t = source.GetTask();
    }
    EXPECT_TRUE(t.IsFaulted());
    EXPECT_THROW(t.Result(), TaskCanceled);
}

} // namespace
