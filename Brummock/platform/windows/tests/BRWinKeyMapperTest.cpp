#include "Brummock/platform/windows/BRWinKeyMapperImp.h"

#include "emulation/win32_test.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace
{

using namespace Brumm::details;

std::map<unsigned long, Brumm::BRKeyCode> Table()
{
    std::map<unsigned long, Brumm::BRKeyCode> table;
    BRWinKeyMapperImp().Populate(table);
    return table;
}

TEST(BRWinKeyMapper, VirtualKeysMapToFrameworkCodes)
{
    auto const table = Table();
    struct Case
    {
        unsigned long key;
        Brumm::BRKeyCode code;
    };
    for (Case const c : {Case{VK_UP, 0xFFFF}, Case{VK_NUMPAD9, 0x10023}, Case{'A', 0x10024},
                         Case{'Z', 0x1003D}, Case{'0', 0x10047}, Case{'1', 0x1003E}, Case{'9', 0x10046},
                         Case{VK_NUMPAD0, 0x1001A}, Case{VK_F1, 0x10049}, Case{VK_F16, 0x10058},
                         Case{VK_RETURN, 0x10004}, Case{0xC0, 0x10048}, Case{VK_CLEAR, 0x10015}})
    {
        auto const found = table.find(c.key);
        ASSERT_NE(found, table.end()) << std::hex << c.key;
        EXPECT_EQ(found->second, c.code) << std::hex << c.key;
    }
    for (auto const& entry : table)
        EXPECT_NE(entry.second, 0x10005u);
    EXPECT_EQ(table.count(0x80), 0u);
    EXPECT_EQ(table.count(VK_SHIFT), 0u);
}

TEST(BRWinKeyMapper, PopulatingKeepsEntriesThatAreThere)
{
    std::map<unsigned long, Brumm::BRKeyCode> table{{VK_RETURN, 42}};
    BRWinKeyMapperImp().Populate(table);
    EXPECT_EQ(table[VK_RETURN], 42u);
}

TEST(BRWinKeyMapper, KeysAreNamedByTheTableOrByTheKeyboard)
{
    emuResetHooks();
    BRWinKeyMapperImp mapper;
    std::map<unsigned long, Brumm::BRKeyCode> table;
    mapper.Populate(table);
    EXPECT_EQ(mapper.GetStringForKey(VK_RETURN), "enter");
    EXPECT_EQ(mapper.GetStringForKey(VK_F12), "F12");
    EXPECT_EQ(mapper.GetStringForKey(VK_NUMLOCK), "Num Pad clear");
    EXPECT_EQ(mapper.GetStringForKey('Q'), "q");
    EXPECT_EQ(mapper.GetStringForKey(VK_SHIFT), "");
    emuSetDeadKey(VK_OEM_7, '^');
    EXPECT_EQ(mapper.GetStringForKey(VK_OEM_7), "^");
    emuResetHooks();
}

TEST(BRWinMetrics, ClassicLookWithCommonControlsSix)
{
    std::map<Brumm::metric::BRMetricKey, long> metrics;
    BRWinMetricsImp().Populate(metrics);
    EXPECT_EQ(metrics.count(-9969), 0u);
    EXPECT_EQ(metrics.at(-10000), 10);
    EXPECT_EQ(metrics.at(-9963), -1);
    EXPECT_EQ(metrics.at(-9938), 9);
    EXPECT_EQ(metrics.at(-9970), 0);
    EXPECT_EQ(metrics.at(-9972), GetSystemMetrics(SM_CXFRAME) + 2);
    EXPECT_EQ(metrics.at(-9974), GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(metrics.at(-9949), 2);
    EXPECT_EQ(metrics.at(-9946), 2);
    EXPECT_EQ(metrics.size(), 44u);
}

} // namespace
