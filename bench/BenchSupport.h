// What the benchmarks share: the console output with each run's CPU time per iteration
// kept by name, the headless drivers, and a scratch folder of the run's own.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quorl::bench
{

class CpuTimeCollector : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(std::vector<Run> const& runs) override
    {
        for (Run const& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of the run of that name; 0 when there is none.
    double Time(std::string const& name) const
    {
        auto const found = times.find(name);
        return found == times.end() ? 0.0 : found->second;
    }
    // The time of the first run whose name starts with the prefix; 0 when there is none.
    double TimeByPrefix(std::string const& prefix) const
    {
        for (auto const& [name, time] : times)
            if (name.rfind(prefix, 0) == 0)
                return time;
        return 0.0;
    }
    std::map<std::string, double> times;
};

// SDL's offscreen video, the dummy audio and OpenAL Soft's null output, unless the user
// chose otherwise.
inline void UseHeadlessDrivers()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
}

// A new folder in the temporary folder, so two runs at once do not clash; empty on failure.
inline std::string MakeScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quorl-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// One line of the summary: the label and value ÷ baseline; nothing when the baseline is not
// positive (a run that did not happen).
inline void PrintRatio(char const* what, double value, double baseline)
{
    if (baseline > 0.0)
        std::printf("%-62s %8.2f\n", what, value / baseline);
}

} // namespace quorl::bench
