/*
 * Feeds a reader each sample unchanged, then options.rounds damaged copies made by mutate, taking
 * the samples in turn. One generator, seeded once per run, supplies every random choice, so a
 * round depends on all the rounds before it: repeating one means running again from the start with
 * the same seed, samples and options. Nothing here judges the reader's outcome; a crash or a hang
 * shows by itself.
 */
#include "support/mutation_fuzz.h"

#include <algorithm>
#include <random>

namespace {

std::string mutate(std::string input, std::mt19937& random, std::size_t max_size) {
    // Gives an index from 0 to n - 1. The guard for 0 matters because n - 1 would wrap to the
    // largest size_t.
    auto pick = [&](std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    int steps = 1 + static_cast<int>(pick(4));
    for (int s = 0; s < steps; ++s) {
        switch (pick(7)) {
        case 0:  // flip bits of one byte
            // Adding 1 puts the mask in 1..255; a mask of 0 would leave the byte as it was.
            if (!input.empty()) input[pick(input.size())] ^= static_cast<char>(1 + pick(255));
            break;
        case 1:  // set a byte to an interesting value
            if (!input.empty()) {
                static const unsigned char values[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
                input[pick(input.size())] = static_cast<char>(values[pick(sizeof values)]);
            }
            break;
        case 2:  // insert random bytes
            if (input.size() < max_size) {
                // One position more than there are bytes, so the insertion can also land at the
                // end or in an empty input.
                std::size_t at = pick(input.size() + 1);
                std::string bytes(1 + pick(8), '\0');
                for (char& c : bytes) c = static_cast<char>(pick(256));
                input.insert(at, bytes);
            }
            break;
        case 3:  // delete a run
            if (!input.empty()) {
                std::size_t at = pick(input.size());
                // size() - at bounds the run, so 1 to 16 bytes go and none past the end: at 8 of
                // 10 bytes, at most 2.
                input.erase(at, 1 + pick(std::min<std::size_t>(16, input.size() - at)));
            }
            break;
        case 4:  // truncate
            input.resize(pick(input.size() + 1));
            break;
        case 5:  // duplicate a run
            if (!input.empty() && input.size() < max_size) {
                std::size_t at = pick(input.size());
                std::size_t length = 1 + pick(std::min<std::size_t>(64, input.size() - at));
                // substr copies the run before insert changes the string, so source and target may
                // overlap.
                input.insert(pick(input.size() + 1), input.substr(at, length));
            }
            break;
        default:  // overwrite four bytes with a large or negative number
            if (input.size() >= 4) {
                // The last start that leaves room for four bytes is size() - 4; an input of four
                // bytes has only position 0.
                std::size_t at = pick(input.size() - 3);
                static const std::uint32_t values[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x0000FFFFu, 0x00010000u};
                std::uint32_t v = values[pick(sizeof values / sizeof values[0])];
                // Writes the low byte first: 0x00010000 goes in as 00 00 01 00.
                for (int k = 0; k < 4; ++k) input[at + static_cast<std::size_t>(k)] = static_cast<char>(v >> (8 * k));
            }
            break;
        }
    }
    // The growing steps check the size only beforehand and may overshoot, a duplicated run by up
    // to 63 bytes. A sample that was too long from the start is cut here too.
    if (input.size() > max_size) input.resize(max_size);
    return input;
}

}  // namespace

int RunMutationFuzz(const std::vector<std::string>& samples, const std::function<void(const std::string&)>& reader,
                    const MutationFuzzOptions& options) {
    std::mt19937 random(options.seed);
    int count = 0;
    for (const auto& sample : samples) {
        reader(sample);
        ++count;
    }
    // The modulo below would divide by zero without a sample.
    if (samples.empty()) return count;
    for (int round = 0; round < options.rounds; ++round) {
        const std::string& sample = samples[static_cast<std::size_t>(round) % samples.size()];
        reader(mutate(sample, random, options.maxSize));
        ++count;
    }
    return count;
}
