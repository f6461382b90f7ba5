#pragma once
// Helpers shared by the Intel HEX tests: sample images, writing them with
// our writer, and laying loaded records back into an image.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "editing/hex_record.h"

using Bytes = std::vector<std::uint8_t>;

// `size` bytes that differ from their neighbours and do not repeat every
// 256 bytes (so a record in the wrong place shows).
Bytes SampleImage(std::size_t size, std::uint32_t seed = 7);

// Writes the image with HexFileWriter, `step` bytes a WriteData call, from
// address `start`; false when any step of the writer failed.
bool WriteImage(const std::filesystem::path& file, const Bytes& image, std::uint32_t start = 0, std::size_t step = 16);

// The records laid into an image of `size` bytes filled with `fill`.
Bytes ImageOf(const std::vector<HexRecord>& records, std::size_t size, std::uint8_t fill = 0);

std::string ReadText(const std::filesystem::path& file);
std::vector<std::string> Lines(const std::string& text);
