// The shell's view as the benchmarks open it: SDL's window with its GL context, the engine
// launched and one frame drawn at the window size asked for.
#pragma once

#include "core/Quorl.h"
#include "sdl/QuorlView.h"

#include <cstdio>

namespace quorl::bench
{

// False, with a line naming the benchmark and the reason, when no GL context can be had.
inline bool OpenView(QuorlView& view, char const* benchName, unsigned width = 800,
                     unsigned height = 600)
{
    if (!view.Create())
    {
        std::fprintf(stderr, "%s: no GL context: %s\n", benchName, view.Error());
        return false;
    }
    view.Launch();
    Quorl::SetWindowedSize(width, height);
    view.Draw();
    return true;
}

} // namespace quorl::bench
