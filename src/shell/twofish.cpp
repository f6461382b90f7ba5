/*
 * Implements a 16-round block cipher on 16-byte blocks, with the key-dependent work done once per
 * key. SetCipherKey turns the key into 40 subkeys and four tables of 256 words; EncipherBlock and
 * DecipherBlock only read them, so the key has to be set first. The fixed q tables are computed at
 * compile time, and HByte with MdsColumn serves both the subkeys (through H) and the key-dependent
 * tables. WipeCipherKey brings the schedule back to zeros, the state a new object starts in.
 */
#include "shell/twofish.h"

#include <string.h>

#include <algorithm>

namespace {

using Byte = std::uint8_t;
using Word = std::uint32_t;

// The 4-bit permutations from which q0 and q1 are built.
constexpr Byte kQ0Nibbles[4][16] = {{0x8, 0x1, 0x7, 0xD, 0x6, 0xF, 0x3, 0x2, 0x0, 0xB, 0x5, 0x9, 0xE, 0xC, 0xA, 0x4},
                                    {0xE, 0xC, 0xB, 0x8, 0x1, 0x2, 0x3, 0x5, 0xF, 0x4, 0xA, 0x6, 0x7, 0x0, 0x9, 0xD},
                                    {0xB, 0xA, 0x5, 0xE, 0x6, 0xD, 0x9, 0x0, 0xC, 0x8, 0xF, 0x3, 0x2, 0x4, 0x7, 0x1},
                                    {0xD, 0x7, 0xF, 0x4, 0x1, 0x2, 0x6, 0xE, 0x9, 0xB, 0x3, 0x0, 0x8, 0x5, 0xC, 0xA}};
constexpr Byte kQ1Nibbles[4][16] = {{0x2, 0x8, 0xB, 0xD, 0xF, 0x7, 0x6, 0xE, 0x3, 0x1, 0x9, 0x4, 0x0, 0xA, 0xC, 0x5},
                                    {0x1, 0xE, 0x2, 0xB, 0x4, 0xC, 0x3, 0x7, 0x6, 0xD, 0xA, 0x5, 0xF, 0x9, 0x0, 0x8},
                                    {0x4, 0xC, 0x7, 0x5, 0x1, 0x6, 0x9, 0xA, 0x0, 0xE, 0xD, 0x8, 0x2, 0xB, 0x3, 0xF},
                                    {0xB, 0x9, 0x5, 0x1, 0xC, 0x3, 0xD, 0xE, 0x6, 0x4, 0x7, 0xF, 0x2, 0x0, 0x8, 0xA}};

// Rotates right within four bits, so the value must be below 16; the mask drops what the left
// shift pushes past bit 3. Rotating 0011 by 1 gives 1001.
constexpr Byte Ror4(Byte value, int bits) { return static_cast<Byte>(((value >> bits) | (value << (4 - bits))) & 0xF); }

// Splits x into nibbles, then mixes and substitutes them twice; the second pass puts its b half in
// the high nibble. With the q0 nibbles, x = 0 gives a2 = 8 and b2 = E, then a3 = 6 and b3 = F, and
// the result is 0xA9.
constexpr Byte Permute(const Byte (&t)[4][16], Byte x) {
    Byte a = x >> 4;
    Byte b = x & 0xF;
    Byte a1 = a ^ b;
    Byte b1 = static_cast<Byte>((a ^ Ror4(b, 1) ^ (a << 3)) & 0xF);
    Byte a2 = t[0][a1];
    Byte b2 = t[1][b1];
    Byte a3 = a2 ^ b2;
    Byte b3 = static_cast<Byte>((a2 ^ Ror4(b2, 1) ^ (a2 << 3)) & 0xF);
    return static_cast<Byte>((t[3][b3] << 4) | t[2][a3]);
}

struct QTables {
    Byte q0[256];
    Byte q1[256];
};

constexpr QTables MakeQTables() {
    QTables tables{};
    for (int x = 0; x < 256; ++x) {
        tables.q0[x] = Permute(kQ0Nibbles, static_cast<Byte>(x));
        tables.q1[x] = Permute(kQ1Nibbles, static_cast<Byte>(x));
    }
    return tables;
}

constexpr QTables kQ = MakeQTables();

// Multiplication in GF(2^8) modulo the given polynomial.
constexpr Byte GfMultiply(Byte a, Byte b, unsigned polynomial) {
    unsigned product = 0;
    unsigned shifted = a;
    // At each step shifted is a times x^bit, reduced as soon as bit 8 appears so that it stays
    // within a byte. The polynomial must therefore include bit 8 itself. For 0x80 times 2 under
    // 0x169, the shift gives 0x100, the reduction 0x69, and that is the product.
    for (int bit = 0; bit < 8; ++bit) {
        if (b & (1u << bit)) product ^= shifted;
        shifted <<= 1;
        if (shifted & 0x100) shifted ^= polynomial;
    }
    return static_cast<Byte>(product);
}

constexpr unsigned kMdsPolynomial = 0x169;  // x^8 + x^6 + x^5 + x^3 + 1
constexpr unsigned kRsPolynomial = 0x14D;   // x^8 + x^6 + x^3 + x^2 + 1

constexpr Byte kMds[4][4] = {
    {0x01, 0xEF, 0x5B, 0x5B}, {0x5B, 0xEF, 0xEF, 0x01}, {0xEF, 0x5B, 0x01, 0xEF}, {0xEF, 0x01, 0xEF, 0x5B}};

constexpr Byte kRs[4][8] = {{0x01, 0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E},
                            {0xA4, 0x56, 0x82, 0xF3, 0x1E, 0xC6, 0x68, 0xE5},
                            {0x02, 0xA1, 0xFC, 0xC1, 0x47, 0xAE, 0x3D, 0x19},
                            {0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E, 0x03}};

// One column of the MDS matrix times a byte, as a word (row r in byte r).
Word MdsColumn(int column, Byte value) {
    Word word = 0;
    for (int row = 0; row < 4; ++row) word |= Word{GfMultiply(kMds[row][column], value, kMdsPolynomial)} << (8 * row);
    return word;
}

Byte ByteOf(Word word, int index) { return static_cast<Byte>(word >> (8 * index)); }
// The count must be from 1 to 31 here and in Ror: 0 would shift a 32-bit word by 32, which is
// undefined.
Word Rol(Word word, int bits) { return (word << bits) | (word >> (32 - bits)); }
Word Ror(Word word, int bits) { return (word >> bits) | (word << (32 - bits)); }

// Little-endian whatever the host's byte order, and with no alignment demand on the pointer: bytes
// 01 02 03 04 load as 0x04030201. StoreWord is the exact inverse.
Word LoadWord(const Byte* bytes) {
    return Word{bytes[0]} | (Word{bytes[1]} << 8) | (Word{bytes[2]} << 16) | (Word{bytes[3]} << 24);
}

void StoreWord(Word word, Byte* bytes) {
    for (int i = 0; i < 4; ++i) bytes[i] = ByteOf(word, i);
}

// The q permutations and key bytes of h for one byte position, before the
// MDS matrix. list[0] is applied last, list[word_count - 1] first.
Byte HByte(int position, Byte y, const Word* list, int word_count) {
    const Byte* q0 = kQ.q0;
    const Byte* q1 = kQ.q1;
    // Which permutation each stage applies, per byte position.
    static constexpr bool kStage4UsesQ1[4] = {true, false, false, true};
    static constexpr bool kStage3UsesQ1[4] = {true, true, false, false};
    static constexpr bool kStage2UsesQ1[4] = {false, true, false, true};
    static constexpr bool kStage1UsesQ1[4] = {false, false, true, true};
    static constexpr bool kStage0UsesQ1[4] = {true, false, true, false};
    // A longer key only adds stages in front: four words enter here, three at the next line, and
    // two start at stage 2. The order matters, since each lookup works on the result of the
    // previous XOR.
    if (word_count == 4) y = (kStage4UsesQ1[position] ? q1 : q0)[y] ^ ByteOf(list[3], position);
    if (word_count >= 3) y = (kStage3UsesQ1[position] ? q1 : q0)[y] ^ ByteOf(list[2], position);
    y = (kStage2UsesQ1[position] ? q1 : q0)[y] ^ ByteOf(list[1], position);
    y = (kStage1UsesQ1[position] ? q1 : q0)[y] ^ ByteOf(list[0], position);
    return (kStage0UsesQ1[position] ? q1 : q0)[y];
}

// The matrix product is linear over XOR, so each byte can go through its own column and the four
// words are then combined. This is also what lets SetCipherKey tabulate each byte position
// separately.
Word H(Word x, const Word* list, int word_count) {
    Word result = 0;
    for (int position = 0; position < 4; ++position)
        result ^= MdsColumn(position, HByte(position, ByteOf(x, position), list, word_count));
    return result;
}

// Eight key bytes times the RS matrix, as a word.
Word RsEncode(const Byte* key_bytes) {
    Word word = 0;
    for (int row = 0; row < 4; ++row) {
        // Addition in this field is XOR, so the row's sum starts at 0 and never carries. One byte
        // per row condenses eight key bytes into four.
        Byte sum = 0;
        for (int column = 0; column < 8; ++column)
            sum ^= GfMultiply(kRs[row][column], key_bytes[column], kRsPolynomial);
        word |= Word{sum} << (8 * row);
    }
    return word;
}

}  // namespace

