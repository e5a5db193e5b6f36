// The particle-system actions on real templates read from generated files: instances made on
// the acting or a named sprite under resolved names, switched on and off, handed emitter
// bounds, and the registry they reach through their names.
#include "script/actions/ParticleActions.h"

#include "core/Quorl.h"
#include "scene/ParticleSys.h"
#include "scene/SceneTestSupport.h"
#include "script/ActionTestSupport.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>

using namespace quorl;
using quorl::test::ParseList;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

using Instance = ParticleSys::ParticleSystemInstance;

namespace
{

// Runs short XML action lists against two layers with three sprites and checks the particle
// instances that result. SetUp fixes the clock at 1000 and writes one template file, Run parses
// and executes a list, Step moves the clock and ticks the sprites, and Find fetches an instance by
// name. Births and deaths thus follow from the Step calls, which lets the tests state exact
// counts. The clock, the layers and the list of active systems outlive a test, so TearDown has to
// put them back.
class ParticleActions : public test::ActionTest
{
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        ParticleSys::SeedRandNum(12345);
        Quorl::s_systemTime = 1000;
        m_garden = new TestLayer("garden");
        Layer::AddLayer(m_garden);
        m_shed = new TestLayer("shed");
        Layer::AddLayer(m_shed);
        // The rectangle takes left, right, top, bottom: the owl spans x 100 to 200 and y 50 to
        // 150, which the last test relies on.
        m_owl = AddSprite(m_garden, "owl", QuorlRect<int>(100, 200, 50, 150));
        m_bush = AddSprite(m_garden, "bush", QuorlRect<int>(600, 680, 404, 452));
        m_bench = AddSprite(m_shed, "bench", QuorlRect<int>(0, 40, 0, 20));
        // Ten particles a second, living a second.
        Write("glow", "<particlesystem><particles max=\"20\" lifetime=\"1\" generate_rate=\"10\"/>"
                      "</particlesystem>");
    }
    // The check stands between the two steps on purpose: after Shutdown it could no longer show an
    // instance that outlived its sprite.
    void TearDown() override
    {
        ActionTest::TearDown(); // the layers take their sprites and the instances with them
        EXPECT_TRUE(ParticleSys::s_activeSystems.empty());
        ParticleSys::Shutdown();
        Quorl::s_systemTime = 0;
    }

    static TestSprite* AddSprite(Layer* layer, std::string const& name,
                                 QuorlRect<int> const& bounds)
    {
        auto* const sprite = new TestSprite();
        sprite->SetName(name);
        sprite->SetBounds(bounds, 0);
        layer->AddSprite(sprite);
        return sprite;
    }
    void Write(std::string const& name, std::string const& xml)
    {
        m_folders.WriteEncipheredResource("particlesystems/" + name + ".xml", xml);
    }
    // Expects 1 from Execute also for actions that find no sprite, template or instance; a miss
    // does not show in the result.
    static void Run(std::string const& actions, Layer* layer, Sprite* sprite = nullptr)
    {
        EXPECT_EQ(1, ActionList::Execute(ParseList("<l>" + actions + "</l>"), layer, sprite));
    }
    // Advances the system time, then ticks the three sprites.
    void Step(unsigned ms)
    {
        // The clock moves before the ticks, since an instance works out its births from the system
        // time. At ten particles a second, Step(200) gives two births in one tick.
        Quorl::s_systemTime += ms;
        for (TestSprite* sprite : {m_owl, m_bush, m_bench})
            sprite->Tick();
    }
    static Instance* Find(std::string const& name) { return ParticleSys::FindInstance(name); }

    test::TempFolders m_folders;
    TestLayer* m_garden = nullptr;
    TestLayer* m_shed = nullptr;
    TestSprite* m_owl = nullptr;
    TestSprite* m_bush = nullptr;
    TestSprite* m_bench = nullptr;
};

// --- add_particlesystem -------------------------------------------------------------------

