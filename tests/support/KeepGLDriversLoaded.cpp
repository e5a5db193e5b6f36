// SDL unloads the GL libraries when its video subsystem quits, and the Mesa driver they
// loaded goes with them. Leaks inside the driver then show up with no module name, so the
// sanitizer's suppressions cannot name them. Keeping the driver libraries loaded for the
// whole test process lets the suppressions in tests/lsan.supp match.
#include <dlfcn.h>

namespace
{

struct KeepLoaded
{
    KeepLoaded()
    {
        char const* const libraries[] = {
            "libEGL_mesa.so.0",
            "libGLX_mesa.so.0",
            "libglapi.so.0",
            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
        };
        for (char const* name : libraries)
            dlopen(name, RTLD_LAZY | RTLD_GLOBAL | RTLD_NODELETE);
    }
};

KeepLoaded s_keepLoaded;

} // namespace
