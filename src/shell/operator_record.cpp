/*
 * Turns operator names, passwords and rights into the enciphered bytes of the store and back. Text
 * passes through MakeTextBlock before it goes into a record. After deciphering, the caller has to
 * ask IsWellFormed, since the decipher functions return whatever the key yields. Their local plain
 * buffers are wiped before they return.
 */
#include "shell/operator_record.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/secret_text.h"

SecretBlock::~SecretBlock() { WipeBytes(bytes.data(), bytes.size()); }

SecretBlock MakeTextBlock(std::string_view utf8, int code_page, bool* lossless) {
    std::string encoded = platform::encodeCodePage(utf8, code_page, lossless);
    SecretBlock block;
    block.bytes.fill(' ');
    // At most 15 bytes are copied, to keep the last one for the zero: "anna" becomes four letters,
    // eleven spaces and a zero. A longer text is cut here, which lossless does not report.
    std::size_t length = std::min<std::size_t>(encoded.size(), SecretBlock::kSize - 1);
    std::memcpy(block.bytes.data(), encoded.data(), length);
    block.bytes[SecretBlock::kSize - 1] = 0;
    WipeString(encoded);
    return block;
}

bool IsWellFormedTextBlock(const SecretBlock& block) { return block.bytes[SecretBlock::kSize - 1] == 0; }

std::string EncipherOperatorRecord(const OperatorRecord& record, const StoreKey& key) {
    std::array<std::uint8_t, OperatorRecord::kSize> plain{};
    std::memcpy(plain.data(), record.name.bytes.data(), 16);
    std::memcpy(plain.data() + 16, record.password.bytes.data(), 16);
    std::memcpy(plain.data() + 32, record.rights.bytes.data(), 16);
    EncipherBlocks(key, plain.data(), plain.data(), 3);
    // The enciphered bytes may include zeros, so the string is built from its length of 48, not up
    // to a terminator.
    std::string out(reinterpret_cast<const char*>(plain.data()), plain.size());
    WipeBytes(plain.data(), plain.size());
    return out;
}

OperatorRecord DecipherOperatorRecord(std::string_view bytes, const StoreKey& key) {
    std::array<std::uint8_t, OperatorRecord::kSize> plain{};
    std::memcpy(plain.data(), bytes.data(), plain.size());
    DecipherBlocks(key, plain.data(), plain.data(), 3);
    OperatorRecord record;
    std::memcpy(record.name.bytes.data(), plain.data(), 16);
    std::memcpy(record.password.bytes.data(), plain.data() + 16, 16);
    std::memcpy(record.rights.bytes.data(), plain.data() + 32, 16);
    WipeBytes(plain.data(), plain.size());
    return record;
}

// Reads the first 32 bytes, which must be there. The level byte after them is left to the caller,
// and rights keep their default.
OperatorRecord DecipherOlderRecord(std::string_view bytes, const StoreKey& key) {
    std::array<std::uint8_t, 32> plain{};
    std::memcpy(plain.data(), bytes.data(), plain.size());
    DecipherBlocks(key, plain.data(), plain.data(), 2);
    OperatorRecord record;
    std::memcpy(record.name.bytes.data(), plain.data(), 16);
    std::memcpy(record.password.bytes.data(), plain.data() + 16, 16);
    WipeBytes(plain.data(), plain.size());
    return record;
}
