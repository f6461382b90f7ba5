/*
 * Runs the benchmarks and turns their repetitions into verdicts. Goals and end steps wait in two
 * lists until RunAndJudge() has set the smoke flag, passed the library its arguments and run the
 * benchmarks through a reporter that files the results by name. In a normal run Judge() then looks
 * up a goal's names in those samples and holds a median, or a ratio of medians, against the goal's
 * bounds. The exit status is 0 for success, 1 for a failed benchmark or a missed goal, and 2 for
 * an argument the library does not know.
 */
#include "harness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace bench {

namespace {

// Many short repetitions, shuffled: a candidate and its baseline take turns
// every few tens of milliseconds, so a load that comes and goes on the
// machine falls on both alike, and the medians shed what it adds.
constexpr const char* kDefaultRepetitions = "--benchmark_repetitions=40";
// With the 40 repetitions above, this asks for about 40 * 0.05 = 2 seconds of measuring per
// benchmark.
constexpr const char* kDefaultMinTime = "--benchmark_min_time=0.05";

// Set while RunAndJudge() reads its arguments. Until then Smoke() answers false, so a size taken
// in a namespace-scope constant would be the full one.
bool g_smoke = false;

// A function-local static is built on first use, which matters because goals are added by
// initialisers in other source files, whose order against this file's is unspecified.
std::vector<Goal>& Registered() {
    static std::vector<Goal> goals;
    return goals;
}

std::vector<std::function<void()>>& EndSteps() {
    static std::vector<std::function<void()>> steps;
    return steps;
}

// What the repetitions of one benchmark gave.
struct Samples {
    // Both clocks are pushed together, so these two vectors keep the same length. A failed run
    // adds to neither, nor to the counters.
    std::vector<double> seconds;     // real time per iteration
    std::vector<double> cpuSeconds;  // the benchmark thread's processor time per iteration
    std::map<std::string, std::vector<double>> counters;
    std::string error;  // the first failure
    bool ran = false;
};

// Leaves out what the library appends for iterations, repetitions and threads:
// "BM_Fill/64/repeats:5" is filed as "BM_Fill/64", the form the goals use. Variants that differ in
// those settings alone therefore share one entry.
std::string NameOf(const benchmark::BenchmarkReporter::Run& run) {
    const auto& name = run.run_name;
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

// Keeps every repetition for the goals and shows the library's usual
// report: the aggregates where there are repetitions, each run otherwise,
// and every failure.
class CollectingReporter : public benchmark::BenchmarkReporter {
public:
    explicit CollectingReporter(benchmark::BenchmarkReporter* display) : display_(display) {}

    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            // Aggregates are computed from the repetitions; filing them too would count the same
            // measurements twice in the medians.
            if (run.run_type == Run::RT_Aggregate) {
                shown.push_back(run);
                continue;
            }
            Samples& samples = samples_[NameOf(run)];
            samples.ran = true;
            if (run.error_occurred) {
                // An empty message becomes "failed", because an empty error string is what marks a
                // benchmark as successful later on.
                if (samples.error.empty()) samples.error = run.error_message.empty() ? "failed" : run.error_message;
                shown.push_back(run);
                continue;
            }
            if (run.iterations > 0) {
                // The accumulated times are seconds for the whole run: 0.05 s over 1,000
                // iterations is stored as 0.00005.
                samples.seconds.push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
                samples.cpuSeconds.push_back(run.cpu_accumulated_time / static_cast<double>(run.iterations));
            }
            for (const auto& [name, counter] : run.counters) samples.counters[name].push_back(counter.value);
            if (run.repetitions <= 1) shown.push_back(run);
        }
        if (!shown.empty()) display_->ReportRuns(shown);
    }

    void Finalize() override { display_->Finalize(); }

    const std::map<std::string, Samples>& samples() const { return samples_; }

private:
    // Not owned; RunAndJudge() declares the display reporter first, so it outlives this one.
    benchmark::BenchmarkReporter* display_;
    std::map<std::string, Samples> samples_;
};

// Takes a copy because sorting reorders it. For 1, 2, 3, 10 the middle index is 2 and the result
// (2 + 3) / 2 = 2.5, which the outlier does not move. No values give NaN, which Judge() counts as
// a miss.
double Median(std::vector<double> values) {
    if (values.empty()) return std::nan("");
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, std::fabs(value) >= 100 ? "%.1f" : "%.3f", value);
    return text;
}

// An infinite bound is one the goal leaves open: low at minus infinity and high at 1.5 reads "at
// most 1.500".
std::string Bounds(const Goal& goal) {
    const std::string unit = goal.kind == Goal::Kind::Millis ? " ms" : "";
    if (std::isinf(goal.low)) return "at most " + Number(goal.high) + unit;
    if (std::isinf(goal.high)) return "at least " + Number(goal.low) + unit;
    return Number(goal.low) + " to " + Number(goal.high) + unit;
}

