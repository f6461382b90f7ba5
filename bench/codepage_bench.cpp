// Conversion of panel and file texts: decoding and encoding a site-sized text.

#include <benchmark/benchmark.h>

#include "platform/codepage.h"

static void BM_DecodeEncode1255(benchmark::State& state) {
    std::string bytes;
    for (int i = 0; i < 64 * 1024; ++i) bytes += static_cast<char>(i & 0xFF);
    for (auto _ : state) {
        std::string text = platform::decodeCodePage(bytes, 1255);
        benchmark::DoNotOptimize(platform::encodeCodePage(text, 1255));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeEncode1255);
