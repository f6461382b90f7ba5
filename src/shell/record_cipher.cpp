/*
 * Runs a record through Twofish block by block, with a cipher object set up afresh in each call.
 * Neither direction tests the key, so IsUsableStoreKey is a separate step for the caller.
 */
#include "shell/record_cipher.h"

#include <algorithm>

#include "shell/twofish.h"

void EncipherBlocks(const StoreKey& key, const std::uint8_t* in, std::uint8_t* out, std::size_t block_count) {
    CTwofish cipher;  // wiped when it goes
    cipher.SetCipherKey(key.size(), key.data());
    // Block 2 covers bytes 32 to 47 on both sides. An output shifted one block ahead of the input
    // would overwrite blocks not yet read.
    for (std::size_t i = 0; i < block_count; ++i)
        cipher.EncipherBlock(in + i * CTwofish::kBlockSize, out + i * CTwofish::kBlockSize);
}

void DecipherBlocks(const StoreKey& key, const std::uint8_t* in, std::uint8_t* out, std::size_t block_count) {
    CTwofish cipher;
    cipher.SetCipherKey(key.size(), key.data());
    for (std::size_t i = 0; i < block_count; ++i)
        cipher.DecipherBlock(in + i * CTwofish::kBlockSize, out + i * CTwofish::kBlockSize);
}

bool IsUsableStoreKey(const StoreKey& key) {
    return std::any_of(key.begin(), key.end(), [](std::uint8_t byte) { return byte != 0; });
}