// The defaults mean "no verdict", so a goal that was not run or is not judged never adds to the
// missed count.
struct Verdict {
    bool judged = false;
    bool met = true;
};

// Prints the goal's line; the figure is the median of the repetitions.
Verdict Judge(const Goal& goal, const std::map<std::string, Samples>& samples) {
    auto find = [&](const std::string& name) -> const Samples* {
        const auto found = samples.find(name);
        return found == samples.end() ? nullptr : &found->second;
    };
    const Samples* candidate = find(goal.candidate);
    const Samples* baseline = goal.baseline.empty() ? nullptr : find(goal.baseline);
    const bool needs_baseline = goal.kind == Goal::Kind::Speed || goal.kind == Goal::Kind::Time;
    // A failed benchmark still has ran set and gets past this test, to be reported as failed
    // below. A Millis goal does not need its reference to have run.
    if (!candidate || !candidate->ran || (needs_baseline && (!baseline || !baseline->ran))) {
        std::printf("  [ -- ] %s: not run\n", goal.title.c_str());
        return {};
    }
    for (const Samples* side : {candidate, baseline}) {
        if (side && !side->error.empty()) {
            std::printf("  [FAIL] %s: the benchmark failed (%s)\n", goal.title.c_str(), side->error.c_str());
            return {true, false};
        }
    }
    double figure = 0;
    std::string text;
    const std::string runs = std::to_string(candidate->seconds.size());
    // The ratio on the judged clock, and the other clock's beside it.
    auto ratio = [&](const Samples& over, const Samples& under) {
        // The callers choose the direction: Speed divides baseline by candidate, Time candidate by
        // baseline. With a baseline of 3 ms and a candidate of 2 ms, Speed gives 1.500 and Time
        // 0.667. The call also sets figure, which is what gets judged.
        const double real = Median(over.seconds) / Median(under.seconds);
        const double cpu = Median(over.cpuSeconds) / Median(under.cpuSeconds);
        figure = goal.processorTime ? cpu : real;
        return Number(figure) +
               (goal.processorTime ? " (real time " + Number(real) + ")" : " (processor time " + Number(cpu) + ")");
    };
    switch (goal.kind) {
    case Goal::Kind::Speed:
        text = goal.candidate + " at " + ratio(*baseline, *candidate) + " of the speed of " + goal.baseline;
        break;
    case Goal::Kind::Time:
        text = goal.candidate + " takes " + ratio(*candidate, *baseline) + " times the time of " + goal.baseline;
        break;
    case Goal::Kind::Counter: {
        const auto found = candidate->counters.find(goal.counter);
        // A counter missing from the results, for instance after a misspelt name, is a judged
        // failure.
        if (found == candidate->counters.end()) {
            std::printf("  [FAIL] %s: %s reports no %s\n", goal.title.c_str(), goal.candidate.c_str(),
                        goal.counter.c_str());
            return {true, false};
        }
        figure = Median(found->second);
        text = goal.candidate + ": " + goal.counter + " " + Number(figure);
        break;
    }
    case Goal::Kind::Millis:
        figure = Median(goal.processorTime ? candidate->cpuSeconds : candidate->seconds) * 1000;
        text = goal.candidate + ": " + Number(figure) + " ms";
        if (baseline && baseline->ran && !baseline->seconds.empty()) {
            const auto& over = goal.processorTime ? candidate->cpuSeconds : candidate->seconds;
            const auto& under = goal.processorTime ? baseline->cpuSeconds : baseline->seconds;
            text += ", " + Number(Median(over) / Median(under)) + " times " + goal.baseline;
        }
        break;
    }
    if (!goal.notJudged.empty()) {
        std::printf("  [    ] %s: %s (not judged: %s)\n", goal.title.c_str(), text.c_str(), goal.notJudged.c_str());
        return {};
    }
    // Speed goals have an infinite high bound, so a ratio over a zero time would pass the
    // comparisons; the finite test makes it a miss, as it does NaN.
    const bool met = std::isfinite(figure) && figure >= goal.low && figure <= goal.high;
    const std::string clock = goal.kind == Goal::Kind::Counter ? ""
                              : goal.processorTime             ? " on processor time"
                                                               : " on real time";
    std::printf("  [%s] %s: %s (goal %s%s; median of %s)\n", met ? " ok " : "MISS", goal.title.c_str(), text.c_str(),
                Bounds(goal).c_str(), clock.c_str(), runs.c_str());
    return {true, met};
}

}  // namespace

