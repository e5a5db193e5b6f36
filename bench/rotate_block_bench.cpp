// The rotate-block puzzle's set-up time through its pure board functions: board generation
// and the scramble, for a typical 6 × 6 board (level 0.6, every piece allowed) and for an
// 8 × 8 board that exhausts the generation budget and falls back to the snake (level 0.5,
// no joints, crosses or empty cells). Each is reported as a share of one 60 Hz frame, and
// against a baseline measured in the same run: the generator alone drawing as many values
// as the exhausted case does (the budget).
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORL_BUILD_BENCH=ON
//   cmake --build build/release --target rotate_block_bench && build/release/bench/rotate_block_bench
#include "core/RandNum.h"
#include "game/solveItems/RotateBlockPuzzle.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace quorl;
using solveItems::RotateBlockPuzzle;

namespace
{

double const kFrameMs = 1000.0 / 60.0;

void SetUpBoard(benchmark::State& state, unsigned size, float level, bool allowed)
{
    unsigned seed = 1;
    for (auto _ : state)
    {
        RandNum generator(seed++);
        RotateBlockPuzzle::Board board = RotateBlockPuzzle::GenerateBoard(
            generator, size, size, level, allowed, allowed, allowed);
        RotateBlockPuzzle::ScrambleBoard(generator, board, false);
        benchmark::DoNotOptimize(board.turns.data());
    }
}

void Typical(benchmark::State& state)
{
    SetUpBoard(state, 6, 0.6f, true);
}

void Exhausted(benchmark::State& state)
{
    SetUpBoard(state, 8, 0.5f, false);
}

// The generator alone, as many fractions as the whole budget draws.
void DrawsOnly(benchmark::State& state)
{
    RandNum generator(1);
    for (auto _ : state)
    {
        bool any = false;
        for (unsigned long i = 0; i < RotateBlockPuzzle::kGenerationBudget; ++i)
            any ^= 0.5f > generator.NextFraction();
        benchmark::DoNotOptimize(any);
    }
}

} // namespace

BENCHMARK(Typical)->Unit(benchmark::kMillisecond);
BENCHMARK(Exhausted)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawsOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::CpuTimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    double const typical = collector.Time("Typical");
    double const exhausted = collector.Time("Exhausted");
    double const draws = collector.Time("DrawsOnly");
    std::printf("\nSet-up time (CPU time per board):\n");
    std::printf("%-52s %8.3f frames (goal < 0.1)\n", "typical 6 x 6, level 0.6 / one 60 Hz frame",
                typical / kFrameMs);
    std::printf("%-52s %8.3f frames (goal < 6)\n", "exhausted 8 x 8, fallback / one 60 Hz frame",
                exhausted / kFrameMs);
    if (draws > 0.0)
    {
        std::printf("%-52s %8.3f\n", "exhausted 8 x 8 / the budget's draws alone",
                    exhausted / draws);
        std::printf("%-52s %8.5f\n", "typical 6 x 6 / the budget's draws alone", typical / draws);
    }
    benchmark::Shutdown();
    return 0;
}
