// The game's entry point. The engine reads no command line.
#include "sdl/QuorlView.h"

#include <cstdio>

int main(int, char**)
{
    QuorlView view;
    if (!view.Create())
    {
        std::fprintf(stderr, "%s\n", view.Error());
        return 1;
    }
    view.Launch();
    return view.Run();
}
