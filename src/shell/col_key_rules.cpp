/*
 * Works out, for each kind of control, which key codes are posted to its owner and whether the
 * control still sees the key; nothing is kept between calls.
 */
#include "shell/col_key_rules.h"

KeyForwarding ColEditKey(int key, bool has_owner) {
    KeyForwarding result;
    result.passedKey = key;
    if (!has_owner) return result;
    if (key == vk::Up || key == vk::Down) {
        result.posted = {vk::Escape, key};
        result.consumed = true;
    } else if (key < vk::Digit0) {
        // Tab (0x09) and Delete (0x2E) lie below 0x30 and are posted; digits and letters are not.
        result.posted = {key};
    }
    return result;
}

KeyForwarding ColComboKey(int key, bool list_open, bool has_owner) {
    KeyForwarding result;
    const bool closed_arrow = !list_open && key >= vk::Left && key <= vk::Down;
    result.passedKey = closed_arrow ? vk::Escape : key;
    // The translated code is tested: a closed-list arrow is now Escape (0x1B) and passes, an
    // open-list arrow (0x25 to 0x28) does not.
    if (result.passedKey < vk::Space && has_owner) {
        result.posted = {result.passedKey};
        result.consumed = true;
    } else if (closed_arrow) {
        // Without an owner the arrow is simply dropped: an Esc handed on
        // would cancel the window the list sits in.
        result.consumed = true;
    }
    return result;
}

KeyForwarding ColStaticKey(int key, bool has_owner) {
    KeyForwarding result;
    result.passedKey = key;
    if (has_owner && key < vk::Space) result.posted = {key};
    return result;
}
