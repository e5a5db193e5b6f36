// For sanitizer builds: keeps the system's GL driver libraries loaded until the process
// ends. SDL unloads them when its video subsystem quits, and the leak checker at exit can
// then no longer name the module of a leak inside the driver, so the suppressions in
// scripts/lsan.supp cannot match it. Call before the video starts; a library that cannot
// be found is skipped.
#pragma once

namespace quorl
{

void KeepGLDriversLoaded();

} // namespace quorl
