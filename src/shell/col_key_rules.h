#pragma once
// Which keys the coloured controls hand to their owner (an in-cell editor's
// grid view, the options page that holds a list): the owner gets the key's
// virtual-key code, posted, so it acts after the key has been dispatched.
// The owner gives the codes their meaning (Enter keeps an edit, Esc drops
// it); these rules only decide what is handed over and what the control
// still sees.

#include <vector>

namespace vk {
inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Menu = 0x12;  // Alt
inline constexpr int Pause = 0x13;
inline constexpr int Capital = 0x14;
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int Prior = 0x21;  // Page Up
inline constexpr int Next = 0x22;   // Page Down
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int Digit0 = 0x30;
inline constexpr int LetterA = 0x41;
}  // namespace vk

struct KeyForwarding {
    std::vector<int> posted;  // codes handed to the owner, in order
    bool consumed = false;    // the control never sees the key
    int passedKey = 0;        // the code the control sees when not consumed
};

// The edit box: Up and Down end the edit (Esc, then the arrow) and never
// move the caret; every code below '0' is also handed over and still typed.
KeyForwarding ColEditKey(int key, bool has_owner);
// The list box: with its list closed the arrows mean Esc (they do not change
// the choice); codes below Space go to the owner and stop there. With its
// list open the arrows move in the list.
KeyForwarding ColComboKey(int key, bool list_open, bool has_owner);
// The static and the button: codes below Space go to the owner as well.
KeyForwarding ColStaticKey(int key, bool has_owner);