CTwofish::~CTwofish() { WipeCipherKey(); }

void CTwofish::SetCipherKey(std::size_t key_length, const std::uint8_t* key) {
    key_length = std::min(key_length, kMaxKeyLength);
    std::array<Byte, kMaxKeyLength> padded{};
    if (key && key_length) std::copy(key, key + key_length, padded.begin());
    // Rounds the length up to the next variant: 5 bytes use two words, 17 use three and 25 use
    // four. The bytes after the key are already zero in padded.
    const int word_count = key_length <= 16 ? 2 : key_length <= 24 ? 3 : 4;  // 64-bit key words

    std::array<Word, 4> even{};
    std::array<Word, 4> odd{};
    std::array<Word, 4> sbox_key{};
    // Key words alternate between the lists: bytes 0 to 3 go to even[0], 4 to 7 to odd[0], 8 to 11
    // to even[1].
    for (int i = 0; i < word_count; ++i) {
        even[i] = LoadWord(&padded[8 * i]);
        odd[i] = LoadWord(&padded[8 * i + 4]);
    }
    // h takes its list last-applied first, so S_0 goes to the end.
    for (int i = 0; i < word_count; ++i) sbox_key[word_count - 1 - i] = RsEncode(&padded[8 * i]);

    // Multiplying by this repeats a small number in all four bytes: for i = 3 the inputs of H are
    // 0x06060606 and 0x07070707, which yield subkeys 6 and 7.
    constexpr Word kRho = 0x01010101;
    for (int i = 0; i < 20; ++i) {
        Word a = H(2 * i * kRho, even.data(), word_count);
        Word b = Rol(H((2 * i + 1) * kRho, odd.data(), word_count), 8);
        // Both sums wrap modulo 2^32, as the cipher requires; the unsigned type gives this without
        // a mask.
        m_subkeys[2 * i] = a + b;
        m_subkeys[2 * i + 1] = Rol(a + 2 * b, 9);
    }
    // Tabulates H under the S-box key, one table per byte position, so that G needs only four
    // lookups and three XORs in each call.
    for (int position = 0; position < 4; ++position)
        for (int x = 0; x < 256; ++x)
            m_sbox[position][x] =
                MdsColumn(position, HByte(position, static_cast<Byte>(x), sbox_key.data(), word_count));

    // The local copies reveal the key as much as the schedule does. A plain memset before the
    // return could be optimized away; explicit_bzero is not.
    explicit_bzero(padded.data(), padded.size());
    explicit_bzero(even.data(), sizeof(even));
    explicit_bzero(odd.data(), sizeof(odd));
    explicit_bzero(sbox_key.data(), sizeof(sbox_key));
}