TEST_F(ParticleActions, AddMakesAnActiveInstanceOnTheResolvedSprite)
{
    struct Case
    {
        char const* attributes;
        Layer* layer; // the run's
        Sprite* acting;
        char const* name; // the instance made, or "" for none
        Sprite* host;
        bool inFront;
    };
    // The ~ delimiter is needed where an attribute ends in a token, as the )" of "found_(sprite)"
    // would close a plain raw string. A bare name is looked up in the run's layer, so "bush" is
    // not found from the shed, and the acting bench does not stand in for it. draw_in_front is
    // read as a number: "2" counts as on, the text "true" as off.
    Case const cases[] = {
        // An empty sprite is the acting one; the names take the run's tokens.
        {R"~(template="glow" name="found_(sprite)" sprite="" draw_in_front="1")~", m_garden, m_owl,
         "found_owl", m_owl, true},
        {R"~(template="glow" name="found_(sprite)" sprite="" draw_in_front="1")~", m_garden,
         nullptr, "", nullptr, false},
        {R"(template="glow" name="a" sprite="bush")", m_shed, m_bench, "", nullptr, false},
        {R"~(template="gl(sprite)" name="b" sprite="(sprite)")~", m_garden, m_bush, "", nullptr,
         false}, // "glbush" has no file
        {R"(template="glow" name="c" sprite="shed:bench" draw_in_front="2")", m_garden, m_owl, "c",
         m_bench, true},
        {R"(template="glow" name="d" sprite="owl" draw_in_front="true")", m_garden, m_bush, "d",
         m_owl, false},
        {R"~(template="glow" name="(layer)" sprite="owl")~", m_garden, m_bush, "garden", m_owl,
         false},
    };
    for (Case const& c : cases)
    {
        // Instances of earlier rows stay alive, so a row that makes none is checked by an
        // unchanged count and not by zero.
        std::size_t const before = ParticleSys::s_activeSystems.size();
        Run(std::string("<add_particlesystem ") + c.attributes + "/>", c.layer, c.acting);
        if (!*c.name)
        {
            EXPECT_EQ(before, ParticleSys::s_activeSystems.size()) << c.attributes;
            continue;
        }
        Instance* const instance = Find(c.name);
        ASSERT_NE(nullptr, instance) << c.attributes;
        EXPECT_EQ(c.host, instance->GetHost()) << c.attributes;
        EXPECT_EQ(c.inFront, instance->IsDrawAbove()) << c.attributes;
        EXPECT_TRUE(instance->IsActive()) << c.attributes;
        EXPECT_EQ(ParticleSys::FindSystem("glow"), instance->GetTemplate());
    }
    EXPECT_EQ(nullptr, ParticleSys::FindSystem("glbush"));
    EXPECT_EQ(3u, m_owl->GetAttachedObjects().size()); // found_owl, d and garden
    // The bush was named from the wrong layer in one row and was the acting sprite in three
    // others; none of these may leave an instance on it.
    EXPECT_TRUE(m_bush->GetAttachedObjects().empty());
    Step(100);
    EXPECT_EQ(1u, Find("found_owl")->GetNumLive());
    EXPECT_EQ(1u, Find("c")->GetNumLive());
}

// The sprite is resolved before the template: glow.xml exists, yet it stays unloaded when there is
// no host. The second list names an existing sprite in a layer that does not exist.
TEST_F(ParticleActions, ASpriteThatDoesNotResolveLoadsNothing)
{
    Run(R"(<add_particlesystem template="glow" name="x" sprite="nobody"/>)", m_garden);
    Run(R"(<add_particlesystem template="glow" name="x" sprite="nowhere:owl"/>)", m_garden);
    EXPECT_EQ(nullptr, ParticleSys::FindSystem("glow"));
    EXPECT_TRUE(ParticleSys::s_activeSystems.empty());
}

// The name is looked at after the template has been loaded, so an add without a name still fills
// the cache.
TEST_F(ParticleActions, AnEmptyInstanceNameOnlyLoadsTheTemplate)
{
    Run(R"(<add_particlesystem template="glow" name="" sprite="owl" draw_in_front="1"/>
           <add_particlesystem template="glow" sprite="owl"/>)",
        m_garden);
    ASSERT_NE(nullptr, ParticleSys::FindSystem("glow"));
    EXPECT_EQ(20u, ParticleSys::FindSystem("glow")->m_poolSize);
    EXPECT_TRUE(ParticleSys::s_activeSystems.empty());
    EXPECT_TRUE(m_owl->GetAttachedObjects().empty());
    // Loaded once: the cached template serves the next instance without its file.
    std::remove((m_folders.Resources() + "/particlesystems/glow.xml").c_str());
    Run(R"(<add_particlesystem template="glow" name="i" sprite="owl"/>)", m_garden);
    ASSERT_NE(nullptr, Find("i"));
    EXPECT_EQ(20u, Find("i")->GetPoolSize());
}

