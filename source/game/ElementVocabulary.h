// A table of logic-file elements by tag, each with the handler that reads it for one kind of
// layer (Owner). The classes that own a vocabulary fill it at start-up through their
// registration function; each later subsystem adds its own elements the same way.
//
// A handler may run scripts, which can delete the owner: Handle touches nothing after the
// handler returns. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace quorl
{

class XmlNode;

template <typename Owner> class ElementVocabulary
{
public:
    using Handler = void (*)(Owner& owner, XmlNode const* node, char const* folder);

    // Stores the handler under the tag, replacing an earlier one; null removes the tag.
    void Register(char const* tag, Handler handler)
    {
        if (handler)
            m_handlers[tag] = handler;
        else
            m_handlers.erase(tag);
    }

    // Runs the tag's handler; false, doing nothing, when the tag is not in the table.
    bool Handle(Owner& owner, char const* tag, XmlNode const* node, char const* folder) const
    {
        auto const it = m_handlers.find(tag);
        if (it == m_handlers.end())
            return false;
        it->second(owner, node, folder);
        return true;
    }

    bool Contains(char const* tag) const { return m_handlers.find(tag) != m_handlers.end(); }
    // The tag's handler, or null.
    Handler Find(char const* tag) const
    {
        auto const it = m_handlers.find(tag);
        return it == m_handlers.end() ? nullptr : it->second;
    }

private:
    std::map<std::string, Handler, std::less<>> m_handlers;
};

} // namespace quorl
