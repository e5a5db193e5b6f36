// Particle systems on the real GL context of SDL's offscreen driver (llvmpipe), selected
// here unless SDL_VIDEODRIVER says otherwise. For N live particles in steady state (a pool
// of N, 2 s lives, N / 2 births per second, so particles are born and die every frame, with
// fades, colour and scale change, roll and a rotating attractor):
//
//   ParticlesUpdate      one 16 ms frame of system time, then the host sprite's Tick
//   ParticlesUpdateDraw  the same, then the host's layer drawn and glFinish
//   StaticSpritesDraw    baseline: N static sprites of the same image and size in one
//                        layer, drawn as a layer draws them, then glFinish
//   FlatArrayUpdate      baseline: the same per-particle arithmetic over a contiguous
//                        array in index order, without lists
//
// Each reports the time per particle and frame and the heap allocations per frame, and the
// run ends with the ratios update + draw / static sprites and update / flat array.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORL_BUILD_BENCH=ON
//   cmake --build build/release --target particle_bench && build/release/bench/particle_bench
#include "core/Quorl.h"
#include "core/QuorlPoint.h"
#include "core/TextureDds.h"
#include "core/XmlNode.h"
#include "game/Registration.h"
#include "scene/Layer.h"
#include "scene/ParticleSys.h"
#include "scene/Sprite.h"
#include "sdl/QuorlView.h"
#include "support/AllocationCounter.h"
#include "support/DdsFiles.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <GL/gl.h>
#include "BenchSupport.h"
#include "BenchView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace quorl;
using quorl::test::AllocationCounter;
using quorl::test::TempFolders;

namespace
{

constexpr unsigned kFrameMs = 16;
constexpr unsigned kWidth = 800;
constexpr unsigned kHeight = 600;

TempFolders* s_folders = nullptr;

std::string ParticleFile(unsigned n)
{
    char rate[32];
    std::snprintf(rate, sizeof rate, "%g", double(n) / 2.0);
    return "<particlesystem>"
           "<particles max=\"" +
           std::to_string(n) + "\" lifetime=\"2\" generate_rate=\"" + rate +
           "\"/>"
           "<fade_in time=\"0.2\"/><fade_out time=\"0.5\"/>"
           "<velocity direction=\"180\" random_tolerance=\"360\" start_speed=\"30\" "
           "end_speed=\"5\"/>"
           "<attractor direction=\"0\" weight=\"10\" behavior=\"rotate\" "
           "behavior_amount=\"3\"/>"
           "<start_color red=\"255\" green=\"255\" blue=\"255\"/>"
           "<end_color red=\"255\" green=\"200\" blue=\"0\" alpha=\"255\"/>"
           "<start_scale amount=\"1\"/><end_scale amount=\"0.3\"/>"
           "<roll rate=\"90\" random_start=\"1\"/>"
           "<emitter_size width=\"700\" height=\"500\"/>"
           "<sprite><static image=\"spark\" right=\"16\" bottom=\"16\"/></sprite>"
           "</particlesystem>";
}

// A layer of the window's size, on the stack, with its sprites made from the elements.
Layer* PushLayer(std::string const& xml)
{
    Layer* const layer = new Layer("P");
    layer->SetSize(kWidth, kHeight);
    XmlDocument document(test::ParseXml(xml));
    for (XmlNode const* node = document->begin(); node; node = node->GetNextSibling())
        layer->AddSprite(Sprite::CreateSprite(layer, "P", node, "", nullptr));
    Layer::AddLayer(layer);
    return layer;
}

// A host sprite in the middle of a layer, with a particle system of pool N in steady state.
struct Scene
{
    explicit Scene(unsigned n)
    {
        std::string const name = "bench" + std::to_string(n);
        TempFolders::WriteFile(s_folders->Resources() + "/particlesystems/" + name + ".xml",
                               ParticleFile(n), true);
        layer = PushLayer("<l><static image=\"spark\" x=\"400\" y=\"300\" right=\"16\" "
                          "bottom=\"16\"/></l>");
        host = layer->GetSprites()[0];
        ParticleSys::CreateParticleSystem(name, "bench", host);
        instance = ParticleSys::FindInstance("bench");
        // Three seconds: past the first lives, births and deaths balance.
        for (int frame = 0; frame < 190; ++frame)
            Frame();
    }
    ~Scene() { Layer::Shutdown(); }

    void Frame()
    {
        Quorl::s_systemTime += kFrameMs;
        host->Tick();
    }