std::uint32_t CTwofish::G(std::uint32_t x) const {
    return m_sbox[0][ByteOf(x, 0)] ^ m_sbox[1][ByteOf(x, 1)] ^ m_sbox[2][ByteOf(x, 2)] ^ m_sbox[3][ByteOf(x, 3)];
}

void CTwofish::EncipherBlock(const std::uint8_t* in, std::uint8_t* out) const {
    // All 16 input bytes are read before the first output byte is written, which is what allows in
    // and out to be the same block.
    Word x0 = LoadWord(in) ^ m_subkeys[0];
    Word x1 = LoadWord(in + 4) ^ m_subkeys[1];
    Word x2 = LoadWord(in + 8) ^ m_subkeys[2];
    Word x3 = LoadWord(in + 12) ^ m_subkeys[3];
    // Subkeys 0 to 3 are used before the rounds and 4 to 7 after them, so round 0 takes 8 and 9
    // and round 15 takes 38 and 39.
    for (int round = 0; round < 16; ++round) {
        Word t0 = G(x0);
        Word t1 = G(Rol(x1, 8));
        // The rotation comes after the XOR for x2 but before it for x3. DecipherBlock mirrors both
        // orders, so a change here needs its counterpart there.
        x2 = Ror(x2 ^ (t0 + t1 + m_subkeys[2 * round + 8]), 1);
        x3 = Rol(x3, 1) ^ (t0 + 2 * t1 + m_subkeys[2 * round + 9]);
        std::swap(x0, x2);
        std::swap(x1, x3);
    }
    // The last swap is undone by the output order.
    StoreWord(x2 ^ m_subkeys[4], out);
    StoreWord(x3 ^ m_subkeys[5], out + 4);
    StoreWord(x0 ^ m_subkeys[6], out + 8);
    StoreWord(x1 ^ m_subkeys[7], out + 12);
}

