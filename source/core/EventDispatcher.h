// The two listener tables behind an event channel, and the trait that fixes which one each
// record type uses.
//
// Both keep listeners in an ordered map under ids counted from 1 that are never handed out
// twice, and call them in id order. Dispatcher walks its live table: while a pass runs
// (nested passes included) it refuses additions with id 0, and a removal only marks the
// entry, which is not called again and is erased when the outermost pass ends. SafeDispatcher
// walks a copy of its table, so additions are always accepted (and called from the next
// pass on); a removal erases at once and the running pass skips the removed id. Main thread
// only; nothing is locked.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

namespace quorl
{

template <typename F, typename A> class Dispatcher
{
public:
    // The new id, or 0 while a pass runs (nothing is stored and no id is used up).
    unsigned AddListener(F const& function)
    {
        if (m_depth != 0)
            return 0;
        ++m_lastId;
        m_listeners.emplace(m_lastId, Entry{function, true});
        return m_lastId;
    }

    // An id that is not there (0 included) is ignored.
    void RemoveListener(unsigned id)
    {
        auto const it = m_listeners.find(id);
        if (it == m_listeners.end())
            return;
        if (m_depth == 0)
        {
            m_listeners.erase(it);
            return;
        }
        if (it->second.alive)
        {
            it->second.alive = false;
            m_removed.push_back(id);
        }
    }

    // One pass over the live table in id order. Nothing is inserted or erased while any pass
    // runs, so the walk's iterator stays valid whatever the listeners do.
    void Dispatch(A const& args)
    {
        ++m_depth;
        for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it)
        {
            if (it->second.alive)
                it->second.function(args);
        }
        if (--m_depth == 0 && !m_removed.empty())
        {
            for (unsigned id : m_removed)
                m_listeners.erase(id);
            m_removed.clear();
        }
    }

    std::size_t Count() const { return m_listeners.size() - m_removed.size(); }

private:
    struct Entry
    {
        F function;
        bool alive;
    };

    std::map<unsigned, Entry> m_listeners;
    unsigned m_lastId = 0;
    unsigned m_depth = 0;            // passes running on this channel, nested ones included
    std::vector<unsigned> m_removed; // marked during a pass, erased when the outermost ends
};

template <typename F, typename A> class SafeDispatcher
{
public:
    unsigned AddListener(F const& function)
    {
        ++m_lastId;
        m_listeners.emplace(m_lastId, function);
        return m_lastId;
    }

    void RemoveListener(unsigned id) { m_listeners.erase(id); }

    // One pass over a copy of the table; an entry removed meanwhile is skipped. An empty
    // table makes no copy.
    void Dispatch(A const& args)
    {
        if (m_listeners.empty())
            return;
        std::map<unsigned, F> const copy = m_listeners;
        for (auto const& entry : copy)
        {
            if (m_listeners.count(entry.first) != 0)
                entry.second(args);
        }
    }

    std::size_t Count() const { return m_listeners.size(); }

private:
    std::map<unsigned, F> m_listeners;
    unsigned m_lastId = 0;
};

// Which dispatcher a record's channel uses.
enum class DispatchKind
{
    Dispatcher,
    SafeDispatcher,
};

template <DispatchKind Kind, bool Queueable = true> struct ChannelTraits
{
    static constexpr DispatchKind kKind = Kind;
    // False for records that point into their raiser's frame: they are dispatched at once.
    static constexpr bool kQueueable = Queueable;
};

// Every record type specialises this, deriving from ChannelTraits; a record without one has
// no channel.
template <typename A> struct ChannelKind;

template <template <typename, typename> class K> struct KindOf;
template <> struct KindOf<Dispatcher>
{
    static constexpr DispatchKind kKind = DispatchKind::Dispatcher;
};
template <> struct KindOf<SafeDispatcher>
{
    static constexpr DispatchKind kKind = DispatchKind::SafeDispatcher;
};

} // namespace quorl
