// Flipbooks against static sprites under the offscreen GL context (llvmpipe): the CPU time
// per frame of Layer::Tick + Layer::DrawAll for layers of 500 and 2000 looping flipbooks
// (8-page sheets, speeds 1 to 4, loop, loop_reverse and loop_pingpong) against layers of
// static sprites drawing the same texture and page rects; Layer::Tick alone, for the
// marginal stepping cost of a flipbook; and making 1000 flipbooks that name one page file
// against making one (the page-set cache reads the file and loads its image once). The GL
// work queued by a frame is finished outside the timed part. Prints the ratios at the end.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORL_BUILD_BENCH=ON
//   cmake --build build/release --target flipbook_bench && build/release/bench/flipbook_bench
#include "core/Quorl.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "scene/SpriteFactory.h"
#include "sdl/QuorlView.h"
#include "support/DdsFiles.h"
#include "support/XmlText.h"

#include <GL/gl.h>
#include "BenchSupport.h"
#include "BenchView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace quorl;

namespace
{

constexpr unsigned kPages = 8;
constexpr unsigned kPageSize = 16;
char const* const kModes[] = {"loop", "loop_reverse", "loop_pingpong"};

void WriteFile(std::string const& path, std::string bytes, bool encipher)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (encipher)
    {
        unsigned position = unsigned(bytes.size());
        Utilities::CryptBuffer(reinterpret_cast<unsigned char*>(bytes.data()),
                               unsigned(bytes.size()), position);
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// "objects/sheet" (8 pages of 16 × 16 side by side, with a click mask) and the page files
// "objects/sheet<speed>" for speeds 1 to 4.
void WriteResources(std::string const& root)
{
    WriteFile(root + "/objects/sheet.dds",
              test::BlockTexture(DdsFormat::Dxt1, kPages * kPageSize, kPageSize,
                                 [](unsigned bx, unsigned) { return 0xFF000000u | bx * 0x1F3Du; }),
              false);
    WriteFile(root + "/objects/sheet.qrm",
              test::ClickMask(kPages * kPageSize, kPageSize,
                              [](unsigned x, unsigned y) { return (x + y) % 3 != 0; }),
              false);
    for (unsigned speed = 1; speed <= 4; ++speed)
    {
        std::string xml = "<pages speed=\"" + std::to_string(speed) + "\">";
        for (unsigned i = 0; i < kPages; ++i)
            xml += "<page image=\"sheet\" left=\"" + std::to_string(i * kPageSize) +
                   "\" right=\"" + std::to_string((i + 1) * kPageSize) +
                   "\" top=\"0\" bottom=\"" + std::to_string(kPageSize) + "\"/>";
        WriteFile(root + "/objects/sheet" + std::to_string(speed) + ".xml", xml + "</pages>",
                  true);
    }
}

// The element of sprite i: a flipbook of the sheet, or a static of one of its pages.
std::string Element(bool flipbook, unsigned i)
{
    std::string const position =
        " x=\"" + std::to_string(16 + (i * 37) % 768) + "\" y=\"" + std::to_string(16 + (i * 53) % 568) + "\"";
    if (flipbook)
        return "<flipbook" + position + " path=\"objects\" object=\"sheet" +
               std::to_string(1 + i % 4) + "\" mode=\"" + kModes[i % 3] + "\"/>";
    unsigned const page = i % kPages;
    return "<static" + position + " image=\"sheet\" left=\"" + std::to_string(page * kPageSize) +
           "\" right=\"" + std::to_string((page + 1) * kPageSize) + "\" top=\"0\" bottom=\"" +
           std::to_string(kPageSize) + "\"/>";
}

Sprite* MakeSprite(std::string const& xml, Layer* layer)
{
    XmlDocument document(test::ParseXml(xml));
    return Sprite::CreateSprite(layer, "objects", document.Get(), "", nullptr);
}

// A layer of 800 × 600 units on the stack with `count` sprites of one kind.
void PushLayer(bool flipbooks, unsigned count)
{
    Layer* layer = new Layer("bench");
    layer->SetSize(800, 600);
    for (unsigned i = 0; i < count; ++i)
        layer->AddSprite(MakeSprite(Element(flipbooks, i), layer));
    Layer::AddLayer(layer);
}

void Frame(benchmark::State& state, bool flipbooks, bool draw)
{
    PushLayer(flipbooks, unsigned(state.range(0)));
    for (auto _ : state)
    {
        ++Quorl::s_frameCount;
        Layer::Tick();
        if (draw)
        {
            Layer::DrawAll();
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
    }
    Layer::Shutdown();
}

void FrameFlipbooks(benchmark::State& state) { Frame(state, true, true); }
void FrameStatics(benchmark::State& state) { Frame(state, false, true); }
void TickFlipbooks(benchmark::State& state) { Frame(state, true, false); }
void TickStatics(benchmark::State& state) { Frame(state, false, false); }

// Makes `count` flipbooks of one page file, all alive at once, then deletes them: the page
// set (and its image) goes with the last one, so every iteration reads the file again.
void CreateFlipbooks(benchmark::State& state)
{
    std::string const xml = Element(true, 0);
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (auto _ : state)
    {
        for (long i = 0; i < state.range(0); ++i)
            sprites.emplace_back(MakeSprite(xml, nullptr));
        sprites.clear();
    }
}

BENCHMARK(FrameFlipbooks)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameStatics)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TickFlipbooks)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TickStatics)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CreateFlipbooks)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    bench::UseHeadlessDrivers();
    benchmark::Initialize(&argc, argv);

    std::string const pattern = bench::MakeScratchFolder();
    if (pattern.empty())
        return 1;
    std::string const root = pattern + "/Resources";
    WriteResources(root);
    Utilities::SetResourceFolder(root);
    Utilities::SetUserFolder(pattern + "/user");

    QuorlView view;
    if (!bench::OpenView(view, "flipbook_bench"))
        return 1;
    RegisterSpriteClasses();

    bench::CpuTimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf("\nRatios (CPU time per iteration):\n");
    bench::PrintRatio("frame, 500 flipbooks / 500 statics", collector.Time("FrameFlipbooks/500"),
                      collector.Time("FrameStatics/500"));
    bench::PrintRatio("frame, 2000 flipbooks / 2000 statics", collector.Time("FrameFlipbooks/2000"),
                      collector.Time("FrameStatics/2000"));
    bench::PrintRatio("tick, 2000 flipbooks / 2000 statics", collector.Time("TickFlipbooks/2000"),
                      collector.Time("TickStatics/2000"));
    double const marginal =
        (collector.Time("TickFlipbooks/2000") - collector.Time("TickStatics/2000")) / 2000.0;
    if (collector.Time("TickStatics/2000") > 0.0)
        std::printf("%-58s %8.4f us\n", "stepping cost per flipbook", marginal);
    bench::PrintRatio("making 1000 flipbooks of one page file / making one",
                      collector.Time("CreateFlipbooks/1000"), collector.Time("CreateFlipbooks/1"));
    // Well below 1 when only the first flipbook reads the file and loads the image.
    bench::PrintRatio("  the same per flipbook", collector.Time("CreateFlipbooks/1000") / 1000.0,
                      collector.Time("CreateFlipbooks/1"));

    view.Terminate();
    std::filesystem::remove_all(pattern);
    benchmark::Shutdown();
    return 0;
}
