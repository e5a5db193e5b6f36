// What streams and waves share: the weak cache by loop mode and file name, and the path of a
// sound file in the resources. Main thread only.
#pragma once

#include "core/SharedPtr.h"
#include "core/Utilities.h"

#include <cstddef>
#include <map>
#include <string>

namespace quorl
{

// Objects by "loop:<name>" or "once:<name>", held by weak entries: the cache never keeps an
// object alive, and an object erases its own entry when it dies (its entry is already empty
// by then, since the last strong member empties the weak ones first).
template <typename T> class SoundCache
{
public:
    static std::string MakeKey(std::string const& name, bool loop)
    {
        return (loop ? "loop:" : "once:") + name;
    }

    // A strong pointer to the live object of that key, or else to a new one from `make` (a
    // T*), which the cache then holds weakly.
    template <typename Make> SharedPtr<T> Get(std::string const& key, Make make)
    {
        auto const found = m_entries.find(key);
        if (found != m_entries.end() && found->second)
            return found->second.StrongCopy();
        SharedPtr<T> object(make());
        m_entries[key] = object.WeakCopy();
        return object;
    }
    // Erases the key when its entry is empty or names `object`; an entry of another object
    // stays.
    void Forget(std::string const& key, T const* object)
    {
        auto const found = m_entries.find(key);
        if (found != m_entries.end() && (!found->second || found->second.get() == object))
            m_entries.erase(found);
    }
    std::size_t Size() const { return m_entries.size(); }

private:
    std::map<std::string, SharedPtr<T>> m_entries;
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
