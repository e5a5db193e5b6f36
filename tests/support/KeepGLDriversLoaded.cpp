// The GL driver libraries stay loaded for the whole test process, so that leaks inside the
// driver keep their module names and the suppressions in scripts/lsan.supp match them.
#include "sdl/KeepGLDriversLoaded.h"

namespace
{

struct KeepLoaded
{
    KeepLoaded() { quorl::KeepGLDriversLoaded(); }
};

KeepLoaded s_keepLoaded;

} // namespace
