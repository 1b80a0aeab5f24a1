/*
 * Checks a holder that gives each thread slot its own table, built from the settings last
 * published. Publish only replaces the settings; the table is built when a slot asks for it
 * through ForThread, and the slot keeps it until newer settings arrive. The fixture's builder
 * counts its runs and notes the value it read, which tells a reused table from a rebuilt one and
 * shows which settings it came from.
 */
#include "src/plugins/kxstd/kxThreadSlots.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace
{
struct Settings
{
    int value;
};

struct Table
{
    // Stays -1 until a builder has run, a value that no test publishes.
    int builtFrom = -1;
};

class kxThreadSlotsTest : public ::testing::Test
{
protected:
    kxThreadSlots<Settings, Table>::View Get(int slot)
    {
        return slots.ForThread(slot,
                               [this](Settings const& s, Table& t)
                               {
                                   ++builds;
                                   t.builtFrom = s.value;
                               });
    }

    void Publish(int value) { slots.Publish(std::make_shared<Settings const>(Settings{value})); }

    kxThreadSlots<Settings, Table> slots;
    int builds = 0;
};

TEST_F(kxThreadSlotsTest, NothingIsBuiltBeforeSettingsArePublished)
{
    auto const view = Get(0);
    EXPECT_EQ(view.settings, nullptr);
    EXPECT_EQ(view.table, nullptr);
    EXPECT_EQ(builds, 0);
}

TEST_F(kxThreadSlotsTest, EachSlotBuildsOnceAndOnlyWhenUsed)
{
    Publish(1);
    EXPECT_FALSE(slots.HoldsCurrent(3));
    auto const first = Get(3);
    auto const again = Get(3);
    ASSERT_NE(first.table, nullptr);
    EXPECT_EQ(first.table, again.table);
    EXPECT_EQ(first.table->builtFrom, 1);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(slots.HoldsCurrent(3));
    EXPECT_FALSE(slots.HoldsCurrent(4));
    EXPECT_FALSE(slots.HoldsCurrent(int(vxMaxThreads()) - 1));
}

// A thread still working from the old settings keeps them alive until it takes up the new ones.
TEST_F(kxThreadSlotsTest, AChangeMakesEverySlotRebuildFromTheNewSettings)
{
    Publish(1);
    auto const old = Get(0);
    Get(255);
    Publish(2);
    EXPECT_FALSE(slots.HoldsCurrent(0));
    EXPECT_FALSE(slots.HoldsCurrent(255));
    EXPECT_EQ(old.settings->value, 1);
    EXPECT_EQ(slots.Current()->value, 2);
    auto const fresh = Get(0);
    EXPECT_EQ(fresh.settings->value, 2);
    EXPECT_EQ(fresh.table->builtFrom, 2);
    // Slots 0 and 255 each built once from value 1, and slot 0 once more from value 2. Slot 255
    // has not asked again, so it adds no fourth build.
    EXPECT_EQ(builds, 3);
    EXPECT_FALSE(slots.HoldsCurrent(255));
}

TEST_F(kxThreadSlotsTest, ABuildThatThrowsLeavesTheSlotEmpty)
{
    Publish(1);
    EXPECT_THROW(slots.ForThread(2, [](Settings const&, Table&) { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_FALSE(slots.HoldsCurrent(2));
    // The failed build must not count as done: the next request runs its own builder and gets a
    // complete table.
    EXPECT_EQ(Get(2).table->builtFrom, 1);
}
} // namespace
