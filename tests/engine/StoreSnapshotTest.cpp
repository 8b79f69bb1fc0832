// The store's one-text copy: what it gives back is the store exactly (types, deleted keys), and a copy that does
// not read changes nothing.
#include <gtest/gtest.h>

#include "engine/storage/KeyValueStore.h"
#include "engine/storage/StoreSnapshot.h"

namespace {

using Engine::KeyValueStore;
namespace StoreSnapshot = Engine::StoreSnapshot;

TEST(StoreSnapshotTest, ACopyGivesBackTheStoreAsItWasWhenTaken) {
    KeyValueStore kept;
    kept.SetInt("CommunicationErrorSaveKey", 1);
    kept.SetFloat("AutoThrowBoostSecond", 12.345678f);
    kept.SetString("UserGamePointSave", "1.20440002E001");
    kept.SetString("Text", "マグカップ \"1_3\",\n");
    const std::string copy = StoreSnapshot::Write(kept);

    KeyValueStore later; // what IndexedDB held: older values, and a key deleted before the copy was taken
    later.SetInt("CommunicationErrorSaveKey", 0);
    later.SetString("Gone", "x");
    std::string error;
    ASSERT_TRUE(StoreSnapshot::Apply(copy, later, error)) << error;
    EXPECT_EQ(later.GetInt("CommunicationErrorSaveKey", -1), 1);
    EXPECT_EQ(later.GetFloat("AutoThrowBoostSecond"), 12.345678f);
    EXPECT_EQ(later.GetString("UserGamePointSave"), "1.20440002E001");
    EXPECT_EQ(later.GetString("Text"), "マグカップ \"1_3\",\n");
    EXPECT_FALSE(later.HasKey("Gone"));
    EXPECT_EQ(later.Entries().size(), 4u);
}

TEST(StoreSnapshotTest, ACopyThatDoesNotReadChangesNothing) {
    for (const char* bad : {"", "{", R"({"entries": [["a", "i", 1], ["b", "x", 2]]})", R"({"entries": [["a", "i"]]})",
                            R"({"entries": [["a", "i", "one"]]})", R"({"other": []})"}) {
        KeyValueStore store;
        store.SetInt("a", 7);
        std::string error;
        EXPECT_FALSE(StoreSnapshot::Apply(bad, store, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_EQ(store.GetInt("a"), 7) << bad;
        EXPECT_EQ(store.Entries().size(), 1u) << bad;
    }
}

TEST(StoreSnapshotTest, AValueThatIsNotUtf8GivesNoCopy) {
    KeyValueStore store;
    store.SetString("bad", std::string("\xff\xfe", 2));
    EXPECT_EQ(StoreSnapshot::Write(store), "");
}

} // namespace
