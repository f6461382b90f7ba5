/*
 * Checks the Twofish cipher against published answers, against Nettle on random input, and on its
 * handling of odd key lengths and key wiping. Encipher sets a key on a new CTwofish and enciphers
 * one 16-byte block, so no call inherits a schedule from an earlier one. A key is set before any
 * block is enciphered or deciphered, and deciphering is run with input and output in the same
 * buffer.
 */
#include <gtest/gtest.h>

#include <nettle/twofish.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "shell/twofish.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads two digits at a time, so "0A1" gives the single byte 10 and the odd last digit is dropped.
// A pair with no hex number in it makes std::stoi throw.
Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// plain must hold at least 16 bytes, since the block is read through a bare pointer.
Bytes Encipher(const Bytes& key, const Bytes& plain) {
    CTwofish cipher;
    cipher.SetCipherKey(key.size(), key.data());
    Bytes out(16);
    cipher.EncipherBlock(plain.data(), out.data());
    return out;
}

struct KnownAnswer {
    const char* key;
    const char* plain;
    const char* cipher;
};

}  // namespace

// The published single-block vectors and the first vectors of the published
// iterated tables, for each key size.
TEST(Twofish, PublishedKnownAnswersHoldBothWays) {
    // The first three form a chain: each result is the next plain block, and the third key is the
    // second plain block.
    const KnownAnswer vectors[] = {
        {"00000000000000000000000000000000", "00000000000000000000000000000000", "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
        {"00000000000000000000000000000000", "9F589F5CF6122C32B6BFEC2F2AE8C35A", "D491DB16E7B1C39E86CB086B789F5419"},
        {"9F589F5CF6122C32B6BFEC2F2AE8C35A", "D491DB16E7B1C39E86CB086B789F5419", "019F9809DE1711858FAAC3A3BA20FBC3"},
        {"0123456789ABCDEFFEDCBA98765432100011223344556677", "00000000000000000000000000000000",
         "CFD1D2E5A9BE9CDF501F13B892BD2248"},
        {"0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF", "00000000000000000000000000000000",
         "37527BE0052334B89F0CFCCAE87CFA20"},
    };
    for (const auto& vector : vectors) {
        SCOPED_TRACE(vector.key);
        Bytes key = FromHex(vector.key);
        Bytes plain = FromHex(vector.plain);
        Bytes expected = FromHex(vector.cipher);
        EXPECT_EQ(Encipher(key, plain), expected);
        CTwofish cipher;
        cipher.SetCipherKey(key.size(), key.data());
        Bytes block = expected;
        cipher.DecipherBlock(block.data(), block.data());  // in place
        EXPECT_EQ(block, plain);
    }
}

// The iterated tables: each step enciphers the last result under a key made
// of the previous plain block followed by the previous key; the 49th result
// is published for each key size.
TEST(Twofish, PublishedIteratedTablesReachTheirLastEntry) {
    const std::pair<std::size_t, const char*> tables[] = {
        {16, "5D9D4EEFFA9151575524F115815A12E0"},
        {24, "E75449212BEEF9F4A390BD860A640941"},
        {32, "37FE26FF1CF66175F5DDF4C33B97A205"},
    };
    for (const auto& [key_length, last] : tables) {
        SCOPED_TRACE(key_length);
        Bytes key(key_length, 0);
        Bytes plain(16, 0);
        Bytes result;
        for (int step = 1; step <= 49; ++step) {
            result = Encipher(key, plain);
            // For a 24-byte key this takes the 16 plain bytes and the first 8 of the old key; for
            // 16 bytes the old key drops out. It has to be built before plain is replaced by the
            // result.
            Bytes next_key(plain);
            next_key.insert(next_key.end(), key.begin(), key.end());
            next_key.resize(key_length);
            key = next_key;
            plain = result;
        }
        EXPECT_EQ(result, FromHex(last));
    }
}

TEST(Twofish, AgreesWithNettleOnRandomKeysAndBlocks) {
    std::mt19937 random(20240817);
    // The last three lengths are none of the cipher's key sizes and are padded to 16, 24 and 32.
    // With 300 rounds each length comes up 50 times, and the fixed seed makes a failing round
    // repeatable.
    const std::size_t lengths[] = {16, 24, 32, 1, 17, 25};
    for (int round = 0; round < 300; ++round) {
        std::size_t key_length = lengths[round % 6];
        Bytes key(key_length);
        Bytes plain(16);
        for (auto& byte : key) byte = static_cast<std::uint8_t>(random());
        for (auto& byte : plain) byte = static_cast<std::uint8_t>(random());

        twofish_ctx nettle{};
        // Nettle pads short keys with zeros the same way.
        twofish_set_key(&nettle, key.size(), key.data());
        Bytes nettle_out(16);
        twofish_encrypt(&nettle, 16, nettle_out.data(), plain.data());

        CTwofish cipher;
        cipher.SetCipherKey(key.size(), key.data());
        Bytes ours(16);
        cipher.EncipherBlock(plain.data(), ours.data());
        ASSERT_EQ(ours, nettle_out) << "round " << round;
        cipher.DecipherBlock(ours.data(), ours.data());
        ASSERT_EQ(ours, plain) << "round " << round;
    }
}

TEST(Twofish, ShortAndLongKeysArePaddedOrCut) {
    // Seventeen bytes are more than the 16-byte size, so the key must grow to 24 with zeros, not
    // be cut.
    Bytes key17 = FromHex("0123456789ABCDEFFEDCBA987654321000");
    Bytes key24 = key17;
    key24.resize(24, 0);
    Bytes plain = FromHex("00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(Encipher(key17, plain), Encipher(key24, plain));

    Bytes key40(40, 0x5A);
    Bytes key32(32, 0x5A);
    EXPECT_EQ(Encipher(key40, plain), Encipher(key32, plain));
}

TEST(Twofish, WipeClearsTheWholeKeySchedule) {
    Bytes key = FromHex("0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF");
    CTwofish cipher;
    cipher.SetCipherKey(key.size(), key.data());
    // Without this the final check would also pass for a cipher that always reports itself clear.
    EXPECT_FALSE(cipher.IsKeyScheduleClear());
    cipher.WipeCipherKey();
    EXPECT_TRUE(cipher.IsKeyScheduleClear());
}
