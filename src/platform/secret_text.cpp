#include "platform/secret_text.h"

#include <string.h>

#include <algorithm>

void WipeBytes(void* data, std::size_t size) {
    if (data && size) explicit_bzero(data, size);
}

void WipeString(std::string& text) {
    // Growing to the capacity overwrites what a short string kept inline.
    text.resize(text.capacity());
    WipeBytes(text.data(), text.size());
    text.clear();
}

SecretText::SecretText(std::string_view text) {
    // Room beyond the inline buffer, so that moving hands over the heap buffer.
    m_text.reserve(std::max<std::size_t>(text.size(), 32));
    m_text.assign(text);
}

SecretText::~SecretText() { Wipe(); }

SecretText::SecretText(SecretText&& other) noexcept : m_text(std::move(other.m_text)) { other.Wipe(); }

SecretText& SecretText::operator=(SecretText&& other) noexcept {
    if (this != &other) {
        Wipe();
        m_text = std::move(other.m_text);
        other.Wipe();
    }
    return *this;
}
