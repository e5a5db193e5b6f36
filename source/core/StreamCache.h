// What streams and waves share: the weak cache by loop mode and file name, and the path of a
// sound file in the resources. Main thread only.
#pragma once

#include "core/Utilities.h"
#include "core/WeakCache.h"

#include <string>

namespace quorl
{

// Objects by "loop:<name>" or "once:<name>" (see core/WeakCache.h).
template <typename T> class SoundCache : public WeakCache<T>
{
public:
    static std::string MakeKey(std::string const& name, bool loop)
    {
        return (loop ? "loop:" : "once:") + name;
    }
};

// The resource path of "./<folder>/<name>" with every backslash taken as a slash; empty when
// the name leaves the resources.
inline std::string MakeSoundPath(char const* folder, std::string const& name)
{
    std::string path = std::string("./") + folder + "/" + name;
    Utilities::FixFilePath(path);
    return Utilities::GetResourcePath(path);
}

} // namespace quorl
