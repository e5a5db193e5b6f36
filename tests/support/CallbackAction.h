// A test action, <test_call name="..."/>, that calls the function registered under its name
// with the run's layer and sprite and then goes on (result next); a name without a function
// goes to the fallback, when set, with its name. MakeCallList builds a list of such actions from space-separated names. Register
// the tag once per test with RegisterCallbackAction.
#pragma once

#include "core/SharedPtr.h"
#include "core/XmlNode.h"
#include "script/Action.h"
#include "script/ActionList.h"
#include "support/XmlText.h"

#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace quorl::test
{

using CallbackFunction = std::function<void(Layer*, Sprite*)>;

inline std::map<std::string, CallbackFunction>& Callbacks()
{
    static std::map<std::string, CallbackFunction> s_callbacks;
    return s_callbacks;
}

using FallbackFunction = std::function<void(std::string const&, Layer*, Sprite*)>;

inline FallbackFunction& FallbackCallback()
{
    static FallbackFunction s_fallback;
    return s_fallback;
}

class CallbackAction : public Action
{
public:
    explicit CallbackAction(XmlNode const* node) { node->GetAttribute("name", m_name); }
    int Execute(Layer* layer, Sprite* sprite, void**) override
    {
        auto const it = Callbacks().find(m_name);
        if (it != Callbacks().end() && it->second)
        {
            CallbackFunction const f = it->second; // the function may replace its entry
            f(layer, sprite);
        }
        else if (FallbackCallback())
        {
            FallbackFunction const f = FallbackCallback();
            f(m_name, layer, sprite);
        }
        return 0;
    }
    void Terminate(Layer*, Sprite*, void**) override {}
    static Action* Make(XmlNode const* node) { return new CallbackAction(node); }

private:
    std::string m_name;
};

inline void RegisterCallbackAction()
{
    Action::RegisterActionClass("test_call", &CallbackAction::Make);
}

// One action per space-separated name; an empty text gives an empty pointer.
inline SharedPtr<ActionList> MakeCallList(std::string const& names)
{
    if (names.empty())
        return SharedPtr<ActionList>();
    std::string xml = "<list>";
    std::istringstream in(names);
    for (std::string name; in >> name;)
        xml += "<test_call name=\"" + name + "\"/>";
    xml += "</list>";
    XmlNode const* root = ParseXml(xml);
    SharedPtr<ActionList> list = ActionList::Create(root, true);
    XmlNode::CloseFile(root);
    return list;
}

} // namespace quorl::test
