#pragma once
// Passwords typed by an operator: kept only as long as they are needed and
// overwritten when they go, so that no copy lingers in freed memory.

#include <cstddef>
#include <string>
#include <string_view>

// Overwrites memory in a way the compiler may not leave out.
void WipeBytes(void* data, std::size_t size);
// Overwrites the whole buffer of a string (beyond its length too) and empties it.
void WipeString(std::string& text);

class SecretText {
public:
    SecretText() = default;
    explicit SecretText(std::string_view text);
    ~SecretText();
    SecretText(SecretText&& other) noexcept;
    SecretText& operator=(SecretText&& other) noexcept;
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    std::string_view view() const { return m_text; }
    bool empty() const { return m_text.empty(); }
    void Wipe() { WipeString(m_text); }

private:
    std::string m_text;
};
