// The game's entry point. The engine reads no command line.
#include "core/Utilities.h"
#include "game/GameData.h"
#include "sdl/KeepGLDriversLoaded.h"
#include "sdl/QuorlView.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>

namespace
{

bool IsSet(char const* name)
{
    char const* const value = std::getenv(name);
    return value && *value;
}

// True when the folder exists and its entries can be listed.
bool IsReadableFolder(std::string const& folder)
{
    DIR* const dir = opendir(folder.c_str());
    if (!dir)
        return false;
    closedir(dir);
    return true;
}

// Starts SDL's video on a real display. Left to itself SDL falls back to its offscreen
// driver when no display answers, and the game would run where nobody sees it, so unless
// the user named a driver (headless runs and the tests name "offscreen") every driver but
// offscreen and dummy is offered. Wayland is left out when nothing says where its server
// is: it cannot connect then and would only print a complaint. False when none starts.
bool StartVideoOnADisplay()
{
    if (!IsSet("SDL_VIDEODRIVER"))
    {
        bool const waylandReachable =
            IsSet("XDG_RUNTIME_DIR") || IsSet("WAYLAND_DISPLAY") || IsSet("WAYLAND_SOCKET");
        std::string drivers;
        for (int i = 0, n = SDL_GetNumVideoDrivers(); i < n; ++i)
        {
            char const* const name = SDL_GetVideoDriver(i);
            if (!name || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
                (!waylandReachable && std::strcmp(name, "wayland") == 0))
                continue;
            drivers += drivers.empty() ? "" : ",";
            drivers += name;
        }
        if (drivers.empty())
            return false;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

} // namespace

int main(int, char**)
{
#if defined(QUORL_SANITIZE)
    quorl::KeepGLDriversLoaded();
#endif
    std::string const& resources = quorl::Utilities::GetResourceFolder();
    if (!IsReadableFolder(resources))
    {
        std::fprintf(stderr, "cannot read the resource folder %s\n", resources.c_str());
        return 1;
    }
    if (!StartVideoOnADisplay())
    {
        std::fprintf(stderr, "cannot open a window: no display\n");
        return 1;
    }
    int status = 1;
    {
        QuorlView view;
        if (view.Create())
        {
            view.Launch();
            // Start-up has read the game data; without it there is no first screen.
            if (quorl::GameData::GetInstance()->WasRead())
                status = view.Run();
            else
            {
                std::fprintf(stderr, "cannot read the game data %s/gamedata.xml\n",
                             resources.c_str());
                view.Terminate();
            }
        }
        else
        {
            std::fprintf(stderr, "%s\n", view.Error());
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO); // the start above; the view has let go of its own
    return status;
}
