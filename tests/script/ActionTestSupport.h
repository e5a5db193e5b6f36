// Test-only probe actions that drive the action-list engine without the real actions, and a
// fixture that parses lists from XML text. Each probe writes to one trace:
//   t_log id=          "tick:id" (with "/nolayer" when the run has no layer)
//   t_wait id= n=      waits (3) on its first n calls, then "tick:id." and 0
//   t_fork id= n= call= "tick:id" and forks (2); then waits (3) until its n-th forked call,
//                      where it logs "tick:id." and gives 0; each forked call first calls
//                      the hook named by `call`, if any
//   t_jump label= n=   jumps to the label (1); with n, only on its first n visits (the count
//                      lives in the action: a probe may keep what real actions may not)
//   t_if value=        a conditional whose test is the integer value
//   t_call name=       calls the hook the test set under that name
// Terminate of a probe that keeps state logs "T:id". Every probe's run state is counted, so a
// test can see that none is left behind.
#pragma once

#include "core/Clock.h"
#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "game/Registration.h"
#include "scene/Layer.h"
#include "script/Action.h"
#include "script/ActionList.h"
#include "script/actions/Conditional.h"
#include "script/actions/FlowActions.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quorl::test
{

struct Probes
{
    static inline std::vector<std::string> trace;
    static inline unsigned tick = 0;
    static inline int liveStates = 0; // probe slots holding a counter
    static inline std::map<std::string, std::function<void(Layer*, Sprite*)>> hooks;

    static void Log(std::string const& id, Layer* layer)
    {
        trace.push_back(std::to_string(tick) + ":" + id + (layer ? "" : "/nolayer"));
    }
    static std::string Trace()
    {
        std::string text;
        for (std::string const& entry : trace)
            text += (text.empty() ? "" : " ") + entry;
        return text;
    }
};

inline std::string Attr(XmlNode const* node, char const* name)
{
    std::string text;
    node->GetAttribute(name, text);
    return text;
}

inline int IntAttr(XmlNode const* node, char const* name)
{
    int value = 0;
    node->GetAttribute(name, value, 0);
    return value;
}

class LogProbe : public Action
{
public:
    explicit LogProbe(XmlNode const* node) : m_id(Attr(node, "id")) {}
    int Execute(Layer* layer, Sprite*, void**) override
    {
        Probes::Log(m_id, layer);
        return kNext;
    }
    void Terminate(Layer*, Sprite*, void**) override {}

private:
    std::string m_id;
};

// The counter of calls kept in the slot.
class CountingProbe : public Action
{
public:
    explicit CountingProbe(XmlNode const* node) : m_id(Attr(node, "id")), m_n(IntAttr(node, "n")) {}
    void Terminate(Layer*, Sprite*, void** data) override
    {
        Probes::trace.push_back("T:" + m_id);
        Release(data);
    }

protected:
    int& Count(void** data)
    {
        if (!*data)
        {
            *data = new int(0);
            ++Probes::liveStates;
        }
        return *static_cast<int*>(*data);
    }
    static void Release(void** data)
    {
        if (*data)
        {
            delete static_cast<int*>(*data);
            --Probes::liveStates;
            *data = nullptr;
        }
    }

    std::string m_id;
    int m_n;
};

class WaitProbe : public CountingProbe
{
public:
    using CountingProbe::CountingProbe;
    int Execute(Layer* layer, Sprite*, void** data) override
    {
        int& count = Count(data);
        if (count++ < m_n)
            return kWait;
        Release(data);
        Probes::Log(m_id + ".", layer);
        return kNext;
    }
};

class ForkProbe : public CountingProbe
{
public:
    explicit ForkProbe(XmlNode const* node) : CountingProbe(node), m_call(Attr(node, "call")) {}
    int Execute(Layer* layer, Sprite* sprite, void** data) override
    {
        int& count = Count(data);
        if (count == 0)
            Probes::Log(m_id, layer);
        if (count++ == 0)
            return kFork;
        auto const hook = Probes::hooks.find(m_call);
        if (hook != Probes::hooks.end())
            hook->second(layer, sprite);
        if (count <= m_n)
            return kWait;
        Release(data);
        Probes::Log(m_id + ".", layer);
        return kNext;
    }

private:
    std::string m_call;
};

class JumpProbe : public Action
{
public:
    explicit JumpProbe(XmlNode const* node)
        : m_label(Attr(node, "label")), m_limited(node->GetAttribute("n") != nullptr),
          m_left(IntAttr(node, "n"))
    {
    }
    int Execute(Layer*, Sprite*, void** data) override
    {
        if (m_limited && m_left-- <= 0)
            return kNext;
        *data = new std::string(m_label);
        return kJump;
    }
    void Terminate(Layer*, Sprite*, void**) override {}

private:
    std::string m_label;
    bool m_limited;
    int m_left;
};

class IfProbe : public actions::Conditional
{
public:
    explicit IfProbe(XmlNode const* node) : Conditional(node), m_value(IntAttr(node, "value")) {}
    int Execute(Layer* layer, Sprite* sprite, void** data) override
    {
        if (*data)
            return ActionList::ContinueRecursion(data);
        return RecurseCondition(m_value != 0, layer, sprite, data);
    }
    void Terminate(Layer*, Sprite*, void**) override {}

private:
    int m_value;
};

class CallProbe : public Action
{
public:
    explicit CallProbe(XmlNode const* node) : m_name(Attr(node, "name")) {}
    int Execute(Layer* layer, Sprite* sprite, void**) override
    {
        auto const it = Probes::hooks.find(m_name);
        if (it != Probes::hooks.end())
        {
            auto const hook = it->second; // the hook may replace itself
            hook(layer, sprite);
        }
        return kNext;
    }
    void Terminate(Layer*, Sprite*, void**) override {}

private:
    std::string m_name;
};

template <typename T> Action* MakeProbe(XmlNode const* node)
{
    return new T(node);
}

// The production registration, then the probes; once per process.
inline void RegisterProbes()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    RegisterAll();
    Action::RegisterActionClass("t_log", &MakeProbe<LogProbe>);
    Action::RegisterActionClass("t_wait", &MakeProbe<WaitProbe>);
    Action::RegisterActionClass("t_fork", &MakeProbe<ForkProbe>);
    Action::RegisterActionClass("t_jump", &MakeProbe<JumpProbe>);
    Action::RegisterActionClass("t_if", &MakeProbe<IfProbe>);
    Action::RegisterActionClass("t_call", &MakeProbe<CallProbe>);
}

