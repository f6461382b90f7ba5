// Conversion of panel and file texts: decoding a site-sized text in code
// page 1255 to UTF-8 and encoding it back, beside the C library's own
// converter (iconv) doing the same conversion of the same bytes. Goal: at
// least 0.9 of the C library's speed.

#include <iconv.h>

#include <string>

#include "harness.h"
#include "platform/codepage.h"

namespace {

std::string Convert(iconv_t converter, const std::string& in, std::size_t room) {
    std::string out(room, '\0');
    char* from = const_cast<char*>(in.data());
    std::size_t from_left = in.size();
    char* to = out.data();
    std::size_t to_left = out.size();
    // The second call hands out what the converter held back (a Hebrew
    // letter waits for a point to combine with).
    if (::iconv(converter, &from, &from_left, &to, &to_left) == static_cast<std::size_t>(-1) ||
        ::iconv(converter, nullptr, nullptr, &to, &to_left) == static_cast<std::size_t>(-1))
        return {};
    out.resize(out.size() - to_left);
    return out;
}

// Every byte value that both converters turn into the same character
// (iconv refuses the bytes the page leaves undefined), repeated to the size
// of a large site's texts.
std::string Text() {
    iconv_t decode = ::iconv_open("UTF-8", "CP1255");
    std::string alphabet;
    for (int b = 1; b < 256 && decode != reinterpret_cast<iconv_t>(-1); ++b) {
        const std::string one(1, static_cast<char>(b));
        if (Convert(decode, one, 8) == platform::decodeCodePage(one, 1255)) alphabet += one;
    }
    if (decode != reinterpret_cast<iconv_t>(-1)) ::iconv_close(decode);
    std::string bytes;
    const std::size_t size = bench::Size<std::size_t>(64 * 1024, 1024);
    while (!alphabet.empty() && bytes.size() < size) bytes += alphabet;
    return bytes;
}

void BM_DecodeEncode1255(benchmark::State& state) {
    const std::string bytes = Text();
    for (auto _ : state) {
        std::string text = platform::decodeCodePage(bytes, 1255);
        benchmark::DoNotOptimize(platform::encodeCodePage(text, 1255));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeEncode1255);

void BM_IconvDecodeEncode1255(benchmark::State& state) {
    const std::string bytes = Text();
    iconv_t decode = ::iconv_open("UTF-8", "CP1255");
    iconv_t encode = ::iconv_open("CP1255", "UTF-8");
    if (decode == reinterpret_cast<iconv_t>(-1) || encode == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv has no CP1255");
        return;
    }
    for (auto _ : state) {
        std::string text = Convert(decode, bytes, bytes.size() * 3);
        std::string back = Convert(encode, text, text.size());
        if (back != bytes) {
            state.SkipWithError("iconv does not give the bytes back");
            break;
        }
        benchmark::DoNotOptimize(back);
    }
    ::iconv_close(decode);
    ::iconv_close(encode);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_IconvDecodeEncode1255);

const bool goals = bench::AddGoals({
    bench::OnProcessorTime(bench::SpeedAgainst("code page 1255 both ways, against iconv", "BM_DecodeEncode1255",
                                               "BM_IconvDecodeEncode1255", 0.9)),
});

}  // namespace
