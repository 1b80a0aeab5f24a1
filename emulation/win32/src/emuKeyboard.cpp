/*
 * Translates between virtual keys, scan codes and characters for one fixed keyboard layout. The
 * calls search a constant table from front to back, so the first matching entry wins. A small map
 * of dead keys, filled by tests, is asked before the table when a key is turned into a character.
 * That map is shared and read under the user lock, while the table never changes and needs none.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"
#include "emulation/win32_test.h"

#include <cctype>
#include <cstring>
#include <map>

// A United States keyboard layout: virtual keys, scan codes and characters.

namespace
{

// A `plain` of 0 marks a key that gives no character, such as Shift or F1; the lookups test for
// it.
struct KeyInfo
{
    UINT vk;
    UINT scan;
    char plain;
    char shifted;
};

// Order matters, because some scan codes and characters occur twice. Scan code 71 belongs to
// VK_HOME and VK_NUMPAD7, and a search by scan code must meet VK_HOME first. In the same way 42
// gives VK_SHIFT rather than VK_LSHIFT, and '/' gives VK_OEM_2 rather than VK_DIVIDE. Add keypad
// and left/right variants at the end.
KeyInfo const keys[] = {
    {VK_ESCAPE, 1, 0x1B, 0x1B},
    {'1', 2, '1', '!'},
    {'2', 3, '2', '@'},
    {'3', 4, '3', '#'},
    {'4', 5, '4', '$'},
    {'5', 6, '5', '%'},
    {'6', 7, '6', '^'},
    {'7', 8, '7', '&'},
    {'8', 9, '8', '*'},
    {'9', 10, '9', '('},
    {'0', 11, '0', ')'},
    {VK_OEM_MINUS, 12, '-', '_'},
    {VK_OEM_PLUS, 13, '=', '+'},
    {VK_BACK, 14, 0x08, 0x08},
    {VK_TAB, 15, 0x09, 0x09},
    {'Q', 16, 'q', 'Q'},
    {'W', 17, 'w', 'W'},
    {'E', 18, 'e', 'E'},
    {'R', 19, 'r', 'R'},
    {'T', 20, 't', 'T'},
    {'Y', 21, 'y', 'Y'},
    {'U', 22, 'u', 'U'},
    {'I', 23, 'i', 'I'},
    {'O', 24, 'o', 'O'},
    {'P', 25, 'p', 'P'},
    {VK_OEM_4, 26, '[', '{'},
    {VK_OEM_6, 27, ']', '}'},
    {VK_RETURN, 28, 0x0D, 0x0D},
    {VK_CONTROL, 29, 0, 0},
    {'A', 30, 'a', 'A'},
    {'S', 31, 's', 'S'},
    {'D', 32, 'd', 'D'},
    {'F', 33, 'f', 'F'},
    {'G', 34, 'g', 'G'},
    {'H', 35, 'h', 'H'},
    {'J', 36, 'j', 'J'},
    {'K', 37, 'k', 'K'},
    {'L', 38, 'l', 'L'},
    {VK_OEM_1, 39, ';', ':'},
    {VK_OEM_7, 40, '\'', '"'},
    {VK_OEM_3, 41, '`', '~'},
    {VK_SHIFT, 42, 0, 0},
    {VK_OEM_5, 43, '\\', '|'},
    {'Z', 44, 'z', 'Z'},
    {'X', 45, 'x', 'X'},
    {'C', 46, 'c', 'C'},
    {'V', 47, 'v', 'V'},
    {'B', 48, 'b', 'B'},
    {'N', 49, 'n', 'N'},
    {'M', 50, 'm', 'M'},
    {VK_OEM_COMMA, 51, ',', '<'},
    {VK_OEM_PERIOD, 52, '.', '>'},
    {VK_OEM_2, 53, '/', '?'},
    {VK_RSHIFT, 54, 0, 0},
    {VK_MULTIPLY, 55, '*', '*'},
    {VK_MENU, 56, 0, 0},
    {VK_SPACE, 57, ' ', ' '},
    {VK_CAPITAL, 58, 0, 0},
    {VK_F1, 59, 0, 0},
    {VK_F2, 60, 0, 0},
    {VK_F3, 61, 0, 0},
    {VK_F4, 62, 0, 0},
    {VK_F5, 63, 0, 0},
    {VK_F6, 64, 0, 0},
    {VK_F7, 65, 0, 0},
    {VK_F8, 66, 0, 0},
    {VK_F9, 67, 0, 0},
    {VK_F10, 68, 0, 0},
    {VK_NUMLOCK, 69, 0, 0},
    {VK_SCROLL, 70, 0, 0},
    {VK_HOME, 71, 0, 0},
    {VK_UP, 72, 0, 0},
    {VK_PRIOR, 73, 0, 0},
    {VK_SUBTRACT, 74, '-', '-'},
    {VK_LEFT, 75, 0, 0},
    {VK_CLEAR, 76, 0, 0},
    {VK_RIGHT, 77, 0, 0},
    {VK_ADD, 78, '+', '+'},
    {VK_END, 79, 0, 0},
    {VK_DOWN, 80, 0, 0},
    {VK_NEXT, 81, 0, 0},
    {VK_INSERT, 82, 0, 0},
    {VK_DELETE, 83, 0, 0},
    {VK_F11, 87, 0, 0},
    {VK_F12, 88, 0, 0},
    {VK_NUMPAD7, 71, '7', '7'},
    {VK_NUMPAD8, 72, '8', '8'},
    {VK_NUMPAD9, 73, '9', '9'},
    {VK_NUMPAD4, 75, '4', '4'},
    {VK_NUMPAD5, 76, '5', '5'},
    {VK_NUMPAD6, 77, '6', '6'},
    {VK_NUMPAD1, 79, '1', '1'},
    {VK_NUMPAD2, 80, '2', '2'},
    {VK_NUMPAD3, 81, '3', '3'},
    {VK_NUMPAD0, 82, '0', '0'},
    {VK_DECIMAL, 83, '.', '.'},
    {VK_DIVIDE, 53, '/', '/'},
    {VK_LSHIFT, 42, 0, 0},
    {VK_LCONTROL, 29, 0, 0},
    {VK_RCONTROL, 29, 0, 0},
    {VK_LMENU, 56, 0, 0},
    {VK_RMENU, 56, 0, 0},
};

// Gives null for a key outside the table, so callers test the result before they read it.
KeyInfo const* Find(UINT vk)
{
    for (KeyInfo const& key : keys)
    {
        if (key.vk == vk)
        {
            return &key;
        }
    }
    return nullptr;
}

// Guarded by the user lock: keys a test made dead, with the accent each leaves.
std::map<UINT, char> deadKeys;

} // namespace

// Takes no lock itself, so the caller must hold the user lock that guards the map.
void emu::ResetDeadKeys()
{
    deadKeys.clear();
}

// Tells apart keys that share a scan code in the table: VK_DIVIDE and VK_OEM_2 are both 53, but
// only VK_DIVIDE is extended.
bool emu::IsExtendedKey(UINT vk)
{
    switch (vk)
    {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_DIVIDE:
    case VK_NUMLOCK:
    case VK_RCONTROL:
    case VK_RMENU:
        return true;
    default:
        return false;
    }
}

// Gives 0 for an unknown key, scan code or map type.
UINT WINAPI MapVirtualKeyA(UINT uCode, UINT uMapType)
{
    switch (uMapType)
    {
    case MAPVK_VK_TO_VSC:
    {
        KeyInfo const* key = Find(uCode);
        return key ? key->scan : 0;
    }
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX:
        for (KeyInfo const& key : keys)
        {
            if (key.scan == uCode)
            {
                return key.vk;
            }
        }
        return 0;
    case MAPVK_VK_TO_CHAR:
    {
        {
            // The lock covers just the map lookup; the inner block ends before the table is
            // searched.
            emu::Guard guard(emu::UserLock());
            auto const dead = deadKeys.find(uCode);
            if (dead != deadKeys.end())
            {
                // The top bit marks a dead key. The BYTE cast stops a negative char from spreading
                // its sign into the upper bits: accent 0xB4 gives 0x800000B4.
                return 0x80000000u | BYTE(dead->second);
            }
        }
        KeyInfo const* key = Find(uCode);
        if (!key || !key->plain)
        {
            return 0;
        }
        // Letters map to their capitals.
        return UINT(std::toupper(static_cast<unsigned char>(key->plain)));
    }
    default:
        return 0;
    }
}

// Returns the number of characters written: 1, or 0 when the key gives none. A dead key returns -1
// with its accent stored.
int WINAPI ToAscii(UINT uVirtKey, UINT, const BYTE* lpKeyState, LPWORD lpChar, UINT)
{
    if (!lpChar)
    {
        return 0;
    }
    {
        emu::Guard guard(emu::UserLock());
        auto const dead = deadKeys.find(uVirtKey);
        // Tested before any modifier is read, so a dead key gives the same accent with Shift or
        // Ctrl held.
        if (dead != deadKeys.end())
        {
            *lpChar = BYTE(dead->second);
            return -1;
        }
    }
    KeyInfo const* key = Find(uVirtKey);
    if (!key || !key->plain)
    {
        return 0;
    }
    // Bit 0x80 of a key's state means it is down. A null state array counts as no key held.
    auto down = [lpKeyState](UINT vk) { return lpKeyState && (lpKeyState[vk] & 0x80); };
    bool const shift = down(VK_SHIFT) || down(VK_LSHIFT) || down(VK_RSHIFT);
    bool const control = down(VK_CONTROL) || down(VK_LCONTROL) || down(VK_RCONTROL);
    bool const alt = down(VK_MENU) || down(VK_LMENU) || down(VK_RMENU);
    // Caps Lock counts by its toggle bit, 0x01, not by being held down.
    bool const caps = lpKeyState && (lpKeyState[VK_CAPITAL] & 0x01);
    bool const letter = uVirtKey >= 'A' && uVirtKey <= 'Z';
    // Ctrl with Alt acts as AltGr, which has no characters in this layout. Alt alone does not
    // change the character.
    if (control && alt)
    {
        return 0;
    }
    if (control)
    {
        // Ctrl with a letter gives the control codes 1 to 26, so Ctrl+C is 'C' - 'A' + 1 = 3,
        // whatever Shift and Caps Lock say.
        if (letter)
        {
            *lpChar = WORD(uVirtKey - 'A' + 1);
            return 1;
        }
        // Besides letters, just these keys have a character with Ctrl; Ctrl+1, for one, gives 0.
        switch (uVirtKey)
        {
        case VK_OEM_4:
            *lpChar = 0x1B;
            return 1;
        case VK_OEM_5:
            *lpChar = 0x1C;
            return 1;
        case VK_OEM_6:
            *lpChar = 0x1D;
            return 1;
        case VK_BACK:
            *lpChar = 0x7F;
            return 1;
        case VK_RETURN:
            *lpChar = 0x0A;
            return 1;
        case VK_SPACE:
        case VK_ESCAPE:
            *lpChar = WORD(key->plain);
            return 1;
        default:
            return 0;
        }
    }
    // Caps Lock reverses Shift for letters only. With Caps Lock on, A gives 'A' and Shift+A gives
    // 'a', but the 1 key still gives '1'.
    bool const upper = letter ? (shift != caps) : shift;
    *lpChar = WORD(static_cast<unsigned char>(upper ? key->shifted : key->plain));
    return 1;
}

// The low byte of the result is the virtual key and the high byte the modifiers: 1 for Shift, 2
// for Ctrl. A character no key makes gives -1.
SHORT WINAPI VkKeyScanA(CHAR ch)
{
    auto const c = static_cast<unsigned char>(ch);
    // Control codes become Ctrl with a letter: 3 gives 0x243, Ctrl+C. Backspace, tab and return
    // are left out because they have keys of their own in the table.
    if (c >= 1 && c <= 26 && c != 0x08 && c != 0x09 && c != 0x0D)
    {
        return SHORT(0x200 | ('A' + c - 1));
    }
    // The main block first: a digit is the top-row key, not the keypad's.
    for (KeyInfo const& key : keys)
    {
        // The test for 0 keeps character 0 from matching Shift, F1 and the other keys without a
        // character. The plain character is tried first, so a key with the same character in both
        // states needs no Shift.
        if (key.plain && static_cast<unsigned char>(key.plain) == c)
        {
            return SHORT(key.vk);
        }
        // For example '!' gives 0x131, Shift with the 1 key. '*' gives 0x138, since the 8 key
        // comes before VK_MULTIPLY.
        if (key.shifted && static_cast<unsigned char>(key.shifted) == c)
        {
            return SHORT(0x100 | key.vk);
        }
    }
    return -1;
}

// An accent of 0 makes the key ordinary again; a second accent for the same key replaces the
// first.
void emuSetDeadKey(UINT virtualKey, char accent)
{
    emu::Guard guard(emu::UserLock());
    if (accent)
    {
        deadKeys[virtualKey] = accent;
    }
    else
    {
        deadKeys.erase(virtualKey);
    }
}