TEST_F(ParticleActions, AMissingTemplateCreatesNothingAndIsReadAgainAtTheNextUse)
{
    // Parsed once and executed twice, so the second run shows that neither the action nor the
    // registry holds on to the failed load.
    SharedPtr<ActionList> const add =
        ParseList(R"(<l><add_particlesystem template="later" name="i" sprite="owl"/></l>)");
    ActionList::Execute(add, m_garden, nullptr);
    EXPECT_EQ(nullptr, ParticleSys::FindSystem("later"));
    EXPECT_EQ(nullptr, Find("i"));
    EXPECT_TRUE(m_owl->GetAttachedObjects().empty());
    Write("later", R"(<particlesystem><particles max="3"/></particlesystem>)");
    ActionList::Execute(add, m_garden, nullptr);
    ASSERT_NE(nullptr, Find("i"));
    EXPECT_EQ(3u, Find("i")->GetPoolSize());
}

// Names need not be unique: the second add leaves the first instance running on its own sprite,
// but Find and the switching actions now reach the newer one. The pointer to the first therefore
// has to be taken before the second add.
TEST_F(ParticleActions, TwoInstancesOfOneNameBothRunAndTheNameReachesTheSecond)
{
    Run(R"(<add_particlesystem template="glow" name="twin" sprite="owl"/>)", m_garden);
    Instance* const first = Find("twin");
    Run(R"(<add_particlesystem template="glow" name="twin" sprite="bush"/>)", m_garden);
    Instance* const second = Find("twin");
    ASSERT_NE(first, second);
    ASSERT_NE(nullptr, second);
    ASSERT_EQ(m_bush, second->GetHost());
    ASSERT_EQ(1u, m_owl->GetAttachedObjects().size());
    // At 1200 both have two particles. The second is then switched off and still has two at 1400,
    // while the first has four; none has used up its second of life yet.
    Step(200);
    Run(R"(<deactivate_particlesystem name="twin"/>)", m_garden);
    EXPECT_FALSE(second->IsActive());
    Step(200);
    EXPECT_EQ(2u, second->GetNumLive());
    EXPECT_TRUE(first->IsActive());
    EXPECT_EQ(4u, first->GetNumLive());
    Run(R"(<activate_particlesystem name="twin"/>)", m_garden);
    EXPECT_TRUE(second->IsActive());
    EXPECT_EQ(1400u, second->GetActivationTime());
    EXPECT_EQ(1000u, first->GetActivationTime());
}

// --- activate_particlesystem, deactivate_particlesystem -----------------------------------

TEST_F(ParticleActions, SwitchingOffLetsTheParticlesFinishAndOnRestartsTheLifetime)
{
    // The system lifetime limits how long the instance emits, the particle lifetime how long a
    // particle lives. The pool of 50 is larger than any count reached here, so it does not affect
    // the numbers.
    Write("burst", "<particlesystem system_lifetime=\"1\"><particles max=\"50\" lifetime=\"0.5\""
                   " generate_rate=\"10\"/></particlesystem>");
    Run(R"(<add_particlesystem template="burst" name="(sprite)-puff" sprite=""/>
           <deactivate_particlesystem name="(sprite)-puff"/>)",
        m_garden, m_bush);
    Instance* const puff = Find("bush-puff");
    ASSERT_NE(nullptr, puff);
    EXPECT_FALSE(puff->IsActive());
    Step(300);
    EXPECT_EQ(0u, puff->GetNumLive());

    // Switched on at 1300: the lifetime counts from then, so it emits until 2300.
    Run(R"(<activate_particlesystem name="bush-puff"/>)", m_garden);
    EXPECT_TRUE(puff->IsActive());
    EXPECT_EQ(1300u, puff->GetActivationTime());
    for (int tick = 0; tick < 4; ++tick)
        Step(100);
    EXPECT_EQ(4u, puff->GetNumLive());
    // Off: no birth from here, the live ones run out their half second.
    Run(R"(<deactivate_particlesystem name="bush-puff"/>)", m_garden);
    unsigned live = puff->GetNumLive();
    // Six ticks are needed to reach zero. The youngest particle, born at 1700, is 500 ms old at
    // 2200 and still counts at that age, as the one born at 2700 does at 3200 below; it is gone at
    // 2300.
    for (int tick = 0; tick < 6; ++tick)
    {
        Step(100);
        EXPECT_LE(puff->GetNumLive(), live);
        live = puff->GetNumLive();
    }
    EXPECT_EQ(0u, live);
    // On again at 2300, past the first lifetime's end: it emits once more.
    Run(R"(<activate_particlesystem name="bush-puff"/>)", m_garden);
    // Nine births from 2400 to 3200, of which those of 2400, 2500 and 2600 have outlived their
    // half second.
    for (int tick = 0; tick < 9; ++tick)
        Step(100);
    EXPECT_TRUE(puff->IsActive());
    EXPECT_EQ(6u, puff->GetNumLive()); // born at 2700 to 3200
    Step(100);                         // 3300: a second after the activation
    EXPECT_FALSE(puff->IsActive());
}

