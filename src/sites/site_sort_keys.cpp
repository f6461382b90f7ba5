#include "sites/site_sort_keys.h"

#include <algorithm>

#include "platform/text.h"

std::vector<std::int64_t> ComputeSortKeys(const std::vector<std::string>& texts) {
    const std::size_t count = texts.size();
    std::vector<std::string> upper(count);
    std::size_t longest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        upper[i] = platform::asciiUpper(texts[i]);
        longest = std::max(longest, upper[i].size());
    }
    std::vector<std::int64_t> keys(count, 0);
    for (std::size_t position = 0; position < longest; ++position) {
        // Rows that had the same key before this position and have a
        // character here: each adds the number of such rows whose character
        // is smaller than its own.
        std::vector<std::size_t> having;
        for (std::size_t i = 0; i < count; ++i)
            if (position < upper[i].size()) having.push_back(i);
        auto byte = [&](std::size_t row) { return static_cast<unsigned char>(upper[row][position]); };
        std::sort(having.begin(), having.end(), [&](std::size_t a, std::size_t b) {
            return keys[a] != keys[b] ? keys[a] < keys[b] : byte(a) < byte(b);
        });
        std::vector<std::int64_t> added(count, 0);
        for (std::size_t start = 0; start < having.size();) {
            std::size_t end = start;
            while (end < having.size() && keys[having[end]] == keys[having[start]]) ++end;
            // Within one key: the rows before the first of each character are smaller.
            std::size_t first = start;
            for (std::size_t i = start; i < end; ++i) {
                if (byte(having[i]) != byte(having[first])) first = i;
                added[having[i]] = static_cast<std::int64_t>(first - start);
            }
            start = end;
        }
        for (std::size_t i = 0; i < count; ++i) keys[i] += added[i];
    }
    return keys;
}