bool Smoke() { return g_smoke; }

// Sets the low bound alone; high stays infinite, so being faster than asked for is no miss.
Goal SpeedAgainst(std::string title, std::string candidate, std::string baseline, double at_least) {
    Goal goal;
    goal.kind = Goal::Kind::Speed;
    goal.title = std::move(title);
    goal.candidate = std::move(candidate);
    goal.baseline = std::move(baseline);
    goal.low = at_least;
    return goal;
}

Goal TimeAgainst(std::string title, std::string candidate, std::string baseline, double at_most) {
    Goal goal;
    goal.kind = Goal::Kind::Time;
    goal.title = std::move(title);
    goal.candidate = std::move(candidate);
    goal.baseline = std::move(baseline);
    goal.high = at_most;
    return goal;
}

Goal CounterWithin(std::string title, std::string candidate, std::string counter, double low, double high) {
    Goal goal;
    goal.kind = Goal::Kind::Counter;
    goal.title = std::move(title);
    goal.candidate = std::move(candidate);
    goal.counter = std::move(counter);
    goal.low = low;
    goal.high = high;
    return goal;
}

// The reference travels in the baseline field. Left empty, it makes Judge() print the milliseconds
// without a ratio.
Goal MillisAtMost(std::string title, std::string candidate, double at_most_ms, std::string reference) {
    Goal goal;
    goal.kind = Goal::Kind::Millis;
    goal.title = std::move(title);
    goal.candidate = std::move(candidate);
    goal.baseline = std::move(reference);
    goal.high = at_most_ms;
    return goal;
}

Goal OnProcessorTime(Goal goal) {
    goal.processorTime = true;
    return goal;
}

Goal Unjudged(Goal goal, std::string reason) {
    goal.notJudged = std::move(reason);
    return goal;
}

bool AddGoals(std::vector<Goal> goals) {
    for (Goal& goal : goals) Registered().push_back(std::move(goal));
    return true;
}

void AtEnd(std::function<void()> step) { EndSteps().push_back(std::move(step)); }

int RunAndJudge(int argc, char** argv) {
    // Our own flag out, the defaults in front of the caller's flags (a
    // later flag wins, so the caller's override them).
    std::vector<char*> args = {argv[0]};
    // args holds pointers into these strings, so the vector is filled before the pointers are
    // taken and left unchanged while the library reads them.
    std::vector<std::string> defaults;
    // A pass of its own, since the smoke flag may stand anywhere and decides which defaults go in
    // front.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--smoke") == 0) g_smoke = true;
    if (g_smoke) {
        defaults = {"--benchmark_min_time=0", "--benchmark_repetitions=1",
                    "--benchmark_enable_random_interleaving=false"};
    } else {
        defaults = {kDefaultRepetitions, kDefaultMinTime, "--benchmark_enable_random_interleaving=true"};
    }
    for (std::string& flag : defaults) args.push_back(flag.data());
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--smoke") != 0) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    // Initialize() removes the flags it knows and lowers count; whatever remains is an error,
    // reported before any benchmark or end step runs.
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

    std::unique_ptr<benchmark::BenchmarkReporter> display(benchmark::CreateDefaultDisplayReporter());
    CollectingReporter reporter(display.get());
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The steps may tear down what the benchmarks used, since judging needs nothing but the
    // reporter's samples. A step must not call AtEnd(): growing the vector would invalidate this
    // iterator.
    for (auto step = EndSteps().rbegin(); step != EndSteps().rend(); ++step) (*step)();
    EndSteps().clear();

    int errors = 0;
    // Counts names, not runs: five failed repetitions of one benchmark are one error.
    for (const auto& [name, samples] : reporter.samples())
        if (!samples.error.empty()) ++errors;
    if (g_smoke) {
        std::printf("\nSmoke run: %zu benchmark(s) ran once at their tiny size, no time judged; %d failed.\n", ran,
                    errors);
        // A filter that matches nothing fails a smoke run, which would otherwise pass without
        // having tried anything.
        return errors == 0 && ran > 0 ? 0 : 1;
    }
    int missed = 0;
    if (!Registered().empty()) {
        std::printf("\nGoals (figures are medians of the repetitions, which ran interleaved):\n");
        for (const Goal& goal : Registered()) {
            const Verdict verdict = Judge(goal, reporter.samples());
            if (verdict.judged && !verdict.met) ++missed;
        }
    }
    if (errors > 0) std::printf("%d benchmark(s) failed.\n", errors);
    if (missed > 0) std::printf("%d goal(s) missed.\n", missed);
    std::fflush(stdout);
    return errors == 0 && missed == 0 ? 0 : 1;
}

}  // namespace bench
