/*
 * Checks a table that hands out numeric ids for shared resources. The table holds one reference
 * and each lookup another, so closing an id ends lookups at once while the object lives until its
 * last user lets go. Ids count up from 1 and do not return after a close, even with several
 * threads adding and closing together.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include <vessa/resource_table.h>

namespace vessa {
namespace {

// Counts its live instances in the caller's integer, which must outlive them all.
struct Counted final : Resource {
    explicit Counted(int& alive) : m_alive(alive) { ++m_alive; }
    ~Counted() override { --m_alive; }
    int& m_alive;
};
struct Other final : Resource {};

TEST(ResourceTable, AddsGetsAndClosesByIdAndFreesOnlyWhenTheLastUserLetsGo) {
    ResourceTable table;
    int alive = 0;
    auto id = table.add(std::make_shared<Counted>(alive));
    ASSERT_TRUE(id.ok());
    EXPECT_EQ(*id, 1u);
    auto in_use = table.get_as<Counted>(*id);
    ASSERT_NE(in_use, nullptr);
    EXPECT_EQ(table.get_as<Other>(*id), nullptr) << "a resource of another kind is not handed out";

    EXPECT_TRUE(table.close(*id));
    EXPECT_EQ(table.get(*id), nullptr);
    EXPECT_FALSE(table.close(*id));
    EXPECT_EQ(alive, 1) << "a command still using the resource keeps it";
    in_use.reset();
    EXPECT_EQ(alive, 0);

    EXPECT_FALSE(table.close(999));
    EXPECT_FALSE(table.add(nullptr).ok());
}

TEST(ResourceTable, IdsAreNeverReusedEvenFromManyThreadsAtOnce) {
    ResourceTable table;
    constexpr int threads = 8;
    constexpr int per_thread = 500;
    std::vector<std::vector<ResourceId>> ids(threads);
    std::vector<std::thread> workers;
    workers.reserve(threads);
    // Each worker appends only to its own list, and the outer vector is already at full size, so
    // the table is the one object that needs locking.
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < per_thread; ++i) {
                auto id = table.add(std::make_shared<Other>());
                ASSERT_TRUE(id.ok());
                ids[t].push_back(*id);
                if (i % 2 == 0)
                    EXPECT_TRUE(table.close(*id)); // closed ids must not come back
            }
        });
    for (auto& worker : workers)
        worker.join();
    std::set<ResourceId> seen;
    for (const auto& list : ids)
        seen.insert(list.begin(), list.end());
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(threads * per_thread));
    EXPECT_EQ(*seen.begin(), 1u);
    // With 4000 distinct ids, a smallest of 1 and a largest of 4000 leave no gaps.
    EXPECT_EQ(*seen.rbegin(), static_cast<ResourceId>(threads * per_thread));
}

} // namespace
} // namespace vessa