void CTwofish::DecipherBlock(const std::uint8_t* in, std::uint8_t* out) const {
    // The output words are taken back in the order EncipherBlock stored them, which restores its
    // state after the last swap.
    Word x2 = LoadWord(in) ^ m_subkeys[4];
    Word x3 = LoadWord(in + 4) ^ m_subkeys[5];
    Word x0 = LoadWord(in + 8) ^ m_subkeys[6];
    Word x1 = LoadWord(in + 12) ^ m_subkeys[7];
    for (int round = 15; round >= 0; --round) {
        Word t0 = G(x2);
        Word t1 = G(Rol(x3, 8));
        // G gets the same words as in the enciphering round, because that round left them
        // unchanged and only swapped them into x2 and x3. The same sums come out again, and
        // undoing the XOR and rotation in reverse order recovers the old halves.
        Word previous2 = Rol(x0, 1) ^ (t0 + t1 + m_subkeys[2 * round + 8]);
        Word previous3 = Ror(x1 ^ (t0 + 2 * t1 + m_subkeys[2 * round + 9]), 1);
        x0 = x2;
        x1 = x3;
        x2 = previous2;
        x3 = previous3;
    }
    StoreWord(x0 ^ m_subkeys[0], out);
    StoreWord(x1 ^ m_subkeys[1], out + 4);
    StoreWord(x2 ^ m_subkeys[2], out + 8);
    StoreWord(x3 ^ m_subkeys[3], out + 12);
}

void CTwofish::WipeCipherKey() {
    explicit_bzero(m_subkeys.data(), sizeof(m_subkeys));
    explicit_bzero(m_sbox.data(), sizeof(m_sbox));
}

// Also true for an object that has never had a key, since both arrays start zeroed. The scan stops
// at the first nonzero word.
bool CTwofish::IsKeyScheduleClear() const {
    auto zero = [](Word word) { return word == 0; };
    if (!std::all_of(m_subkeys.begin(), m_subkeys.end(), zero)) return false;
    return std::all_of(m_sbox.begin(), m_sbox.end(),
                       [&](const auto& table) { return std::all_of(table.begin(), table.end(), zero); });
}
