#include <gtest/gtest.h>

#include "server/store/PostgresSchema.h"
#include "server/store/SqliteSchema.h"
#include "server/util/Sha256.h"

namespace TosswayServerTest {
namespace {

using namespace TosswayServer;

// A migration already applied to a database on disk is never run again, so its text must stay exactly what it was
// when it shipped: a store opened on an old file runs only the migrations after the file's version, and a fresh
// store must end with the very schema the old ones have. The digests are those of the texts as they shipped.
TEST(MigrationTextTest, ShippedMigrationsKeepTheirText) {
    struct Shipped {
        const char* store;
        const std::vector<Migration>& migrations;
        std::vector<const char*> digests; // of migration 1, 2, ...
    };
    const Shipped stores[] = {
        {"sqlite",
         SqliteMigrations(),
         {"fe3a79c92208cc2eb72e2a8747bffea6aa48c5f26c3d81579a6c0bce34ae88d6",
          "8976523afa46f421a6e12ae57c720b1c484adbeda75dca8c416cffa3074c29a0",
          "35911ba9f3b17878481c09fbb4f8effed2c42ab900e6ffdbe12a39b7178c0651",
          "2dd0c834aa6ff5be6be8f10dde0724cb6ccaed87dc1a8cdb9171f6669b3feb53"}},
        {"postgres",
         PostgresMigrations(),
         {"2290d2d2878cc3aaab34f4d4387637af353e7b6eba5522361c28fbc3628a6879",
          "70fbd958bf46cf0cfbf57a9b390550ec17f158615c8644c3f7acf1981070a1d5",
          "311595728a72aabe85cc4670bb8a295a94a059634e668686c0c0f0f10878f417",
          "6518f60cec6f25458349325aca6e227585b1df0c3c3b88908af9831c4e6a1a52",
          "30080396b66aaafa263868edf04b1f0e593ae0212bde3a45dabd7053ace9d455",
          "2dd0c834aa6ff5be6be8f10dde0724cb6ccaed87dc1a8cdb9171f6669b3feb53",
          "d9704ad309b57308eaf10d4417cba02e4071ccdbb13f1a34bb0c1db9b072f6e6"}},
    };
    for (const auto& s : stores) {
        ASSERT_GE(s.migrations.size(), s.digests.size()) << s.store;
        for (std::size_t i = 0; i < s.migrations.size(); ++i) {
            EXPECT_EQ(s.migrations[i].version, int(i) + 1) << s.store;
            if (i < s.digests.size()) {
                EXPECT_EQ(Sha256::HexDigest(s.migrations[i].sql), s.digests[i]) << s.store << " migration " << i + 1;
            }
        }
    }
}

} // namespace
} // namespace TosswayServerTest
