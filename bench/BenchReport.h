#pragma once

// The one way our benchmarks measure and print a figure.
//
// Every figure is the median of five warm runs (one untimed run first), or of three where the
// untimed run took more than 20 s (the largest bodies of bench/LargeBodyBench.cpp), printed
// with its spread, and, where it has one, beside a raw baseline measured in the same process:
//
//     NAME N median 812 ms spread 3% baseline 640 ms ratio 1.27
//
// N is the size the figure was measured at (items, documents, bytes ...). The spread is the
// range of the timed runs (slowest minus fastest) over the median, in percent. A program
// takes an optional first argument: only figures whose "NAME N" contains it are measured.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Stops the benchmark: a figure of a run that went wrong is worth nothing.
[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

struct Figure {
    double medianMs = 0;
    double spreadPct = 0;
    std::vector<double> runsMs;
};

inline std::string& filterText() {
    static std::string filter;
    return filter;
}

// Reads the optional filter from the command line.
inline void init(int argc, char** argv) {
    if (argc > 1)
        filterText() = argv[1];
}

inline bool selected(const std::string& name) {
    return filterText().empty() || name.find(filterText()) != std::string::npos;
}

// A figure at a size: the filter is matched against "NAME N", so that "Sidebar 100000" picks
// one size of one figure.
inline bool selected(const std::string& name, long long n) {
    return selected(name + " " + std::to_string(n));
}

inline Figure summarise(std::vector<double> runs) {
    Figure f;
    f.runsMs = runs;
    if (runs.empty())
        return f;
    std::sort(runs.begin(), runs.end());
    const size_t n = runs.size();
    f.medianMs = n % 2 ? runs[n / 2] : (runs[n / 2 - 1] + runs[n / 2]) / 2;
    f.spreadPct = f.medianMs > 0 ? (runs.back() - runs.front()) / f.medianMs * 100.0 : 0;
    return f;
}

// Times `work` `runs` times after `warmups` untimed runs. `prepare`, when given, runs before
// each run (warm-up or timed) outside the timing.
inline Figure measure(const std::function<void()>& work, int runs = 5, int warmups = 1,
                      const std::function<void()>& prepare = {}) {
    using clock = std::chrono::steady_clock;
    for (int i = 0; i < warmups; ++i) {
        if (prepare)
            prepare();
        work();
    }
    std::vector<double> times;
    times.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        const auto t0 = clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
    }
    return summarise(std::move(times));
}

// Two figures timed in turns (a, b, a, b ...), `runs` times each after `warmups` untimed
// turns, so that a change in the machine's load falls on both alike. `prepareA` and
// `prepareB`, when given, run before each run of their side, outside the timing.
struct FigurePair {
    Figure a;
    Figure b;
};

inline FigurePair measureInTurns(const std::function<void()>& a, const std::function<void()>& b, int runs = 5,
                                 int warmups = 1, const std::function<void()>& prepareA = {},
                                 const std::function<void()>& prepareB = {}) {
    std::vector<double> timesA;
    std::vector<double> timesB;
    for (int i = 0; i < warmups + runs; ++i) {
        const Figure ra = measure(a, 1, 0, prepareA);
        const Figure rb = measure(b, 1, 0, prepareB);
        if (i < warmups)
            continue;
        timesA.push_back(ra.medianMs);
        timesB.push_back(rb.medianMs);
    }
    return {summarise(std::move(timesA)), summarise(std::move(timesB))};
}

inline std::string formatMs(double ms) {
    char buf[64];
    if (ms >= 100)
        std::snprintf(buf, sizeof buf, "%.0f ms", ms);
    else if (ms >= 1)
        std::snprintf(buf, sizeof buf, "%.2f ms", ms);
    else
        std::snprintf(buf, sizeof buf, "%.4f ms", ms);
    return buf;
}

// Prints one figure line; `baseline` (when given) adds its median and the ratio.
inline void print(const std::string& name, long long n, const Figure& f, const Figure* baseline = nullptr) {
    std::string line = name + " " + std::to_string(n) + " median " + formatMs(f.medianMs) + " spread " +
                       std::to_string(static_cast<int>(std::lround(f.spreadPct))) + "%";
    if (baseline) {
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.2f",
                      baseline->medianMs > 0 ? f.medianMs / baseline->medianMs : 0.0);
        line += " baseline " + formatMs(baseline->medianMs) + " ratio " + ratio;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// A figure compared with the same figure at a reference size (for example a click at
// 100,000 items against the same click at 1,000): printed as the baseline of the line.
inline void printAgainst(const std::string& name, long long n, const Figure& f, const Figure& reference) {
    print(name, n, f, &reference);
}

// A memory figure of this process from /proc/self/status ("VmHWM", "VmRSS"), in kB; 0 when
// unknown.
inline long statusKb(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    const std::string format = std::string(field) + ": %ld kB";
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, format.c_str(), &kb) == 1)
            break;
    std::fclose(f);
    return kb;
}

// Peak resident memory of this process so far (VmHWM), in kB; 0 when unknown.
inline long peakResidentKb() {
    return statusKb("VmHWM");
}

// Resident memory of this process now (VmRSS), in kB; 0 when unknown.
inline long residentKb() {
    return statusKb("VmRSS");
}

} // namespace bench
