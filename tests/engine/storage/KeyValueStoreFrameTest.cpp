// The store's own part in the frame loop: an open store saves itself once the frame's work is done (so what
// the frame's destruction and scene load wrote is in that frame's save), at most once a second, and everything
// at quit; a store that is not open is no part of the frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using Engine::KeyValueStore;
using Engine::Runtime;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Writes a key when destroyed, as a screen's OnDestroy writing its state on a scene change does.
struct WritesOnDestroy : Engine::Component {
    KeyValueStore* store = nullptr;
    void OnDestroy() override { store->SetInt("k", 1); }
};

class KeyValueStoreFrameTest : public TestSupport::EngineFixture {
protected:
    std::string File() const { return (dir.path() / "prefs.sqlite3").string(); }
    // What a second connection sees: only what was committed.
    int Committed(const char* key) const {
        KeyValueStore reader;
        if (!reader.Open(File())) return -2;
        return reader.GetInt(key, -1);
    }

    TestSupport::TempDir dir{"tossway-kv-frame"};
};

TEST_F(KeyValueStoreFrameTest, SavesWhenDueAfterTheFramesDestructionAndEverythingAtQuit) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(File()));
    Engine::GameObject* screen = Engine::GameObject::Create("Screen");
    screen->AddComponent<WritesOnDestroy>()->store = &store;
    Frames(1);
    Engine::GameObject::Destroy(screen);

    Runtime::Frame(kFrame); // the destruction at this frame's end writes the key; the same frame saves it
    EXPECT_EQ(Committed("k"), 1);

    store.SetInt("k", 2);
    Frames(30); // half a second after the last save: not due
    EXPECT_EQ(Committed("k"), 1);
    Frames(32);
    EXPECT_EQ(Committed("k"), 2);

    store.SetInt("k", 3);
    Runtime::Frame(kFrame);
    EXPECT_EQ(Committed("k"), 2);
    Runtime::Quit();
    EXPECT_EQ(Committed("k"), 3);
    EXPECT_FALSE(store.HasUnsavedChanges());
}

TEST_F(KeyValueStoreFrameTest, OnlyAnOpenStoreIsPartOfTheFrame) {
    Engine::LogCapture log; // the failed open below reports on the error log
    const std::size_t before = Runtime::SystemCount();
    {
        KeyValueStore store;
        store.SetInt("k", 1); // memory only
        EXPECT_EQ(Runtime::SystemCount(), before);
        std::filesystem::create_directories(dir.path() / "taken");
        EXPECT_FALSE(store.Open((dir.path() / "taken").string())); // a folder where the file should be
        EXPECT_EQ(Runtime::SystemCount(), before);

        ASSERT_TRUE(store.Open(File()));
        EXPECT_EQ(Runtime::SystemCount(), before + 1);
        store.Close();
        EXPECT_EQ(Runtime::SystemCount(), before);

        ASSERT_TRUE(store.Open(File()));
    } // destroyed while open
    EXPECT_EQ(Runtime::SystemCount(), before);
    Frames(2); // nothing left behind for the frame to call
    Runtime::Quit();
}

} // namespace
