// The receive assemblers of the message layer and of the panel session fed
// one large chunk of line noise. Goal: the time grows with the chunk's
// length, not with its square (a megabyte of noise takes milliseconds): a
// chunk 16 times longer takes at most 24 times as long.

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "harness.h"
#include "panel/panel.h"
#include "platform/presenter.h"
#include "platform/test/virtual_loop.h"
#include "protocol/protocol2.h"
#include "shell/context_builder.h"

namespace {

class QuietPresenter : public platform::Presenter {
public:
    int showMessage(const platform::MessageRequest& request) override {
        return platform::mb::defaultAnswer(request.style);
    }
};

// A context of its own in a temporary folder.
class BenchContext {
public:
    BenchContext() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarv-receive-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        ContextOptions options;
        options.loop = &loop_;
        options.presenter = &presenter_;
        options.configRoot = root_ / "config";
        options.workingDirectory = root_;
        context_ = BuildAppContext(std::move(options));
    }
    ~BenchContext() {
        context_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    AppContext& context() { return *context_; }

private:
    std::filesystem::path root_;
    platform::VirtualLoop loop_;
    QuietPresenter presenter_;
    std::unique_ptr<AppContext> context_;
};

// Noise of a fixed seed; with start bytes or without.
std::vector<std::uint8_t> Noise(std::size_t bytes, bool with_start_bytes) {
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> noise(bytes);
    for (std::uint8_t& b : noise) {
        b = static_cast<std::uint8_t>(byte(random));
        if (!with_start_bytes && b == 0x0D) b = 0x0E;
    }
    return noise;
}

using Receiver = void (*)(AppContext&, const std::vector<std::uint8_t>&);

void ToLayer(AppContext& context, const std::vector<std::uint8_t>& chunk) { context.protocol().OnBytesReceived(chunk); }
void ToSession(AppContext& context, const std::vector<std::uint8_t>& chunk) { context.panel().OnBytesReceived(chunk); }

void NoiseChunk(benchmark::State& state, Receiver receive) {
    BenchContext bench;
    const auto noise = Noise(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) receive(bench.context(), noise);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

// Chunk length, and whether the noise holds start bytes.
BENCHMARK_CAPTURE(NoiseChunk, layer, &ToLayer)
    ->Args({1 << 16, 0})
    ->Args({1 << 20, 0})
    ->Args({1 << 16, 1})
    ->Args({1 << 20, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NoiseChunk, session, &ToSession)
    ->Args({1 << 16, 0})
    ->Args({1 << 20, 0})
    ->Args({1 << 16, 1})
    ->Args({1 << 20, 1})
    ->Unit(benchmark::kMillisecond);

namespace {

// Linear growth takes 16 times as long for a chunk 16 times longer. The
// work is this thread's alone: judged on its processor time.
const bool goals = bench::AddGoals({
    bench::OnProcessorTime(bench::TimeAgainst("message layer, noise, 1 MiB against 64 KiB",
                                              "NoiseChunk/layer/1048576/0", "NoiseChunk/layer/65536/0", 24)),
    bench::OnProcessorTime(bench::TimeAgainst("message layer, noise with start bytes, 1 MiB against 64 KiB",
                                              "NoiseChunk/layer/1048576/1", "NoiseChunk/layer/65536/1", 24)),
    bench::OnProcessorTime(bench::TimeAgainst("panel session, noise, 1 MiB against 64 KiB",
                                              "NoiseChunk/session/1048576/0", "NoiseChunk/session/65536/0", 24)),
    bench::OnProcessorTime(bench::TimeAgainst("panel session, noise with start bytes, 1 MiB against 64 KiB",
                                              "NoiseChunk/session/1048576/1", "NoiseChunk/session/65536/1", 24)),
});

}  // namespace
