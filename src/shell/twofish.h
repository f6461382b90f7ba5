#pragma once
// The Twofish block cipher (128-bit blocks; 128, 192 or 256-bit keys), used
// block by block to encipher the operator store's records. The key schedule
// holds the 40 round subkeys and the four key-dependent S-boxes already
// combined with the MDS matrix; it is wiped when the object goes.

#include <array>
#include <cstddef>
#include <cstdint>

class CTwofish {
public:
    static constexpr std::size_t kBlockSize = 16;
    static constexpr std::size_t kMaxKeyLength = 32;

    CTwofish() = default;
    ~CTwofish();
    CTwofish(const CTwofish&) = delete;
    CTwofish& operator=(const CTwofish&) = delete;

    // Builds the key schedule. A length above 32 counts as 32; the key is
    // padded with zero bytes to 16, 24 or 32 bytes, which selects the
    // variant of the key schedule.
    void SetCipherKey(std::size_t key_length, const std::uint8_t* key);
    // One block with the current key schedule; in and out may be the same.
    void EncipherBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void DecipherBlock(const std::uint8_t* in, std::uint8_t* out) const;
    // Overwrites the whole key schedule with zeros.
    void WipeCipherKey();
    // True when every subkey and S-box entry is zero (after a wipe).
    bool IsKeyScheduleClear() const;

private:
    std::uint32_t G(std::uint32_t x) const;

    std::array<std::uint32_t, 40> m_subkeys{};
    std::array<std::array<std::uint32_t, 256>, 4> m_sbox{};
};
