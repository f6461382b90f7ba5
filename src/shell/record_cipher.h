#pragma once
// Enciphering of the operator store's records: each 16-byte block by itself
// under the store key. The key schedule is built for one record and wiped
// right after it, so it never outlives the record's work.

#include <array>
#include <cstddef>
#include <cstdint>

using StoreKey = std::array<std::uint8_t, 32>;

// in and out hold block_count blocks of 16 bytes; they may be the same.
void EncipherBlocks(const StoreKey& key, const std::uint8_t* in, std::uint8_t* out, std::size_t block_count);
void DecipherBlocks(const StoreKey& key, const std::uint8_t* in, std::uint8_t* out, std::size_t block_count);

// A key of zeros is what the store holds when the installation key could not
// be had; nothing may be enciphered under it.
bool IsUsableStoreKey(const StoreKey& key);
