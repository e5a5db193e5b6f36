#include "sdl/KeepGLDriversLoaded.h"

#include <cstdlib>
#include <dlfcn.h>
#include <limits.h>
#include <string>

namespace quorl
{

namespace
{

void* Pin(std::string const& name)
{
    return dlopen(name.c_str(), RTLD_LAZY | RTLD_GLOBAL | RTLD_NODELETE);
}

// The folder of Mesa's drivers: the first of LIBGL_DRIVERS_PATH when set, as Mesa itself
// reads it, else "dri" beside the library that loads them.
std::string DriverFolder(void* loader)
{
    if (char const* path = std::getenv("LIBGL_DRIVERS_PATH"); path && *path)
    {
        std::string const folders(path);
        return folders.substr(0, folders.find(':'));
    }
    char origin[PATH_MAX] = {};
    if (!loader || dlinfo(loader, RTLD_DI_ORIGIN, origin) != 0)
        return std::string();
    return std::string(origin) + "/dri";
}

} // namespace

void KeepGLDriversLoaded()
{
    void* const egl = Pin("libEGL_mesa.so.0");
    void* const glx = Pin("libGLX_mesa.so.0");
    Pin("libglapi.so.0");
    std::string const folder = DriverFolder(egl ? egl : glx);
    if (!folder.empty())
        Pin(folder + "/swrast_dri.so"); // the software driver of headless runs; keeps LLVM too
}

} // namespace quorl
