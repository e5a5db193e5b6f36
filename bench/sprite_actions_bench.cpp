// Timed sprite actions as per-frame work: one ActionList::Continue pass over N forked runs
// of fade_alpha, fade_color and move_to on N code-built sprites, each against the bare work
// (a plain loop that reads the same clock once per sprite and computes and writes the same
// values); and one fade_alpha over a set of N members against N single fades. The runs are
// long (their end is never reached), so every pass steps every run. Prints the ratios for
// N = 100, 1000 and 10000 at the end; they should not grow with N.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORL_BUILD_BENCH=ON
//   cmake --build build/release --target sprite_actions_bench &&
//     build/release/bench/sprite_actions_bench
#include "core/Clock.h"
#include "core/Quorl.h"
#include "core/Truncate.h"
#include "core/XmlNode.h"
#include "game/Registration.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "scene/SpriteSet.h"
#include "script/ActionList.h"
#include "script/actions/FadeActions.h"
#include "support/XmlText.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace quorl;

namespace
{

class BenchSprite : public Sprite
{
public:
    BenchSprite() : Sprite(nullptr, nullptr, nullptr, nullptr) {}
    unsigned GetType() const override { return 999; }
    Sprite* Copy(Clock const*) const override { return nullptr; }
    bool GetCurrentDrawData(SpriteDrawData&) override { return false; }
};

// A layer with one set of every sprite but the first.
class BenchLayer : public Layer
{
public:
    BenchLayer() : Layer("bench") {}
    SpriteSet* GetSpriteSet(std::string const& name) override
    {
        return name == "all" ? &set : nullptr;
    }
    SpriteSet set;
};

constexpr char const* kLong = R"( duration="1000000")"; // about 11.6 days

SharedPtr<ActionList> Parse(std::string const& xml)
{
    XmlNode const* const root = test::ParseXml(xml);
    SharedPtr<ActionList> list = ActionList::Create(root, true);
    XmlNode::CloseDocument(root);
    return list;
}

// A layer of n sprites (the first named "lead", a destination "d" beside them).
BenchLayer* MakeLayer(unsigned n, std::vector<Sprite*>& sprites)
{
    auto* const layer = new BenchLayer();
    Layer::AddLayer(layer);
    sprites.clear();
    for (unsigned i = 0; i < n; ++i)
    {
        auto* const sprite = new BenchSprite();
        sprite->SetName(i == 0 ? "lead" : "s" + std::to_string(i));
        sprite->SetLocation(QuorlPoint<int>(int(i % 800), int(i % 600)));
        layer->AddSprite(sprite);
        sprites.push_back(sprite);
        if (i > 0)
            layer->set.AddSprite(sprite);
    }
    auto* const destination = new BenchSprite();
    destination->SetName("d");
    destination->SetLocation(QuorlPoint<int>(400, 300));
    layer->AddSprite(destination);
    return layer;
}

// Forked runs of the action on every sprite (as the acting sprite), then passes.
void Passes(benchmark::State& state, std::string const& action)
{
    std::vector<Sprite*> sprites;
    Layer* const layer = MakeLayer(unsigned(state.range(0)), sprites);
    SharedPtr<ActionList> const list = Parse("<l>" + action + "</l>");
    for (Sprite* const sprite : sprites)
        ActionList::Execute(list, layer, sprite);
    ActionList::Continue(); // the first steps
    for (auto _ : state)
    {
        Quorl::s_systemTime += 1;
        ActionList::Continue();
    }
    ActionList::TerminateAll();
    Layer::Shutdown();
}

void FadeAlphaPass(benchmark::State& state)
{
    Passes(state, std::string(R"(<fade_alpha alpha="255")") + kLong + "/>");
}

void FadeColorPass(benchmark::State& state)
{
    Passes(state,
           std::string(R"(<fade_color red="10" green="200" blue="30" alpha="0")") + kLong + "/>");
}

void MoveToPass(benchmark::State& state)
{
    Passes(state, std::string(R"(<move_to target="d")") + kLong + "/>");
}

// One run over the set of every sprite but the first, against n single runs.
void FadeAlphaSetPass(benchmark::State& state)
{
    std::vector<Sprite*> sprites;
    Layer* const layer = MakeLayer(unsigned(state.range(0)) + 1, sprites);
    ActionList::Execute(Parse(std::string(R"(<l><fade_alpha sprite="lead" set="all" alpha="255")") +
                              kLong + "/></l>"),
                        layer, nullptr);
    ActionList::Continue();
    for (auto _ : state)
    {
        Quorl::s_systemTime += 1;
        ActionList::Continue();
    }
    ActionList::TerminateAll();
    Layer::Shutdown();
}

// The bare work of the same passes: per sprite one clock reading and the same arithmetic.
struct Bare
{
    Sprite* sprite;
    unsigned start;
    unsigned from;
    QuorlPoint<float> centre;
    QuorlPoint<float> offset;
};

template <typename Step> void BareLoop(benchmark::State& state, Step step)
{
    std::vector<Sprite*> sprites;
    MakeLayer(unsigned(state.range(0)), sprites);
    Clock const* const clock = Clock::Get("");
    std::vector<Bare> bare;
    for (Sprite* const sprite : sprites)
        bare.push_back(Bare{sprite, clock->GetTime(), sprite->GetColor(), sprite->GetCenter(),
                            QuorlPoint<float>(400, 300) - sprite->GetCenter()});
    float const rate = 1.0f / 1000000000.0f;
    for (auto _ : state)
    {
        Quorl::s_systemTime += 1;
        for (Bare& b : bare)
            step(b, float(clock->GetTime() - b.start) * rate);
        benchmark::ClobberMemory();
    }
    Layer::Shutdown();
}

void FadeAlphaBare(benchmark::State& state)
{
    BareLoop(state,
             [](Bare& b, float t)
             {
                 unsigned const a = actions::InterpolateByte(b.from >> 24, 255, t);
                 b.sprite->SetColor((b.sprite->GetColor() & 0x00FFFFFFu) | (a << 24));
             });
}

void FadeColorBare(benchmark::State& state)
{
    BareLoop(state, [](Bare& b, float t)
             { b.sprite->SetColor(actions::InterpolateColor(b.from, 0x000AC81Eu, t)); });
}

void MoveToBare(benchmark::State& state)
{
    BareLoop(
        state, [](Bare& b, float t)
        { b.sprite->SetLocation(b.centre + QuorlPoint<float>(b.offset.x * t, b.offset.y * t)); });
}

#define SIZES ->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)
BENCHMARK(FadeAlphaPass) SIZES;
BENCHMARK(FadeAlphaBare) SIZES;
BENCHMARK(FadeColorPass) SIZES;
BENCHMARK(FadeColorBare) SIZES;
BENCHMARK(MoveToPass) SIZES;
BENCHMARK(MoveToBare) SIZES;
BENCHMARK(FadeAlphaSetPass) SIZES;

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RegisterAll();
    Quorl::s_systemTime = 1000;
    bench::CpuTimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf("\nRatios (CPU time per pass):\n");
    for (char const* n : {"100", "1000", "10000"})
    {
        auto const ratio = [&](char const* what, std::string const& a, std::string const& b)
        {
            double const base = collector.Time(b + "/" + n);
            if (base > 0.0)
                std::printf("%-48s N = %-6s %8.2f\n", what, n, collector.Time(a + "/" + n) / base);
        };
        ratio("fade_alpha runs / bare loop", "FadeAlphaPass", "FadeAlphaBare");
        ratio("fade_color runs / bare loop", "FadeColorPass", "FadeColorBare");
        ratio("move_to runs / bare loop", "MoveToPass", "MoveToBare");
        ratio("fade_alpha over a set of N / N fade_alpha runs", "FadeAlphaSetPass",
              "FadeAlphaPass");
    }
    Clock::Shutdown();
    benchmark::Shutdown();
    return 0;
}
