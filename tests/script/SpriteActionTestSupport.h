// Helpers of the timed sprite-action tests: a probe sprite action that logs its hooks, and a
// fixture with a screen holding a sprite "s", the system time moved by hand, and the check
// that every run record went back to its pool.
//   t_sprite id= steps= sprite=   "tick:id+" when it starts (done at once with steps 0),
//                                 "tick:id~" per step and "tick:id." when done; its
//                                 termination logs "T:id". Base attributes as every sprite
//                                 action's.
#pragma once

#include "scene/SceneTestSupport.h"
#include "script/ActionTestSupport.h"
#include "script/actions/AudioActions.h"
#include "script/actions/FadeActions.h"
#include "script/actions/MoveTo.h"
#include "script/actions/SpriteAction.h"

#include <string>

namespace quorl::test
{

class SpriteProbe : public actions::SpriteAction
{
public:
    struct ProbeData : SpriteActionData
    {
        using SpriteActionData::SpriteActionData;
        int steps = 0;
    };
    static inline RecordPool<ProbeData> s_pool;

    explicit SpriteProbe(XmlNode const* node)
        : SpriteAction(node), m_id(Attr(node, "id")), m_steps(IntAttr(node, "steps")),
          m_sprite(Attr(node, "sprite"))
    {
    }
    SpriteActionData* CreateActionData(Layer* layer, Sprite* sprite) override
    {
        Sprite* const target = m_sprite.GetTarget(layer, sprite, nullptr);
        return target ? s_pool.Create(target) : nullptr;
    }
    void DestroyActionData(SpriteActionData* data) override
    {
        s_pool.Destroy(static_cast<ProbeData*>(data));
    }
    bool StartAction(Layer* layer, Sprite*, SpriteActionData*) override
    {
        Probes::Log(m_id + "+", layer);
        return Done(layer, m_steps == 0);
    }
    bool StepAction(Layer* layer, Sprite*, SpriteActionData* data) override
    {
        Probes::Log(m_id + "~", layer);
        return Done(layer, ++static_cast<ProbeData*>(data)->steps >= m_steps);
    }
    void Terminate(Layer* layer, Sprite* sprite, void** data) override
    {
        if (*data)
            Probes::trace.push_back("T:" + m_id);
        SpriteAction::Terminate(layer, sprite, data);
    }

private:
    bool Done(Layer* layer, bool done) const
    {
        if (done)
            Probes::Log(m_id + ".", layer);
        return done;
    }

    std::string m_id;
    int m_steps;
    TargetSprite m_sprite;
};

inline void RegisterSpriteProbe()
{
    RegisterProbes();
    static bool s_registered = false;
    if (!s_registered)
        Action::RegisterActionClass("t_sprite", &MakeProbe<SpriteProbe>);
    s_registered = true;
}

class SpriteActionTest : public ActionTest
{
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        RegisterSpriteProbe();
        Quorl::s_systemTime = 1000;
        Quorl::s_displayBounds = QuorlRect<unsigned>(0, 800, 0, 600);
        screen = PushLayer(new TestLayer("screen"));
        sprite = AddSprite(screen, "s");
    }
    void TearDown() override
    {
        ActionTest::TearDown();
        using namespace actions;
        EXPECT_EQ(0u, SpriteProbe::s_pool.Live());
        EXPECT_EQ(0u, FadeAlpha::s_fadeDataPool.Live());
        EXPECT_EQ(0u, FadeAngle::s_fadeDataPool.Live());
        EXPECT_EQ(0u, FadeAspect::s_fadeDataPool.Live());
        EXPECT_EQ(0u, FadeColor::s_fadeDataPool.Live());
        EXPECT_EQ(0u, FadeGlow::s_fadeDataPool.Live());
        EXPECT_EQ(0u, FadeScale::s_fadeDataPool.Live());
        EXPECT_EQ(0u, FadeLayerBackground::s_fadeDataPool.Live());
        EXPECT_EQ(0u, FadeLayerColor::s_fadeDataPool.Live());
        EXPECT_EQ(0u, MoveTo::s_moveDataPool.Live());
        EXPECT_EQ(0u, PlayStream::s_playDataPool.Live());
        Clock::Shutdown();
        Quorl::s_systemTime = 0;
        Quorl::s_displayBounds = QuorlRect<unsigned>();
    }

    // On top of the stack, one unit to a display pixel.
    template <typename L> static L* PushLayer(L* layer)
    {
        layer->SetSize(800, 600);
        Layer::AddLayer(layer);
        return layer;
    }

    static TestSprite* AddSprite(Layer* layer, std::string const& name)
    {
        auto* const added = new TestSprite();
        added->SetName(name);
        layer->AddSprite(added);
        return added;
    }
    // Starts the list's text as a run on the screen without an acting sprite.
    int Run(std::string const& xml, Layer* layer = nullptr, Sprite* acting = nullptr)
    {
        return ActionList::Execute(ParseList(xml), layer ? layer : screen, acting);
    }
    // The pass, then the next tick `ms` later.
    static void Tick(unsigned ms = 0)
    {
        Pass();
        Quorl::s_systemTime += ms;
    }
    static void Ticks(unsigned n, unsigned ms = 0)
    {
        for (unsigned i = 0; i < n; ++i)
            Tick(ms);
    }

    TestLayer* screen = nullptr;
    TestSprite* sprite = nullptr;
};

} // namespace quorl::test
