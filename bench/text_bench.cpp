// String sprites under the offscreen GL context (llvmpipe), each case against a baseline
// measured in the same run:
//   - the per-frame draw (Layer::DrawAll) of 200 string sprites of 100 × 20 units whose text
//     does not change, against 200 static sprites of the same size: the unchanged path draws
//     from the kept region and neither renders the text again nor uploads it;
//   - one render of a changed 40-character line through the sprite (GetCurrentDrawData:
//     the text composed, rendered and uploaded), against Font::DrawString of the same text
//     into a buffer of the same box alone: the sprite's own overhead.
// The GL work queued by a frame is finished outside the timed part. Prints the ratios.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORL_BUILD_BENCH=ON
//   cmake --build build/release --target text_bench && build/release/bench/text_bench
#include "core/Font.h"
#include "core/Quorl.h"
#include "core/StringTable.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "scene/SpriteFactory.h"
#include "scene/sprites/String.h"
#include "sdl/QuorlView.h"
#include "support/DdsFiles.h"
#include "support/XmlText.h"

#include <GL/gl.h>
#include "BenchSupport.h"
#include "BenchView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace quorl;

namespace
{

constexpr unsigned kSprites = 200;
constexpr char const* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The changed line's box: 40 characters of 14-pixel DejaVu fit in 400 × 24.
constexpr unsigned kLineWidth = 400;
constexpr unsigned kLineHeight = 24;
std::wstring const kLines[2] = {L"The owl sits in the oak by the garden gate",
                                L"A snail crosses the path under the lantern"};

SharedPtr<Font> s_font;

void WriteFile(std::string const& path, std::string const& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The static sprites' image and the font.
bool WriteResources(std::string const& root)
{
    WriteFile(root + "/bench/box.dds",
              test::SolidTexture(DdsFormat::Dxt1, 128, 32, 0xFF8090A0u));
    std::ifstream font(kFontFile, std::ios::binary);
    if (!font)
        return false;
    std::string const bytes((std::istreambuf_iterator<char>(font)),
                            std::istreambuf_iterator<char>());
    WriteFile(root + "/fonts/DejaVuSans.ttf", bytes);
    return true;
}

// The table entries "t<i>", one short text each, and the two lines "a" and "b".
void FillTable()
{
    StringTable& table = *StringTable::GetInstance();
    for (unsigned i = 0; i < kSprites; ++i)
    {
        StringData& entry = table["t" + std::to_string(i)];
        entry.text = L"Item " + std::to_wstring(i);
        entry.font = s_font.StrongCopy();
    }
    for (unsigned i = 0; i < 2; ++i)
    {
        StringData& entry = table[i == 0 ? "a" : "b"];
        entry.text = kLines[i];
        entry.font = s_font.StrongCopy();
    }
}

Sprite* MakeSprite(std::string const& xml, Layer* layer)
{
    XmlDocument document(test::ParseXml(xml));
    return Sprite::CreateSprite(layer, "bench", document.Get(), "", nullptr);
}

// Sprite i of one kind: a string of its own key, or a static, 100 × 20 units at one of a
// grid of places on the 800 × 600 layer.
std::string Element(bool string, unsigned i)
{
    int const left = int(8 + (i % 7) * 112);
    int const top = int(8 + (i / 7) * 20);
    if (string)
        return "<string key=\"t" + std::to_string(i) + "\" left=\"" + std::to_string(left) +
               "\" right=\"" + std::to_string(left + 101) + "\" top=\"" + std::to_string(top) +
               "\" bottom=\"" + std::to_string(top + 21) + "\"/>";
    return "<static image=\"box\" x=\"" + std::to_string(left + 50) + "\" y=\"" +
           std::to_string(top + 10) + "\" right=\"100\" bottom=\"20\"/>";
}

void Frames(benchmark::State& state, bool strings)
{
    Layer* layer = new Layer("bench");
    layer->SetSize(800, 600);
    for (unsigned i = 0; i < kSprites; ++i)
        layer->AddSprite(MakeSprite(Element(strings, i), layer));
    Layer::AddLayer(layer);
    Layer::DrawAll(); // the strings render and upload their texts once
    glFinish();
    unsigned const renders = sprites::String::GetRenderCount();
    for (auto _ : state)
    {
        Layer::DrawAll();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    if (sprites::String::GetRenderCount() != renders)
        state.SkipWithError("an unchanged text was rendered again");
    Layer::Shutdown();
}

void DrawStrings(benchmark::State& state) { Frames(state, true); }
void DrawStatics(benchmark::State& state) { Frames(state, false); }

// The sprite's path for a changed line: the key switches between two lines of 40
// characters, so every draw renders and uploads.
void ChangedLineSprite(benchmark::State& state)
{
    Layer* layer = new Layer("bench");
    layer->SetSize(800, 600);
    auto* string = static_cast<sprites::String*>(MakeSprite(
        "<string key=\"a\" left=\"0\" right=\"" + std::to_string(kLineWidth + 1) +
            "\" top=\"0\" bottom=\"" + std::to_string(kLineHeight + 1) + "\"/>",
        layer));
    layer->AddSprite(string);
    Layer::AddLayer(layer);
    unsigned const renders = sprites::String::GetRenderCount();
    unsigned i = 0;
    for (auto _ : state)
    {
        string->SetKey((++i & 1) != 0 ? "b" : "a");
        SpriteDrawData data;
        benchmark::DoNotOptimize(string->GetCurrentDrawData(data));
    }
    if (sprites::String::GetRenderCount() - renders != i)
        state.SkipWithError("a changed text was not rendered");
    glFinish();
    Layer::Shutdown();
}

// Font::DrawString alone of the same lines into a buffer of the same box.
void ChangedLineDrawString(benchmark::State& state)
{
    std::vector<unsigned char> buffer(kLineWidth * kLineHeight);
    unsigned i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(s_font->DrawString(kLines[++i & 1], kLineWidth, kLineHeight,
                                                    buffer.data(), 1, 1, Font::kMultiline,
                                                    false));
}

BENCHMARK(DrawStrings)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawStatics)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChangedLineSprite)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChangedLineDrawString)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    bench::UseHeadlessDrivers();
    benchmark::Initialize(&argc, argv);

    std::string const pattern = bench::MakeScratchFolder();
    if (pattern.empty())
        return 1;
    std::string const root = pattern + "/Resources";
    if (!WriteResources(root))
    {
        std::fprintf(stderr, "text_bench: no font at %s\n", kFontFile);
        return 1;
    }
    Utilities::SetResourceFolder(root);
    Utilities::SetUserFolder(pattern + "/user");

    QuorlView view;
    if (!bench::OpenView(view, "text_bench"))
        return 1;
    RegisterSpriteClasses();
    Font::Init();
    s_font = Font::Get("DejaVuSans.ttf", 14);
    if (!s_font)
    {
        std::fprintf(stderr, "text_bench: the font does not load\n");
        return 1;
    }
    FillTable();

    bench::CpuTimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf("\nRatios (CPU time per iteration):\n");
    // Near 1 when an unchanged string draws from its kept region like a static.
    bench::PrintRatio("frame, 200 unchanged strings / 200 statics of 100 x 20",
                      collector.Time("DrawStrings"), collector.Time("DrawStatics"));
    // A little above 1: the composition, the comparison with the cache and the upload.
    bench::PrintRatio("changed 40-character line, sprite / Font::DrawString alone",
                      collector.Time("ChangedLineSprite"), collector.Time("ChangedLineDrawString"));

    s_font.Reset();
    StringTable::Shutdown();
    view.Terminate();
    std::filesystem::remove_all(pattern);
    benchmark::Shutdown();
    return 0;
}
