// A string-keyed cache of weak entries, shared by the textures, the sounds and the page sets:
// the cache never keeps an object alive, and an object erases its own entry when it dies
// (its entry is already empty by then, since the last strong member empties the weak ones
// first). Main thread only.
#pragma once

#include "core/SharedPtr.h"

#include <cstddef>
#include <map>
#include <string>

namespace quorl
{

template <typename T> class WeakCache
{
public:
    // A strong pointer to the live object of that key, or else to a new one from `make` (a
    // T*), which the cache then holds weakly. A null from `make` is returned empty and
    // cached nowhere, so a later Get tries again.
    template <typename Make> SharedPtr<T> Get(std::string const& key, Make make)
    {
        auto const found = m_entries.find(key);
        if (found != m_entries.end() && found->second)
            return found->second.StrongCopy();
        SharedPtr<T> object(make());
        if (object)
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

} // namespace quorl