    Layer* layer = nullptr;
    Sprite* host = nullptr;
    ParticleSys::ParticleSystemInstance* instance = nullptr;
};

void Report(benchmark::State& state, unsigned n, unsigned long allocations)
{
    state.counters["per_particle"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = benchmark::Counter(
        double(allocations) / double(std::max<benchmark::IterationCount>(state.iterations(), 1)));
}

void ParticlesUpdate(benchmark::State& state)
{
    unsigned const n = unsigned(state.range(0));
    Scene scene(n);
    unsigned long allocations = 0;
    {
        AllocationCounter counter;
        for (auto _ : state)
            scene.Frame();
        allocations = counter.Count();
    }
    state.counters["live"] = double(scene.instance->GetNumLive());
    Report(state, n, allocations);
}

void ParticlesUpdateDraw(benchmark::State& state)
{
    unsigned const n = unsigned(state.range(0));
    Scene scene(n);
    unsigned long allocations = 0;
    {
        AllocationCounter counter;
        for (auto _ : state)
        {
            scene.Frame();
            scene.layer->Draw();
            glFinish();
        }
        allocations = counter.Count();
    }
    state.counters["live"] = double(scene.instance->GetNumLive());
    Report(state, n, allocations);
}

void StaticSpritesDraw(benchmark::State& state)
{
    unsigned const n = unsigned(state.range(0));
    std::string xml = "<l>";
    for (unsigned i = 0; i < n; ++i)
        xml += "<static image=\"spark\" x=\"" + std::to_string(50 + (i * 37) % 700) + "\" y=\"" +
               std::to_string(50 + (i * 53) % 500) + "\" right=\"16\" bottom=\"16\"/>";
    xml += "</l>";
    Layer* const layer = PushLayer(xml);
    unsigned long allocations = 0;
    {
        AllocationCounter counter;
        for (auto _ : state)
        {
            layer->Draw();
            glFinish();
        }
        allocations = counter.Count();
    }
    Layer::Shutdown();
    Report(state, n, allocations);
}

// The particle arithmetic of one frame over a plain array.
struct FlatParticle
{
    QuorlPoint<float> position;
    QuorlPoint<float> velocity;
    float scale = 1.0f;
    float roll = 0.0f;
    float fade = 0.0f;
    unsigned age = 0;
    unsigned remaining = 0;
    unsigned color = 0xFFFFFFFFu;
};

void FlatArrayUpdate(benchmark::State& state)
{
    unsigned const n = unsigned(state.range(0));
    std::vector<FlatParticle> particles(n);
    for (unsigned i = 0; i < n; ++i)
    {
        FlatParticle& p = particles[i];
        p.remaining = 2000 - (i * 2000) / n;
        p.age = 2000 - p.remaining;
        SetVecToHeading(p.velocity, float(i % 360));
        p.position = QuorlPoint<float>(float(i % 800), float(i % 600));
    }
    float const start[4] = {255, 255, 255, 255};
    float const end[4] = {255, 255, 200, 0};
    float angle = 0.0f;
    unsigned long allocations = 0;
    {
        AllocationCounter counter;
        for (auto _ : state)
        {
            unsigned const elapsed = kFrameMs;
            float const seconds = float(elapsed) * 0.001f;
            angle += 3.0f;
            if (angle > 180.0f)
                angle = -179.999f;
            QuorlPoint<float> attractor;
            SetVecToHeading(attractor, angle);
            attractor.x *= seconds * 10.0f;
            attractor.y *= seconds * 10.0f;
            for (FlatParticle& p : particles)
            {
                if (elapsed > p.remaining)
                {
                    p.age = 0;
                    p.remaining = 2000;
                    continue;
                }
                unsigned const a = p.age;
                p.remaining -= elapsed;
                p.age += elapsed;
                float const total = float(a) + float(p.remaining);
                float const t = total > 0.0f ? float(a) / total : 1.0f;
                if (a < 200)
                    p.fade = float(a) / 200.0f;
                else if (p.remaining < 500)
                    p.fade = float(p.remaining) / 500.0f;
                else
                    p.fade = 1.0f;
                unsigned color = 0;
                for (int c = 0; c < 4; ++c)
                    color = (color << 8) |
                            (unsigned(std::max(0.0f, start[c] + (end[c] - start[c]) * t)) & 0xFFu);
                p.color = color;
                float const ease = t * t * (3.0f - 2.0f * t);
                float const length = p.velocity.Lengthf();
                if (length > 0.0f && std::isfinite(length))
                {
                    float const f = (30.0f + ease * -25.0f) * seconds / length;
                    p.velocity.x *= f;
                    p.velocity.y *= f;
                }
                p.velocity += attractor;
                p.position += p.velocity;
                p.roll += 90.0f * seconds;
                p.scale = 1.0f + ease * -0.7f;
            }
            benchmark::DoNotOptimize(particles.data());
            benchmark::ClobberMemory();
        }
        allocations = counter.Count();
    }
    Report(state, n, allocations);
}

BENCHMARK(ParticlesUpdate)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384);
BENCHMARK(ParticlesUpdateDraw)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384);
BENCHMARK(StaticSpritesDraw)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384);
BENCHMARK(FlatArrayUpdate)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384);

// Keeps every run's time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(std::vector<Run> const& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (Run const& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void PrintRatios() const
    {
        std::printf("\n%8s %26s %26s\n", "N", "update+draw / static draw", "update / flat array");
        for (unsigned n : {256u, 1024u, 4096u, 16384u})
        {
            std::string const arg = "/" + std::to_string(n);
            double const update = Time("ParticlesUpdate" + arg);
            double const both = Time("ParticlesUpdateDraw" + arg);
            double const sprites = Time("StaticSpritesDraw" + arg);
            double const flat = Time("FlatArrayUpdate" + arg);
            std::printf("%8u %26.2f %26.2f\n", n, sprites > 0 ? both / sprites : 0.0,
                        flat > 0 ? update / flat : 0.0);
        }
    }

private:
    double Time(std::string const& name) const
    {
        auto const it = m_times.find(name);
        return it == m_times.end() ? 0.0 : it->second;
    }

    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    bench::UseHeadlessDrivers();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    TempFolders folders;
    s_folders = &folders;
    std::string const image = test::SolidTexture(DdsFormat::Dxt5, 16, 16, 0xFFFFFFFF);
    TempFolders::WriteFile(folders.Resources() + "/P/spark.dds", image, false);
    TempFolders::WriteFile(folders.Resources() + "/particlesystems/spark.dds", image, false);

    QuorlView view;
    if (!bench::OpenView(view, "particle_bench", kWidth, kHeight))
        return 1;
    RegisterAll();
    ParticleSys::SeedRandNum(1);
    Quorl::s_systemTime = 1000;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();

    Layer::Shutdown();
    view.Terminate();
    benchmark::Shutdown();
    return 0;
}