// The wrong names lie close to "on": "of" differs in the last letter and "o" is its beginning, so
// a match on part of a name would show.
TEST_F(ParticleActions, AnUnknownNameSwitchesNothing)
{
    Run(R"(<add_particlesystem template="glow" name="on" sprite="owl"/>
           <deactivate_particlesystem name="of"/>
           <deactivate_particlesystem/>
           <set_particlesystem_pos name="o" x="5" y="5" width="5" height="5"/>)",
        m_garden);
    EXPECT_TRUE(Find("on")->IsActive());
    // The value before any bounds arrive. Its right edge of -1 tells it from the all-zero
    // rectangle that set_particlesystem_pos stores when it has no attributes.
    EXPECT_EQ(QuorlRect<int>(0, -1, 0, 0), Find("on")->GetEmitterBounds());
}

// --- set_particlesystem_pos ---------------------------------------------------------------

TEST_F(ParticleActions, SetPosStoresARectangleThatTheNextTickReplaces)
{
    struct Case
    {
        char const* attributes;
        QuorlRect<int> stored;
    };
    // Position and size become edges: x 10 with width 30 gives 10 to 40, y 20 with height 40 gives
    // 20 to 60. Missing attributes count as 0. In the last row 2147483647 + 1 wraps to the
    // smallest int, written as a difference because 2147483648 does not fit an int.
    Case const cases[] = {
        {R"(x="10" y="20" width="30" height="40")", {10, 40, 20, 60}},
        {R"(x="-5" width="5")", {-5, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {R"(x="2147483647" width="1")", {2147483647, -2147483647 - 1, 0, 0}},
    };
    Run(R"(<add_particlesystem template="glow" name="garden-p" sprite="owl"/>)", m_garden);
    Instance* const p = Find("garden-p");
    ASSERT_NE(nullptr, p);
    // Resolved in the run's layer: from the shed the name finds nothing.
    Run(R"(<set_particlesystem_pos name="(layer)-p" x="7"/>)", m_shed);
    EXPECT_EQ(QuorlRect<int>(0, -1, 0, 0), p->GetEmitterBounds());
    for (Case const& c : cases)
    {
        Run(std::string(R"(<set_particlesystem_pos name="(layer)-p" )") + c.attributes + "/>",
            m_garden);
        EXPECT_EQ(c.stored, p->GetEmitterBounds()) << c.attributes;
    }
    // The next tick takes the bounds from the host before any birth.
    Run(R"(<set_particlesystem_pos name="garden-p" x="1000" y="1000" width="10" height="10"/>)",
        m_garden);
    // The rectangle stored at 1000 lies far outside the owl, so a particle born from it would fail
    // the position checks below.
    Step(100);
    EXPECT_EQ(m_owl->GetBounds(), p->GetEmitterBounds());
    ASSERT_EQ(1u, p->GetNumLive());
    Particle const* const born = p->GetLiveParticles();
    EXPECT_TRUE(born->position.x >= 100 && born->position.x <= 200) << born->position.x;
    EXPECT_TRUE(born->position.y >= 50 && born->position.y <= 150) << born->position.y;
}

} // namespace
