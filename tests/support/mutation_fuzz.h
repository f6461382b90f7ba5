#pragma once
// Seeded random mutation of sample inputs, for readers of outside bytes: each
// round flips, inserts, deletes, truncates or duplicates bytes of a sample
// and hands the result to the reader, which must neither crash nor hang.
// The seed makes a failing round reproducible.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MutationFuzzOptions {
    std::uint32_t seed = 12345;
    int rounds = 2000;
    std::size_t maxSize = 1 << 20;  // mutated inputs never grow past this
};

// Runs the reader on every sample once as given, then on mutated copies.
// Returns the number of inputs the reader saw.
int RunMutationFuzz(const std::vector<std::string>& samples, const std::function<void(const std::string&)>& reader,
                    const MutationFuzzOptions& options = {});