// A list parsed from the text of one element (closed again at once: actions copy what they
// need).
inline SharedPtr<ActionList> ParseList(std::string const& xml, bool addStartEnd = true)
{
    XmlNode const* const root = ParseXml(xml);
    SharedPtr<ActionList> list = ActionList::Create(root, addStartEnd);
    XmlNode::CloseDocument(root);
    return list;
}

// A layer pushed on the stack, its logic elements (the action lists) loaded from the text.
template <typename L = Layer> L* PushScreen(std::string const& name, std::string const& logic)
{
    L* const layer = new L(name);
    Layer::AddLayer(layer);
    XmlNode const* const root = ParseXml(logic);
    layer->LoadXmlSubNodes(root, name.c_str());
    XmlNode::CloseDocument(root);
    return layer;
}

class ActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProbes();
        Probes::trace.clear();
        Probes::tick = 0;
        Probes::liveStates = 0;
        Probes::hooks.clear();
    }
    void TearDown() override
    {
        ActionList::TerminateAll();
        Layer::Shutdown();
        Clock::Shutdown();
        EXPECT_EQ(0u, ActionList::GetNumLiveRecords()) << "records left behind";
        EXPECT_EQ(0, Probes::liveStates) << "probe states left behind";
        EXPECT_EQ(0u, actions::Delay::s_delayDataPool.Live()) << "delay records left behind";
        Probes::hooks.clear();
    }

    // The tick's pass, then the next tick.
    static void Pass()
    {
        ActionList::Continue();
        ++Probes::tick;
    }
    static void Passes(unsigned n)
    {
        for (unsigned i = 0; i < n; ++i)
            Pass();
    }
};

} // namespace quorl::test
