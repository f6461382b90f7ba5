#pragma once
// The benchmarks' own main and their goals. Every benchmark program links
// this in place of benchmark_main:
// - a normal run repeats each benchmark (40 times of at least 50 ms unless
//   given) with the repetitions of all benchmarks shuffled into one another
//   (--benchmark_enable_random_interleaving), so that a candidate and its
//   baseline share whatever else the machine is doing; then it prints each
//   goal's figure (the median of the repetitions) beside the goal, and ends
//   with a non-zero status when a goal is missed or a benchmark failed;
// - a smoke run (--smoke) runs every benchmark once at its tiny size
//   (bench::Size) and judges no time, only that each one works.
//
// Goals are registered beside the benchmarks they judge, by the names the
// benchmarks report without their repetition suffixes ("BM_Fill/64"):
//   const bool goals = bench::AddGoals({
//       bench::SpeedAgainst("64-byte blocks", "BM_Ours/64", "BM_Bare/64", 0.95),
//   });

#include <benchmark/benchmark.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace bench {

// True in a smoke run.
bool Smoke();

// The full size of a benchmark's work, or its tiny size in a smoke run.
template <typename T>
T Size(T full, T tiny) {
    return Smoke() ? tiny : full;
}

struct Goal {
    enum class Kind {
        Speed,    // baseline time / candidate time, within [low, high]
        Time,     // candidate time / baseline time, within [low, high]
        Counter,  // the candidate's counter, within [low, high]
        Millis,   // the candidate's time in milliseconds, within [low, high]
    };
    Kind kind = Kind::Speed;
    std::string title;
    std::string candidate;
    std::string baseline;  // Speed, Time; for Millis an optional reference shown beside
    std::string counter;   // Counter
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    // Judged on the benchmark thread's processor time instead of the real
    // time: for work done in that thread alone, which a loaded machine's
    // scheduler would otherwise blur. Both are shown.
    bool processorTime = false;
    // Shown instead of a verdict when the figure is reported but not judged.
    std::string notJudged;
};

// The candidate does its work at least `at_least` times as fast as the baseline.
Goal SpeedAgainst(std::string title, std::string candidate, std::string baseline, double at_least);
// The candidate takes at most `at_most` times the baseline's time.
Goal TimeAgainst(std::string title, std::string candidate, std::string baseline, double at_most);
// A counter the candidate reports lies within [low, high].
Goal CounterWithin(std::string title, std::string candidate, std::string counter, double low, double high);
// The candidate takes at most `at_most_ms`; its ratio to the reference (a
// baseline doing part of the same work) is shown beside.
Goal MillisAtMost(std::string title, std::string candidate, double at_most_ms, std::string reference = {});
// A figure reported without a verdict, with the reason.
Goal Unjudged(Goal goal, std::string reason);
// The goal judged on processor time.
Goal OnProcessorTime(Goal goal);

// Registers goals; returns true so it can initialise a namespace-scope constant.
bool AddGoals(std::vector<Goal> goals);

// Runs when the benchmarks are done, before the program ends (what must go
// before the static destructors, such as a Qt application), newest first.
void AtEnd(std::function<void()> step);

// Runs the benchmarks and judges the goals; what main() returns.
int RunAndJudge(int argc, char** argv);

}  // namespace bench
