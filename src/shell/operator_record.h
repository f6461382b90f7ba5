#pragma once
// One operator of the store file: a 48-byte record of three enciphered
// blocks (name, password, rights). Names and passwords are single-byte text
// in the installation's code page, at most 15 bytes, padded with spaces and
// ended by a zero byte, so a trailing space cannot be told from padding.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/record_cipher.h"
#include "shell/rights_block.h"

// A 16-byte block that is overwritten when it goes (it may hold a password).
struct SecretBlock {
    static constexpr std::size_t kSize = 16;
    std::array<std::uint8_t, kSize> bytes{};

    SecretBlock() = default;
    SecretBlock(const SecretBlock&) = default;
    SecretBlock& operator=(const SecretBlock&) = default;
    ~SecretBlock();
    bool operator==(const SecretBlock&) const = default;
};

// The block form of a name or password: the first 15 bytes of its encoded
// form over 15 spaces, then a zero byte. lossless (when given) tells whether
// the code page holds every character; where it does not, two different
// texts could give one block.
SecretBlock MakeTextBlock(std::string_view utf8, int code_page, bool* lossless = nullptr);
// A deciphered name or password block ends with a zero byte; anything else
// is damage (or another installation's key).
bool IsWellFormedTextBlock(const SecretBlock& block);

struct OperatorRecord {
    static constexpr std::size_t kSize = 48;
    static constexpr std::size_t kOlderSize = 33;

    SecretBlock name;
    SecretBlock password;
    RightsBlock rights;

    bool IsWellFormed() const { return IsWellFormedTextBlock(name) && IsWellFormedTextBlock(password); }
};

std::string EncipherOperatorRecord(const OperatorRecord& record, const StoreKey& key);
// bytes holds at least kSize bytes.
OperatorRecord DecipherOperatorRecord(std::string_view bytes, const StoreKey& key);
// Name and password of an older 33-byte record (its level byte is plain).
OperatorRecord DecipherOlderRecord(std::string_view bytes, const StoreKey& key);
