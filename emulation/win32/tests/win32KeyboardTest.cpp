/*
 * Checks that VkKeyScanA gives the key code in the low byte and the shift state in the high byte,
 * with -1 for a character no key makes.
 */
#include "emulation/win32/tests/win32TestSupport.h"

namespace
{

TEST(KeyboardTest, CharactersScanToTheirKeyAndShiftState)
{
    struct Case
    {
        char character;
        SHORT scan;
    };
    // '%' is Shift (1) with the 5 key, so 0x100 | '5'; '\x03' is Ctrl (2) with C, so 0x200 | 'C'.
    Case const cases[] = {
        {'5', '5'},         {'a', 'A'},      {'A', 0x100 | 'A'}, {'%', 0x100 | '5'}, {'-', VK_OEM_MINUS},
        {'*', 0x100 | '8'}, {' ', VK_SPACE}, {'\b', VK_BACK},    {'\r', VK_RETURN},  {'\x03', 0x200 | 'C'},
        {'\x80', -1},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(VkKeyScanA(c.character), c.scan) << int(static_cast<unsigned char>(c.character));
    }
}

} // namespace
