// The engine's frame on the demo's busiest screen (the garden with its inventory bar) under
// SDL's offscreen driver, whose context is Mesa's llvmpipe. The demo is opened from the built
// Resources as the game opens it, then the garden is opened as a screen. One frame is
// Quorl::Tick, the clear, Quorl::Render and a glFinish, measured as the CPU time of the whole
// process (llvmpipe draws on worker threads of the process). The baseline draws the same
// textured quads in a tight loop with plain GL calls: the same textures, source rectangles,
// positions, blending and order, with the same clear and glFinish. Prints the ratio of the
// two, the time from the start of the process to the first drawn frame of the first screen,
// and the peak resident memory.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORL_BUILD_BENCH=ON
//   cmake --build build/release --target frame_bench && build/release/bench/frame_bench
#include "core/Quorl.h"
#include "core/SpriteDrawData.h"
#include "core/Texture.h"
#include "core/Utilities.h"
#include "game/Screen.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "sdl/QuorlView.h"

#include <GL/gl.h>
#include "BenchSupport.h"
#include "BenchView.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace quorl;

namespace
{

// One quad of the baseline, taken from a sprite's draw data.
struct Quad
{
    unsigned texture = 0;
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0; // texture coordinates
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // layer units
    unsigned color = 0xFFFFFFFFu;
    bool blend = true;
};

std::vector<Quad> s_quads;
unsigned s_layerWidth = 0;
unsigned s_layerHeight = 0;

// The quads of one layer, after those of the layers below it.
void CollectQuads(Layer* layer)
{
    s_layerWidth = layer->GetWidth();
    s_layerHeight = layer->GetHeight();
    for (Sprite* sprite : layer->GetSprites())
    {
        SpriteDrawData d;
        if (!sprite->IsVisible() || !sprite->GetDrawData(d) || !d.texture)
            continue;
        TexturePlatformData const* const gl = d.texture->GetPlatformData();
        if (!gl || !gl->name)
            continue;
        Quad q;
        q.texture = gl->name;
        q.s0 = float(d.sourceRect.left) * gl->invWidth;
        q.t0 = float(d.sourceRect.top) * gl->invHeight;
        q.s1 = float(d.sourceRect.right + 1) * gl->invWidth;
        q.t1 = float(d.sourceRect.bottom + 1) * gl->invHeight;
        float const w = float(d.sourceRect.right - d.sourceRect.left + 1) * d.cosine * d.stretch;
        float const h = float(d.sourceRect.bottom - d.sourceRect.top + 1) * d.cosine;
        q.x0 = d.position.x - w * 0.5f;
        q.x1 = d.position.x + w * 0.5f;
        q.y0 = d.position.y - h * 0.5f;
        q.y1 = d.position.y + h * 0.5f;
        q.color = d.color;
        q.blend = d.renderMode != SpriteDrawData::kNoBlend;
        s_quads.push_back(q);
    }
}

void ClearFrame()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void EngineFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        Quorl::Tick();
        ClearFrame();
        Quorl::Render();
        glFinish();
    }
}

void PlainGLFrame(benchmark::State& state)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, double(s_layerWidth), double(s_layerHeight), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (auto _ : state)
    {
        ClearFrame();
        for (Quad const& q : s_quads)
        {
            if (q.blend)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            glBindTexture(GL_TEXTURE_2D, q.texture);
            glColor4ub(GLubyte(q.color >> 16), GLubyte(q.color >> 8), GLubyte(q.color),
                       GLubyte(q.color >> 24));
            glBegin(GL_TRIANGLE_STRIP);
            glTexCoord2f(q.s0, q.t0);
            glVertex2f(q.x0, q.y0);
            glTexCoord2f(q.s0, q.t1);
            glVertex2f(q.x0, q.y1);
            glTexCoord2f(q.s1, q.t0);
            glVertex2f(q.x1, q.y0);
            glTexCoord2f(q.s1, q.t1);
            glVertex2f(q.x1, q.y1);
            glEnd();
        }
        glFinish();
    }
    glEnable(GL_BLEND);
}

// Seconds since this process started: the boot-time clock now less the process's start in
// /proc/self/stat (clock ticks since boot).
double SecondsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::size_t const close = text.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Fields from the state (3rd) on; the start time is the 22nd.
    for (int i = 3; i < 22 && fields >> field; ++i)
    {
    }
    unsigned long long start = 0;
    if (!(fields >> start))
        return -1.0;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9 -
           double(start) / double(sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char** argv)
{
    bench::UseHeadlessDrivers();
    benchmark::Initialize(&argc, argv);

    // The demo's own Resources; what it would save goes to a folder of our own.
    std::string const pattern = bench::MakeScratchFolder();
    if (pattern.empty())
        return 1;
    Utilities::SetResourceFolder(QUORL_GAME_DIR "/Resources");
    Utilities::SetUserFolder(pattern + "/user");

    QuorlView view;
    if (!bench::OpenView(view, "frame_bench"))
        return 1;
    // The first frame of the first screen.
    Quorl::Tick();
    ClearFrame();
    Quorl::Render();
    glFinish();
    double const firstFrame = SecondsSinceProcessStart();

    // The busiest screen: the garden, whose start actions add the inventory bar over it.
    if (!Screen::SetScreen("garden"))
    {
        std::fprintf(stderr, "frame_bench: the demo has no garden\n");
        return 1;
    }
    for (int i = 0; i < 10; ++i)
    {
        Quorl::Tick();
        ClearFrame();
        Quorl::Render();
    }
    glFinish();
    for (Layer* layer : Layer::s_layers)
        CollectQuads(layer);

    benchmark::RegisterBenchmark("EngineFrame", EngineFrame)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("PlainGLFrame", PlainGLFrame)->MeasureProcessCPUTime();
    bench::CpuTimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf("\nThe garden's %zu layers, %zu quads\n", Layer::s_layers.size(), s_quads.size());
    bench::PrintRatio("frame, engine / plain GL (process CPU time)",
                      collector.TimeByPrefix("EngineFrame"), collector.TimeByPrefix("PlainGLFrame"));
    std::printf("%-62s %8.3f s\n", "process start to the first drawn frame", firstFrame);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%-62s %8.1f MB\n", "peak resident memory", double(usage.ru_maxrss) / 1024.0);

    view.Terminate();
    std::filesystem::remove_all(pattern);
    benchmark::Shutdown();
    return 0;
}
