// Particle systems without drawing: emission accounting, lifetimes and fades, the system
// lifetime and restart, motion, the registries, and particle files with bad input. Each
// test writes its particle files into a temporary resources folder, seeds the generator and
// sets the system time itself; templates without a sprite simulate and draw nothing.
#include "scene/ParticleSys.h"

#include "SceneTestSupport.h"
#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "game/Registration.h"
#include "scene/AttachedObject.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace quorl;
using quorl::test::SceneTest;
using quorl::test::TempFolders;
using quorl::test::TestSprite;

using Instance = ParticleSys::ParticleSystemInstance;

namespace
{

// The root attributes go on the particlesystem element itself, which is where system_lifetime is
// read from. The other settings in these tests are child elements in the body.
std::string System(std::string const& body, std::string const& rootAttributes = "")
{
    return "<particlesystem " + rootAttributes + ">" + body + "</particlesystem>";
}

// Copies the chain of live records into a vector for range loops. The pointers are to pool
// records, which a later tick may free and emit again as new particles, so take a new list after
// each Step.
std::vector<Particle const*> Live(Instance const* instance)
{
    std::vector<Particle const*> live;
    for (Particle const* p = instance->GetLiveParticles(); p; p = p->next)
        live.push_back(p);
    return live;
}

} // namespace

// Fixture for running particle systems without a renderer. Hosts own the instances attached to
// them, and time passes when a test calls Step, so ages and counts can be worked out exactly from
// the millisecond values.
class Particles : public SceneTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the registrations, the seed and
        // the clock below lie inside its lifetime.
        SceneTest::SetUp();
        RegisterAll();
        // A fixed seed makes the random lives, positions and headings the same on every run, so
        // the statistical bounds below cannot fail now and then.
        ParticleSys::SeedRandNum(12345);
        // The clock starts above zero because an activation time of 0 is what an instance shows
        // while its restart wait has not begun.
        Quorl::s_systemTime = 1000;
    }
    void TearDown() override
    {
        // Hosts go before the templates: destroying a host deletes its instances, and those still
        // refer to the templates that Shutdown releases.
        m_hosts.clear();
        ParticleSys::Shutdown();
        Quorl::s_systemTime = 0;
        SceneTest::TearDown();
    }

    // A host sprite with bounds (100, 200, 50, 150): centre (150, 100).
    TestSprite* Host()
    {
        m_hosts.push_back(std::make_unique<TestSprite>());
        // The rectangle's order is left, right, top, bottom, so this is 100 wide and 100 high.
        m_hosts.back()->SetBounds(QuorlRect<int>(100, 200, 50, 150), 0);
        return m_hosts.back().get();
    }

    void Write(std::string const& name, std::string const& xml)
    {
        // Particle files have to be enciphered to load. UnreadableFilesGiveNoTemplate writes a
        // plain one and gets no template from it.
        m_folders.WriteEncipheredResource("particlesystems/" + name + ".xml", xml);
    }

    // The file written under the template name, then an instance of it on the host.
    Instance* Make(std::string const& xml, Sprite* host, std::string const& name = "p")
    {
        // The template name is derived from the instance name because templates are cached by
        // name. A second Make with the same name in one test would get the first file's settings,
        // whatever XML it passed.
        Write("t_" + name, xml);
        ParticleSys::CreateParticleSystem("t_" + name, name, host);
        // Null when the template could not be loaded or the host was null, so callers assert on
        // the result before using it.
        return ParticleSys::FindInstance(name);
    }

    // Advances the system time, then ticks every host.
    void Step(unsigned ms)
    {
        // The clock moves before any host ticks, so every instance sees the same elapsed time.
        // Step(0) is still a full tick: it emits for a system without a rate and ages nothing.
        Quorl::s_systemTime += ms;
        for (auto const& host : m_hosts)
            host->Tick();
    }

    TempFolders m_folders;
    // Kept in creation order, which is also the tick order. Erasing an entry destroys the host and
    // with it the instances attached to it; the heap allocation keeps the other hosts' addresses
    // stable when the vector moves.
    std::vector<std::unique_ptr<TestSprite>> m_hosts;
};

// --- Emission accounting ------------------------------------------------------------------

TEST_F(Particles, ARateOfTenAtSixtyFramesEmitsEverySixthOrSeventhTick)
{
    // The lifetime of 100 s is far longer than the two simulated seconds, so nothing dies and a
    // rise in the live count is exactly one birth.
    Instance* const p =
        Make(System("<particles max=\"50\" lifetime=\"100\" generate_rate=\"10\"/>"), Host());
    ASSERT_NE(nullptr, p);
    std::vector<int> emittedAt;
    for (int tick = 0; tick < 120; ++tick)
    {
        unsigned const before = p->GetNumLive();
        // Alternating 16 and 17 ms averages 16.5 ms, about sixty frames a second. An interval of
        // 100 ms is then 6.06 ticks, hence gaps of six and now and then seven.
        Step(tick % 2 ? 17 : 16);
        ASSERT_LE(p->GetNumLive(), before + 1);
        if (p->GetNumLive() > before)
            emittedAt.push_back(tick);
        // The fraction of a particle still owed is carried from tick to tick. It stays below one
        // because whole particles are emitted as soon as they are due.
        EXPECT_GE(p->GetEmissionRemainder(), 0.0f);
        EXPECT_LT(p->GetEmissionRemainder(), 1.0f);
    }
    // 1980 ms at one particle per 100 ms.
    ASSERT_EQ(19u, emittedAt.size());
    for (std::size_t i = 1; i < emittedAt.size(); ++i)
    {
        int const gap = emittedAt[i] - emittedAt[i - 1];
        EXPECT_TRUE(gap == 6 || gap == 7) << "gap " << gap << " before tick " << emittedAt[i];
    }
}

// Without a rate, each tick fills the whole pool. Deaths are handled before births within a tick,
// so a pool that has just died is full again when the tick ends.
TEST_F(Particles, WithoutARateTheWholeFreePoolIsEmittedEachTick)
{
    Instance* const p = Make(System("<particles max=\"4\" lifetime=\"0.05\"/>"), Host());
    ASSERT_NE(nullptr, p);
    Step(0); // whatever the elapsed time
    EXPECT_EQ(4u, p->GetNumLive());
    Step(30);
    Step(20); // 0 ms left: they survive this tick
    EXPECT_EQ(4u, p->GetNumLive());
    for (Particle const* q : Live(p))
        EXPECT_EQ(50u, q->age);
    // With 0 ms left, any elapsed time kills them. The replacements show age 0 because a particle
    // is not aged in the tick that bears it.
    Step(10); // they die, and the pool is emitted again at once
    ASSERT_EQ(4u, p->GetNumLive());
    for (Particle const* q : Live(p))
        EXPECT_EQ(0u, q->age);
}

TEST_F(Particles, AnExhaustedPoolDropsTheRemainder)
{
    // One particle per 10 ms, living 100 ms, three records.
    Instance* const p =
        Make(System("<particles max=\"3\" lifetime=\"0.1\" generate_rate=\"100\"/>"), Host());
    ASSERT_NE(nullptr, p);
    // 45 ms at 10 ms each ask for 4.5. The 1.5 that found no free record is forgotten; if it were
    // kept, a later tick would release it as a burst.
    Step(45); // 4.5 wanted, 3 emitted, the pool ran dry
    EXPECT_EQ(3u, p->GetNumLive());
    EXPECT_EQ(0.0f, p->GetEmissionRemainder());
    // The three have lived exactly their 100 ms and survive with nothing left, so their records
    // are still taken when this tick wants to emit.
    Step(100); // nothing free: 10 more wanted and dropped
    EXPECT_EQ(3u, p->GetNumLive());
    EXPECT_EQ(0.0f, p->GetEmissionRemainder());
    // Had the earlier 1.5 and 10 been carried over, the three freed records would be filled again
    // here and the count would be 3.
    Step(1); // all die; 0.1 wanted, nothing owed from before
    EXPECT_EQ(0u, p->GetNumLive());
    EXPECT_NEAR(0.1f, p->GetEmissionRemainder(), 1e-6f);
    // 25 ms ask for 2.5, and with the 0.1 carried over that is 2.6: two births and 0.6 left.
    Step(25); // the nominal rate: 2.6 wanted
    EXPECT_EQ(2u, p->GetNumLive());
    EXPECT_NEAR(0.6f, p->GetEmissionRemainder(), 1e-5f);
}

TEST_F(Particles, BadRatesEmitNothingOrAtMostTheFreePool)
{
    struct Row
    {
        char const* rate; // null: no generate_rate
        unsigned live;    // after each of three ticks of 16 ms
    };
    // A missing rate fills the pool, while a written 0 emits nothing, and so do negative and NaN
    // rates. 1e400 is beyond the range of a double and behaves like inf. 1e-30 is valid but yields
    // far less than one particle in 48 ms.
    Row const rows[] = {
        {nullptr, 5}, {"0", 0},   {"-10", 0},   {"nan", 0},   {"-nan", 0},
        {"1e30", 5},  {"inf", 5}, {"1e400", 5}, {"1e-30", 0},
    };
    int index = 0;
    for (Row const& row : rows)
    {
        // A name of its own per row gives each row a newly read template. Instances of earlier
        // rows stay on their hosts and go on ticking, without touching this row's counts.
        std::string const name = "r" + std::to_string(index++);
        std::string const rate =
            row.rate ? std::string(" generate_rate=\"") + row.rate + "\"" : std::string();
        Instance* const p =
            Make(System("<particles max=\"5\" lifetime=\"10\"" + rate + "/>"), Host(), name);
        ASSERT_NE(nullptr, p) << name;
        for (int tick = 0; tick < 3; ++tick)
        {
            Step(16);
            EXPECT_EQ(row.live, p->GetNumLive()) << (row.rate ? row.rate : "absent");
            // An infinite rate must not leave infinity or NaN in the remainder, since it is added
            // to on the next tick and would spoil every later count.
            EXPECT_TRUE(std::isfinite(p->GetEmissionRemainder()));
        }
    }
}

// --- Lifetimes and fades ------------------------------------------------------------------

TEST_F(Particles, VarianceLengthensLivesByUpToItsPercentage)
{
    Instance* const p =
        Make(System("<particles max=\"500\" lifetime=\"2\" variance=\"50\"/>"), Host());
    ASSERT_NE(nullptr, p);
    // With no elapsed time, the remaining time of a newborn is its full drawn life.
    Step(0);
    ASSERT_EQ(500u, p->GetNumLive());
    unsigned shortest = UINT_MAX;
    unsigned longest = 0;
    for (Particle const* q : Live(p))
    {
        shortest = std::min(shortest, q->remaining);
        longest = std::max(longest, q->remaining);
    }
    // 50 percent of 2000 ms is 1000 ms, added and not subtracted, so lives lie between 2000 and
    // 3000.
    EXPECT_GE(shortest, 2000u);
    EXPECT_LE(longest, 3000u);
    // The draws should also reach both ends. With 500 even draws, the chance of none falling
    // within 50 ms of an end is about 0.95 to the power 500, which is practically nil.
    EXPECT_LT(shortest, 2050u);
    EXPECT_GT(longest, 2950u);
}

TEST_F(Particles, FadesRampInOverTheFadeInAndOutOverTheFadeOut)
{
    Instance* const p = Make(System("<particles max=\"1\" lifetime=\"3\"/><fade_in time=\"0.5\"/>"
                                    "<fade_out time=\"1\"/>"),
                             Host());
    ASSERT_NE(nullptr, p);
    Step(0);
    Particle const* const q = p->GetLiveParticles();
    ASSERT_NE(nullptr, q);
    EXPECT_EQ(0.0f, q->fade);
    // Ticks of 10 ms; the fade-in reads the age the particle had before the tick.
    struct Sample
    {
        unsigned age;
        float fade;
    };
    // The fade-in uses the age before the tick and the fade-out the time left after it. At age 250
    // the fade is 240/500 = 0.48; at 2010, 990 of the last 1000 ms are left, giving 0.99. At 3000
    // the particle is fully faded but still live.
    Sample const samples[] = {
        {250, 240.0f / 500.0f}, {500, 490.0f / 500.0f}, {510, 1.0f}, {2000, 1.0f},
        {2010, 0.99f},          {2500, 0.5f},           {3000, 0.0f}};
    for (Sample const& sample : samples)
    {
        // The samples must be in order of age, as this loop can only move forward.
        while (q->age < sample.age)
            Step(10);
        ASSERT_EQ(q, p->GetLiveParticles());
        EXPECT_NEAR(sample.fade, q->fade, 1e-6f) << "at " << sample.age << " ms";
    }
}

TEST_F(Particles, AParticleLivingExactlyATickSurvivesItWithNothingLeft)
{
    Instance* const p = Make(System("<particles max=\"1\" lifetime=\"0.05\"/>"), Host());
    ASSERT_NE(nullptr, p);
    Step(0);
    // Switched off so that no birth refills the pool; otherwise a replacement would hide the death
    // checked at the end.
    ParticleSys::SetParticleSystemActive("p", false);
    // 50 ms of life less 50 ms elapsed leaves 0. A particle dies when the elapsed time exceeds
    // what it has left, not when it equals it.
    Step(50);
    ASSERT_EQ(1u, p->GetNumLive());
    EXPECT_EQ(0u, p->GetLiveParticles()->remaining);
    Step(1);
    EXPECT_EQ(0u, p->GetNumLive());
}

// With a lifetime of 0, progress through life would be 0 divided by 0. It is taken as 1, so the
// particle has its end colour and end scale.
TEST_F(Particles, LifetimeZeroGivesProgressOneAndNoNaN)
{
    Instance* const p = Make(System("<particles max=\"1\"/><start_color red=\"255\"/>"
                                    "<end_color blue=\"255\"/><start_scale amount=\"1\"/>"
                                    "<end_scale amount=\"3\"/>"),
                             Host());
    ASSERT_NE(nullptr, p);
    Step(0);
    // Without this the tick that kills the particle would bear another at once, as there is no
    // rate, and the final count would be 1.
    ParticleSys::SetParticleSystemActive("p", false);
    Step(0); // no elapsed time: it lives on, at the end of its life
    ASSERT_EQ(1u, p->GetNumLive());
    Particle const* const q = p->GetLiveParticles();
    // The end colour gives blue alone: red and green read as 0 and the missing alpha as 255.
    EXPECT_EQ(0xFF0000FFu, q->color);
    EXPECT_EQ(3.0f, q->scale);
    EXPECT_EQ(1.0f, q->fade);
    Step(1);
    EXPECT_EQ(0u, p->GetNumLive());
}

// --- Lifetime and restart -----------------------------------------------------------------

TEST_F(Particles, ASystemLifetimeWithRestartBlinks)
{
    // A rate of 20 is one particle per 50 ms, so an active tick of 100 ms bears two, and each
    // lives 200 ms.
    Instance* const p = Make(System("<particles max=\"20\" lifetime=\"0.2\" generate_rate=\"20\"/>"
                                    "<restart time=\"2\"/>",
                                    "system_lifetime=\"1\""),
                             Host());
    ASSERT_NE(nullptr, p);
    // Made at 1000; ticks every 100 ms.
    while (Quorl::s_systemTime < 1900)
    {
        Step(100);
        EXPECT_TRUE(p->IsActive()) << Quorl::s_systemTime;
    }
    EXPECT_GT(p->GetNumLive(), 0u);
    Step(100); // 2000: a second since the activation
    EXPECT_FALSE(p->IsActive());
    unsigned const lastLive = p->GetNumLive();
    Step(100);
    EXPECT_LE(p->GetNumLive(), lastLive);
    // The last births were at 1900. They have 0 ms left at 2100 and die at 2200, which also shows
    // that the tick at 2000 switched the system off without emitting.
    Step(100); // 2200: the last ones die
    EXPECT_EQ(0u, p->GetNumLive());
    // Still 0 although the last particle has just died: the wait is begun by a tick that already
    // finds the pool empty.
    EXPECT_EQ(0u, p->GetActivationTime());
    Step(100); // 2300: the first tick without a live particle begins the wait
    // While the system is inactive, the activation time holds the start of the restart wait
    // instead of the time it was switched on.
    EXPECT_EQ(2300u, p->GetActivationTime());
    while (Quorl::s_systemTime < 4200)
    {
        Step(100);
        EXPECT_FALSE(p->IsActive()) << Quorl::s_systemTime;
        EXPECT_EQ(0u, p->GetNumLive());
    }
    // 4300 less 2300 is the restart time of 2000 ms. The tick that switches the system on emits
    // nothing; births resume with the next one.
    Step(100); // 4300: two seconds later
    EXPECT_TRUE(p->IsActive());
    EXPECT_EQ(0u, p->GetNumLive());
    Step(100);
    EXPECT_EQ(2u, p->GetNumLive());
}

// Switching an instance off stops births but leaves live particles to age and die as usual.
TEST_F(Particles, DeactivatingLetsTheLiveParticlesFinish)
{
    Instance* const p =
        Make(System("<particles max=\"100\" lifetime=\"0.3\" generate_rate=\"100\"/>"), Host());
    ASSERT_NE(nullptr, p);
    Step(100);
    Step(100);
    ParticleSys::SetParticleSystemActive("p", false);
    EXPECT_FALSE(p->IsActive());
    unsigned live = p->GetNumLive();
    // Two ticks of 100 ms at 10 ms per particle. In the loop below the count goes 20, 20, 10, 0,
    // 0, as the batch born first reaches its 300 ms one tick ahead of the other.
    EXPECT_EQ(20u, live);
    std::vector<unsigned> ages;
    for (int tick = 0; tick < 5; ++tick)
    {
        Step(100);
        EXPECT_LE(p->GetNumLive(), live);
        live = p->GetNumLive();
        // A particle born during this tick would have age 0, and one born in the tick before the
        // switch-off is 100 ms old by now.
        for (Particle const* q : Live(p))
            EXPECT_GE(q->age, 100u); // none newly born
    }
    EXPECT_EQ(0u, p->GetNumLive());
    EXPECT_FALSE(p->IsActive()); // no restart time
}

TEST_F(Particles, ActivatingRestartsTheLifetimeCount)
{
    Instance* const p =
        Make(System("<particles max=\"100\" lifetime=\"0.1\" generate_rate=\"10\"/>",
                    "system_lifetime=\"1\""),
             Host());
    ASSERT_NE(nullptr, p);
    for (int tick = 0; tick < 6; ++tick)
        Step(100);
    // Activating an instance that is already active still resets its start time. The one-second
    // lifetime now ends at 2600 instead of 2000.
    ParticleSys::SetParticleSystemActive("p", true); // at 1600
    EXPECT_EQ(1600u, p->GetActivationTime());
    while (Quorl::s_systemTime < 2500)
    {
        Step(100);
        EXPECT_TRUE(p->IsActive()) << Quorl::s_systemTime;
    }
    Step(100);
    EXPECT_FALSE(p->IsActive());
}

// --- Motion -------------------------------------------------------------------------------

TEST_F(Particles, MovingTheHostMovesTheEmitterAndNotTheLiveParticles)
{
    TestSprite* const host = Host();
    // One particle per 16 ms tick, born in a 20 × 20 area about the host's centre.
    Instance* const p = Make(System("<particles max=\"10\" lifetime=\"10\" generate_rate=\"62.5\"/>"
                                    "<emitter_size width=\"20\" height=\"20\"/>"),
                             host);
    ASSERT_NE(nullptr, p);
    Step(16);
    // The emitter area is worked out from the host's centre (150, 100), 10 to each side.
    EXPECT_EQ(QuorlRect<int>(140, 160, 90, 110), p->GetEmitterBounds());
    ASSERT_EQ(1u, p->GetNumLive());
    Particle const* const first = p->GetLiveParticles();
    QuorlPoint<float> const born = first->position;
    EXPECT_TRUE(born.x >= 140 && born.x <= 160 && born.y >= 90 && born.y <= 110);

    // The location is the host's centre, so the emitter area moves to 490 to 510 by 290 to 310.
    host->SetLocation(QuorlPoint<int>(500, 300));
    Step(16);
    EXPECT_EQ(QuorlRect<int>(490, 510, 290, 310), p->GetEmitterBounds());
    ASSERT_EQ(2u, p->GetNumLive());
    // The newest particle is at the head of the list, so this is the one born after the move.
    Particle const* const second = p->GetLiveParticles();
    EXPECT_TRUE(second->position.x >= 490 && second->position.x <= 510 &&
                second->position.y >= 290 && second->position.y <= 310);
    // Exact equality holds because positions are in scene coordinates and, without speed or
    // attractor, a tick leaves them alone.
    EXPECT_EQ(born, first->position);
}

TEST_F(Particles, TheRingPlacesParticlesBetweenItsRadiiAboutTheHostsCentre)
{
    int index = 0;
    // The radii are given in both orders and must describe the same ring.
    for (char const* radii : {"inner=\"10\" outer=\"20\"", "inner=\"20\" outer=\"10\""})
    {
        TestSprite* const host = Host();
        // The odd size makes the true centre (150.5, 100.5), which integer division cuts to (150,
        // 100). The distances below are measured from that point.
        host->SetBounds(QuorlRect<int>(100, 201, 50, 151), 0); // integer centre (150, 100)
        // The size is ignored once a ring is given.
        Instance* const p = Make(System("<particles max=\"300\" lifetime=\"10\"/>"
                                        "<emitter_size width=\"4\" height=\"4\"/>"
                                        "<emitter_ring " +
                                        std::string(radii) + "/>"),
                                 host, "ring" + std::to_string(index++));
        ASSERT_NE(nullptr, p);
        Step(0);
        // With a ring, the emitter bounds are the host's whole bounds rather than an area of the
        // emitter size.
        EXPECT_EQ(host->GetBounds(), p->GetEmitterBounds());
        double nearest = 1e9;
        double farthest = 0;
        for (Particle const* q : Live(p))
        {
            double const d = std::hypot(q->position.x - 150.0, q->position.y - 100.0);
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
        }
        // The margin of 0.001 allows for float rounding in the positions. The two checks after
        // these make sure that the 300 particles spread over the full width of the ring and do not
        // gather at one radius.
        EXPECT_GE(nearest, 10.0 - 1e-3) << radii;
        EXPECT_LE(farthest, 20.0 + 1e-3) << radii;
        EXPECT_LT(nearest, 10.5) << radii;
        EXPECT_GT(farthest, 19.5) << radii;
    }
}

TEST_F(Particles, TheRotateAttractorTurnsByItsAmountPerTickAndWraps)
{
    struct Row
    {
        char const* amount;
        std::vector<float> angles; // after each update
    };
    // An angle that passes 180 starts again just inside the other end and drops the excess: 150 +
    // 50 = 200 becomes -179.999, not -160. Exactly 180 is kept, as the third row shows; negative
    // amounts mirror this.
    Row const rows[] = {
        {"50", {50.0f, 100.0f, 150.0f, -179.999f, -129.999f}},
        {"-50", {-50.0f, -100.0f, -150.0f, 179.999f, 129.999f}},
        {"180", {180.0f, -179.999f, 0.001f}},
    };
    for (Row const& row : rows)
    {
        Instance* const p = Make(System("<particles max=\"1\"/><attractor direction=\"10\" "
                                        "weight=\"2\" behavior=\"rotate\" behavior_amount=\"" +
                                        std::string(row.amount) + "\"/>"),
                                 Host(), row.amount);
        ASSERT_NE(nullptr, p);
        for (float angle : row.angles)
        {
            QuorlPoint<float> out;
            // Called directly, without a tick. Weight 2 over 0.5 s gives a pull of length 1, so
            // the result can be compared with a plain heading vector. The angle still turns by the
            // full amount, since the turn is per call and not scaled by time.
            p->UpdateDirectionalAttractor(0.5f, out);
            EXPECT_NEAR(angle, p->GetAttractorAngle(), 1e-3f) << row.amount;
            QuorlPoint<float> expected;
            // The stored angle is an offset from the template's direction of 10 degrees, so the
            // two are added to get the heading.
            SetVecToHeading(expected, 10.0f + p->GetAttractorAngle());
            EXPECT_NEAR(expected.x, out.x, 1e-5f);
            EXPECT_NEAR(expected.y, out.y, 1e-5f);
        }
    }
}

// With flipflop the direction of 90 and the amount of 30 have no effect: the pull has heading 0,
// straight down the screen, at length weight times seconds.
TEST_F(Particles, FlipflopGivesHeadingZeroAndNoWeightNoPull)
{
    Instance* const flip = Make(System("<particles max=\"1\"/><attractor direction=\"90\" "
                                       "weight=\"10\" behavior=\"flipflop\" "
                                       "behavior_amount=\"30\"/>"),
                                Host(), "flip");
    Instance* const none = Make(System("<particles max=\"1\"/><attractor direction=\"90\" "
                                       "weight=\"0\" behavior=\"rotate\" behavior_amount=\"30\"/>"),
                                Host(), "none");
    ASSERT_TRUE(flip && none);
    // Starting from a value other than zero shows that the result replaces the vector passed in
    // and is not added to it.
    QuorlPoint<float> out(5.0f, 5.0f);
    flip->UpdateDirectionalAttractor(1.0f, out);
    EXPECT_NEAR(0.0f, out.x, 1e-6f);
    EXPECT_NEAR(10.0f, out.y, 1e-6f);
    EXPECT_EQ(0.0f, flip->GetAttractorAngle());
    // A weight of 0 returns before the rotation, so the result is zero and the angle does not
    // advance either.
    none->UpdateDirectionalAttractor(1.0f, out);
    EXPECT_EQ(QuorlPoint<float>(), out);
    EXPECT_EQ(0.0f, none->GetAttractorAngle());
}

TEST_F(Particles, AParticleAtRestFollowsTheAttractorWithoutNaN)
{
    // No speed: born at rest, moved by the attractor alone (heading 90 points to −x).
    Instance* const p = Make(System("<particles max=\"1\" lifetime=\"10\"/>"
                                    "<attractor direction=\"90\" weight=\"100\"/>"),
                             Host());
    ASSERT_NE(nullptr, p);
    Step(0);
    Particle const* const q = p->GetLiveParticles();
    ASSERT_NE(nullptr, q);
    // An attractor with weight is enough to mark a particle as moving, even when its own speed is
    // zero. The velocity has no direction then, and normalising it would give NaN.
    EXPECT_TRUE(q->moving);
    QuorlPoint<float> const born = q->position;
    for (int tick = 1; tick <= 5; ++tick)
    {
        Step(100); // 10 units a tick
        ASSERT_TRUE(std::isfinite(q->position.x) && std::isfinite(q->position.y));
        // The distance grows evenly, 10 units a tick. The pull shifts the position directly and
        // does not build up in the velocity; otherwise the steps would get longer.
        EXPECT_NEAR(born.x - 10.0f * float(tick), q->position.x, 1e-3f);
        EXPECT_NEAR(born.y, q->position.y, 1e-3f);
    }
}

TEST_F(Particles, AMovingParticleKeepsItsHeadingAtTheEasedSpeed)
{
    // Heading 0 points down the screen; 100 units per second without change.
    Instance* const p = Make(System("<particles max=\"1\" lifetime=\"10\"/>"
                                    "<velocity direction=\"0\" start_speed=\"100\" "
                                    "end_speed=\"100\"/><roll rate=\"90\"/>"),
                             Host());
    ASSERT_NE(nullptr, p);
    Step(0);
    Particle const* const q = p->GetLiveParticles();
    QuorlPoint<float> const born = q->position;
    Step(100);
    Step(100);
    // Two ticks of 0.1 s at 100 units a second make 20 units straight down, and 90 degrees a
    // second over the same time make a roll of 18.
    EXPECT_NEAR(born.x, q->position.x, 1e-3f);
    EXPECT_NEAR(born.y + 20.0f, q->position.y, 1e-3f);
    EXPECT_NEAR(18.0f, q->roll, 1e-4f);
}

TEST_F(Particles, AReusedRecordStartsWithRollAndVelocityZero)
{
    Instance* const p =
        Make(System("<particles max=\"1\" lifetime=\"0.1\"/><roll rate=\"90\"/>"), Host());
    ASSERT_NE(nullptr, p);
    Step(0);
    Particle const* const q = p->GetLiveParticles();
    // Neither speed nor attractor, so the particle is not marked as moving. Its roll advances all
    // the same.
    EXPECT_FALSE(q->moving);
    Step(100);
    EXPECT_NEAR(9.0f, q->roll, 1e-4f);
    Step(1); // dies, and the same record is emitted again
    // The pool has a single record, so the new particle must be at the same address. What the old
    // one left in it has to be cleared at birth.
    ASSERT_EQ(q, p->GetLiveParticles());
    EXPECT_EQ(0u, q->age);
    EXPECT_EQ(0.0f, q->roll);
    EXPECT_EQ(QuorlPoint<float>(), q->velocity);
}

// --- Registry -----------------------------------------------------------------------------

TEST_F(Particles, TwoInstancesOfOneNameBothRunAndTheNameReachesTheLater)
{
    std::string const xml = System("<particles max=\"10\" lifetime=\"10\" generate_rate=\"100\"/>");
    Write("t", xml);
    TestSprite* const first = Host();
    TestSprite* const second = Host();
    ParticleSys::CreateParticleSystem("t", "x", first);
    Instance* const a = ParticleSys::FindInstance("x");
    ParticleSys::CreateParticleSystem("t", "x", second);
    Instance* const b = ParticleSys::FindInstance("x");
    ASSERT_TRUE(a && b);
    ASSERT_NE(a, b);
    // Both instances share one template, while each has a record pool and state of its own.
    EXPECT_EQ(a->GetTemplate(), b->GetTemplate());
    EXPECT_EQ(ParticleSys::s_attachType, first->GetAttachedObjects()[0]->GetType());
    // The attached record has an empty name, not the instance's. That is why the tests below
    // detach an instance by passing an empty string.
    EXPECT_EQ("", first->GetAttachedObjects()[0]->GetName());
    Step(50);
    EXPECT_EQ(5u, a->GetNumLive());
    EXPECT_EQ(5u, b->GetNumLive());

    // The name now leads to the second instance, so the first cannot be reached by name and stays
    // active.
    ParticleSys::SetParticleSystemActive("x", false);
    EXPECT_TRUE(a->IsActive());
    EXPECT_FALSE(b->IsActive());

    // The first host's destruction takes the name with it; the second instance runs on.
    m_hosts.erase(m_hosts.begin());
    // The name is removed when the first instance goes, even though it pointed to the second one.
    // From here on the second can be reached through its host or a saved pointer, but not by name.
    EXPECT_EQ(nullptr, ParticleSys::FindInstance("x"));
    // The second instance was switched off above, so it bears nothing more, and its five particles
    // have 10 s to live.
    Step(50);
    EXPECT_EQ(5u, b->GetNumLive());
    ParticleSys::SetParticleSystemActive("x", true); // nothing for an absent name
    EXPECT_FALSE(b->IsActive());
}

TEST_F(Particles, DestroyingTheHostOrDetachingTheRecordDeletesTheInstance)
{
    std::string const xml = System("<particles max=\"10\" lifetime=\"10\"/>");
    Make(xml, Host(), "gone");
    Make(xml, Host(), "detached");
    Step(16);
    ASSERT_EQ(10u, ParticleSys::FindInstance("gone")->GetNumLive());

    m_hosts.erase(m_hosts.begin());
    EXPECT_EQ(nullptr, ParticleSys::FindInstance("gone"));

    // With the first host erased, this is the one that carries the instance called detached.
    TestSprite* const host = m_hosts.front().get();
    EXPECT_TRUE(host->DetachObject(std::string()));
    EXPECT_EQ(nullptr, ParticleSys::FindInstance("detached"));
    EXPECT_TRUE(host->GetAttachedObjects().empty());
    // A tick after the detach must not call into the deleted instance. The host counts two ticks
    // in all, one before and one after.
    Step(16);
    EXPECT_EQ(2, host->ticks);
}

// Deleting an instance while its host is going through its records would pull the record out from
// under the loop, so the host puts the removal off until the walk ends.
TEST_F(Particles, DetachingDuringTheHostsWalkWaitsForTheWalk)
{
    TestSprite* const host = Host();
    Make(System("<particles max=\"10\" lifetime=\"10\"/>"), host);
    // A record behind the instance detaches it during the tick walk: the instance goes once
    // the walk is over.
    AttachedObject detacher(
        99, "detacher", nullptr,
        [](Sprite* h, AttachedObject const*) { h->DetachObject(std::string()); },
        AttachedObject::Callback(), AttachedObject::Callback(), AttachedObject::Callback());
    AttachedObject const* const record = ParticleSys::FindInstance("p")->GetAttachedObject();
    // A copy, taken before the second record is added, to show that the instance's record comes
    // first and has been ticked when the detacher runs.
    std::vector<AttachedObject const*> const before = host->GetAttachedObjects();
    ASSERT_EQ(1u, before.size());
    ASSERT_EQ(record, before[0]);
    host->AttachObject(&detacher);
    Step(16);
    EXPECT_EQ(nullptr, ParticleSys::FindInstance("p"));
    // The detacher is a local object and the host lives on until TearDown, so it has to be taken
    // off before this function returns.
    host->DetachObject(&detacher);
}

TEST_F(Particles, StoredBoundsAreReplacedByTheNextTickBeforeAnyBirth)
{
    Instance* const p = Make(System("<particles max=\"5\" lifetime=\"10\"/>"
                                    "<emitter_size width=\"10\" height=\"10\"/>"),
                             Host());
    ASSERT_NE(nullptr, p);
    QuorlRect<int> const far(1000, 1010, 2000, 2010);
    ParticleSys::SetParticleSystemBounds("p", far);
    EXPECT_EQ(far, p->GetEmitterBounds());
    // Setters called with an unknown name do nothing, so callers need not check that an instance
    // still exists.
    ParticleSys::SetParticleSystemBounds("nobody", QuorlRect<int>());
    ParticleSys::SetParticleSystemDrawOrder("nobody", true);
    Step(16);
    // Each tick recomputes the area from the host, 5 to each side of (150, 100), before it emits.
    // Bounds set by hand therefore last until the next tick and place no particles.
    EXPECT_EQ(QuorlRect<int>(145, 155, 95, 105), p->GetEmitterBounds());
    for (Particle const* q : Live(p))
        EXPECT_TRUE(q->position.x >= 145 && q->position.x <= 155) << q->position.x;
    ParticleSys::SetParticleSystemDrawOrder("p", true);
    EXPECT_TRUE(p->IsDrawAbove());
}

TEST_F(Particles, AnEmptyInstanceNameOnlyLoadsTheTemplate)
{
    Write("t", System("<particles max=\"5\"/>"));
    TestSprite* const host = Host();
    // An empty instance name is a way to load a template ahead of use: the file is read and
    // cached, but nothing is attached to the host or registered as active.
    ParticleSys::CreateParticleSystem("t", "", host);
    ASSERT_NE(nullptr, ParticleSys::FindSystem("t"));
    EXPECT_EQ(5u, ParticleSys::FindSystem("t")->m_poolSize);
    EXPECT_TRUE(host->GetAttachedObjects().empty());
    EXPECT_TRUE(ParticleSys::s_activeSystems.empty());
    // The cached template serves later instances, even once its file is gone.
    std::remove((m_folders.Resources() + "/particlesystems/t.xml").c_str());
    ParticleSys::CreateParticleSystem("t", "i", host);
    ASSERT_NE(nullptr, ParticleSys::FindInstance("i"));
    EXPECT_EQ(5u, ParticleSys::FindInstance("i")->GetPoolSize());
}

TEST_F(Particles, AMissingTemplateCreatesNothingAndIsReadAgainLater)
{
    TestSprite* const host = Host();
    ParticleSys::CreateParticleSystem("later", "i", host);
    // A failed load leaves no entry behind. If the failure were cached, the file written below
    // would not be picked up.
    EXPECT_EQ(nullptr, ParticleSys::FindSystem("later"));
    EXPECT_EQ(nullptr, ParticleSys::FindInstance("i"));
    EXPECT_TRUE(host->GetAttachedObjects().empty());
    Write("later", System("<particles max=\"3\"/>"));
    ParticleSys::CreateParticleSystem("later", "i", host);
    ASSERT_NE(nullptr, ParticleSys::FindInstance("i"));
    EXPECT_EQ(3u, ParticleSys::FindInstance("i")->GetPoolSize());
    // The template is cached by now, so the null host is the sole reason that no instance is made.
    ParticleSys::CreateParticleSystem("later", "none", nullptr);
    EXPECT_EQ(nullptr, ParticleSys::FindInstance("none"));
}

// --- Particle files -----------------------------------------------------------------------

TEST_F(Particles, TheFileFillsEveryFieldAndAbsentItemsKeepTheirDefaults)
{
    Write("full", System("<particles lifetime=\"1.5\" variance=\"20\" max=\"64\" "
                         "generate_rate=\"40\" orient_to_velocity=\"1\"/>"
                         "<restart time=\"3\"/><fade_in time=\"0.25\" variance=\"1\"/>"
                         "<fade_out time=\"0.5\" variance=\"2\"/>"
                         "<attractor direction=\"45\" weight=\"7\" behavior=\"modulate\" "
                         "behavior_amount=\"1.5\"/>"
                         "<attractor_point x=\"3\" y=\"4\" weight=\"5\" behavior=\"flipflop\" "
                         "behavior_amount=\"6\"/>"
                         "<velocity direction=\"180\" start_speed=\"10\" end_speed=\"20\" "
                         "random_tolerance=\"30\" speed_variance=\"3\"/>"
                         "<start_color red=\"255\" green=\"128\" variance=\"4\"/>"
                         "<end_color alpha=\"0\" blue=\"255\" variance=\"5\"/>"
                         "<start_scale amount=\"2\" variance=\"6\"/>"
                         "<end_scale amount=\"0.5\" variance=\"7\"/>"
                         "<roll rate=\"-45\" random_start=\"1\"/>"
                         "<emitter_size width=\"48\" height=\"24\"/>"
                         "<emitter_size width=\"1\" height=\"1\"/>",
                         "system_lifetime=\"2.5\""));
    // Times in the file are in seconds and are stored as whole milliseconds.
    ParticleSys const* const s = ParticleSys::LoadSystem("full");
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(s, ParticleSys::FindSystem("full"));
    EXPECT_EQ("full", s->m_name);
    EXPECT_EQ(1500u, s->m_lifetime);
    EXPECT_EQ(20u, s->m_lifetimeVariance);
    EXPECT_EQ(64u, s->m_poolSize);
    // The rate is stored as the time between births: 1000 ms / 40 = 25 ms.
    EXPECT_EQ(25.0f, s->m_emissionInterval);
    EXPECT_TRUE(s->m_orientToVelocity);
    EXPECT_EQ(3000u, s->m_restartTime);
    EXPECT_EQ(2500u, s->m_systemLifetime);
    EXPECT_EQ(250u, s->m_fadeInTime);
    EXPECT_EQ(1u, s->m_fadeInVariance);
    EXPECT_EQ(500u, s->m_fadeOutTime);
    EXPECT_EQ(2u, s->m_fadeOutVariance);
    EXPECT_EQ(45.0f, s->m_attractorDirection);
    EXPECT_EQ(7.0f, s->m_attractorWeight);
    EXPECT_EQ(ParticleSys::kAttractorModulate, s->m_attractorBehavior);
    EXPECT_EQ(1.5f, s->m_attractorAmount);
    EXPECT_EQ(QuorlPoint<float>(3.0f, 4.0f), s->m_pointAttractor);
    EXPECT_EQ(5.0f, s->m_pointAttractorWeight);
    EXPECT_EQ(ParticleSys::kAttractorFlipflop, s->m_pointAttractorBehavior);
    EXPECT_EQ(6.0f, s->m_pointAttractorAmount);
    EXPECT_EQ(180.0f, s->m_velocityDirection);
    EXPECT_EQ(10.0f, s->m_startSpeed);
    EXPECT_EQ(20.0f, s->m_endSpeed);
    EXPECT_EQ(30.0f, s->m_directionTolerance);
    EXPECT_EQ(3u, s->m_speedVariance);
    // Channels missing from a colour with at least one channel given read as 0, except alpha,
    // which reads as 255. Here alpha and blue are missing: FF, FF, 80, 00.
    EXPECT_EQ(0xFFFF8000u, s->m_startColor);
    EXPECT_EQ(4u, s->m_startColorVariance);
    EXPECT_EQ(0x000000FFu, s->m_endColor);
    EXPECT_EQ(5u, s->m_endColorVariance);
    EXPECT_EQ(2.0f, s->m_startScale);
    EXPECT_EQ(6u, s->m_startScaleVariance);
    EXPECT_EQ(0.5f, s->m_endScale);
    EXPECT_EQ(7u, s->m_endScaleVariance);
    EXPECT_EQ(-45.0f, s->m_rollRate);
    EXPECT_TRUE(s->m_randomStartRoll);
    EXPECT_EQ(48.0f, s->m_emitterWidth); // the first element of a name
    EXPECT_EQ(24.0f, s->m_emitterHeight);
    EXPECT_FALSE(s->m_ring);
    EXPECT_EQ(nullptr, s->m_sprite);

    Write("empty", System(""));
    ParticleSys const* const d = ParticleSys::LoadSystem("empty");
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(0u, d->m_poolSize);
    // An interval of 0 means that no rate was given, the case in which each tick empties the free
    // pool.
    EXPECT_EQ(0.0f, d->m_emissionInterval);
    EXPECT_EQ(0u, d->m_lifetime);
    EXPECT_EQ(0u, d->m_systemLifetime);
    // White is the colour when the element is missing altogether. An element without any channel
    // gives 0 instead, as the test of bad numbers shows.
    EXPECT_EQ(0xFFFFFFFFu, d->m_startColor);
    EXPECT_EQ(0xFFFFFFFFu, d->m_endColor);
    EXPECT_EQ(1.0f, d->m_startScale);
    EXPECT_EQ(1.0f, d->m_endScale);
    EXPECT_EQ(ParticleSys::kAttractorNone, d->m_attractorBehavior);
    EXPECT_FALSE(d->m_ring);
}

TEST_F(Particles, UnreadableFilesGiveNoTemplate)
{
    // This one is enciphered properly but its content is not XML, while the next is good XML
    // without the cipher. Each fails at a different stage of loading.
    m_folders.WriteEncipheredResource("particlesystems/text.xml", "not xml at all");
    m_folders.WriteResource("particlesystems/plain.xml", System("<particles max=\"3\"/>"));
    // A valid file outside the resource folder.
    ASSERT_TRUE(TempFolders::WriteFile(m_folders.Root() + "/outside.xml",
                                       System("<particles max=\"3\"/>"), true));
    TestSprite* const host = Host();
    // The names with parent folders are tried with both kinds of slash, and the last is an
    // absolute path. The file outside is valid, so its location is what must keep it from loading.
    for (char const* name :
         {"missing", "text", "plain", "../../outside", "..\\..\\outside", "/etc/passwd"})
    {
        ParticleSys::CreateParticleSystem(name, "i", host);
        EXPECT_EQ(nullptr, ParticleSys::FindSystem(name)) << name;
        EXPECT_EQ(nullptr, ParticleSys::FindInstance("i")) << name;
    }
    EXPECT_TRUE(ParticleSys::s_templates.empty());
    EXPECT_TRUE(host->GetAttachedObjects().empty());
    // Failed loads must also close the documents they opened.
    EXPECT_EQ(0u, XmlNode::GetNumOpenFiles());
}

TEST_F(Particles, BadNumbersInTheFileAreReadSafely)
{
    using Check = std::function<void(ParticleSys const&)>;
    struct Row
    {
        std::string body;
        std::string root;
        Check check;
    };
    // Pool sizes are limited to 16384, and -1 ends up at that limit rather than at 0. Negative and
    // NaN times become 0, while times too large for an unsigned number of milliseconds stop at
    // 4294967295.
    std::vector<Row> const rows = {
        {"<particles max=\"4294967295\"/>", "",
         [](ParticleSys const& s) { EXPECT_EQ(16384u, s.m_poolSize); }},
        {"<particles max=\"-1\"/>", "",
         [](ParticleSys const& s) { EXPECT_EQ(16384u, s.m_poolSize); }},
        {"<particles max=\"99999999999999\"/>", "",
         [](ParticleSys const& s) { EXPECT_EQ(16384u, s.m_poolSize); }},
        {"<particles max=\"0\"/>", "", [](ParticleSys const& s) { EXPECT_EQ(0u, s.m_poolSize); }},
        {"<particles lifetime=\"-1\"/>", "",
         [](ParticleSys const& s) { EXPECT_EQ(0u, s.m_lifetime); }},
        {"<particles lifetime=\"nan\"/>", "",
         [](ParticleSys const& s) { EXPECT_EQ(0u, s.m_lifetime); }},
        {"<particles lifetime=\"1e12\"/>", "system_lifetime=\"inf\"",
         [](ParticleSys const& s)
         {
             EXPECT_EQ(4294967295u, s.m_lifetime);
             EXPECT_EQ(4294967295u, s.m_systemLifetime);
         }},
        {"<attractor weight=\"1\" behavior=\"spin\" behavior_amount=\"5\"/>"
         "<attractor_point behavior=\"Rotate\" behavior_amount=\"5\"/>",
         "",
         [](ParticleSys const& s)
         {
             // Behaviour names must match exactly, including case, so neither spin nor Rotate is
             // known. The amount is dropped along with the behaviour.
             EXPECT_EQ(ParticleSys::kAttractorNone, s.m_attractorBehavior);
             EXPECT_EQ(0.0f, s.m_attractorAmount);
             EXPECT_EQ(ParticleSys::kAttractorNone, s.m_pointAttractorBehavior);
             EXPECT_EQ(0.0f, s.m_pointAttractorAmount);
         }},
        {"<start_color red=\"abc\" green=\"255\"/>", "",
         [](ParticleSys const& s)
         {
             // Text that is not a number counts as a channel given with value 0, so alpha still
             // gets its 255.
             EXPECT_EQ(0xFF00FF00u, s.m_startColor);
             EXPECT_EQ(0xFF00FF00u, s.m_endColor); // the start colour
         }},
        {"<start_color/><end_color variance=\"3\"/>", "",
         [](ParticleSys const& s)
         {
             // Neither element names a channel, so both colours are 0, including alpha. The end
             // colour does not fall back to the start colour here, because its element is present.
             EXPECT_EQ(0u, s.m_startColor);
             EXPECT_EQ(0u, s.m_endColor);
         }},
        {"<sprite/>", "", [](ParticleSys const& s) { EXPECT_EQ(nullptr, s.m_sprite); }},
        {"<sprite><nonsense image=\"x\"/></sprite>", "",
         [](ParticleSys const& s) { EXPECT_EQ(nullptr, s.m_sprite); }},
    };
    int index = 0;
    for (Row const& row : rows)
    {
        std::string const name = "bad" + std::to_string(index++);
        Write(name, System(row.body, row.root));
        ParticleSys const* const s = ParticleSys::LoadSystem(name);
        ASSERT_NE(nullptr, s) << row.body;
        // The checks run inside the lambdas, so a failure there would not tell which row it came
        // from without this trace.
        SCOPED_TRACE(row.body);
        row.check(*s);
    }
}

TEST_F(Particles, NonFiniteFloatsReadAsAbsent)
{
    using Field = std::function<float(ParticleSys const&)>;
    struct Row
    {
        char const* element;
        char const* attribute;
        Field field;
        // The value the field has when the attribute is missing: 1 for the two scales, 0 for the
        // rest.
        float absent;
    };
    // The ring's inner and outer radii are kept in the same two fields as the emitter's width and
    // height, so the last rows read those fields.
    Row const rows[] = {
        {"velocity", "direction", [](ParticleSys const& s) { return s.m_velocityDirection; }, 0},
        {"velocity", "random_tolerance",
         [](ParticleSys const& s) { return s.m_directionTolerance; }, 0},
        {"velocity", "start_speed", [](ParticleSys const& s) { return s.m_startSpeed; }, 0},
        {"velocity", "end_speed", [](ParticleSys const& s) { return s.m_endSpeed; }, 0},
        {"attractor", "direction", [](ParticleSys const& s) { return s.m_attractorDirection; }, 0},
        {"attractor", "weight", [](ParticleSys const& s) { return s.m_attractorWeight; }, 0},
        {"attractor", "behavior_amount", [](ParticleSys const& s) { return s.m_attractorAmount; },
         0},
        {"attractor_point", "x", [](ParticleSys const& s) { return s.m_pointAttractor.x; }, 0},
        {"attractor_point", "y", [](ParticleSys const& s) { return s.m_pointAttractor.y; }, 0},
        {"attractor_point", "weight", [](ParticleSys const& s) { return s.m_pointAttractorWeight; },
         0},
        {"attractor_point", "behavior_amount",
         [](ParticleSys const& s) { return s.m_pointAttractorAmount; }, 0},
        {"start_scale", "amount", [](ParticleSys const& s) { return s.m_startScale; }, 1},
        {"end_scale", "amount", [](ParticleSys const& s) { return s.m_endScale; }, 1},
        {"roll", "rate", [](ParticleSys const& s) { return s.m_rollRate; }, 0},
        {"emitter_size", "width", [](ParticleSys const& s) { return s.m_emitterWidth; }, 0},
        {"emitter_size", "height", [](ParticleSys const& s) { return s.m_emitterHeight; }, 0},
        {"emitter_ring", "inner", [](ParticleSys const& s) { return s.m_emitterWidth; }, 0},
        {"emitter_ring", "outer", [](ParticleSys const& s) { return s.m_emitterHeight; }, 0},
    };
    int index = 0;
    for (Row const& row : rows)
        for (char const* value : {"nan", "inf", "-inf", "1e39"})
        {
            std::string const name = "f" + std::to_string(index++);
            // The behaviour attribute matters for the two behavior_amount rows: without a known
            // behaviour the amount is 0 anyway and the check would prove nothing. 1e39 is finite
            // as a double but too large for a float.
            Write(name, System(std::string("<") + row.element + " behavior=\"rotate\" " +
                               row.attribute + "=\"" + value + "\"/>"));
            ParticleSys const* const s = ParticleSys::LoadSystem(name);
            ASSERT_NE(nullptr, s);
            EXPECT_EQ(row.absent, row.field(*s))
                << row.element << " " << row.attribute << "=" << value;
        }
}

TEST_F(Particles, HugeValuesSaturateInsteadOfOverflowing)
{
    // Huge emitter sizes: the area saturates at the int range about the host's centre.
    Instance* const wide = Make(System("<particles max=\"20\" lifetime=\"10\"/>"
                                       "<emitter_size width=\"1e30\" height=\"3e38\"/>"),
                                Host(), "wide");
    // Huge lives: clamped at the largest unsigned.
    Instance* const old = Make(System("<particles max=\"2\" lifetime=\"1000\" "
                                      "variance=\"4294967295\"/>"),
                               Host(), "old");
    // Huge speeds and scales: positions may leave the screen, nothing breaks.
    Instance* const fast = Make(System("<particles max=\"5\" lifetime=\"10\"/>"
                                       "<velocity start_speed=\"3e38\" end_speed=\"1e38\" "
                                       "random_tolerance=\"3e38\"/><start_scale amount=\"3e38\"/>"
                                       "<end_scale amount=\"-3e38\"/><roll rate=\"3e38\"/>"
                                       "<attractor weight=\"3e38\" behavior=\"rotate\" "
                                       "behavior_amount=\"3e38\"/>"),
                                Host(), "fast");
    // No records at all.
    Instance* const empty = Make(System("<particles lifetime=\"10\"/>"), Host(), "empty");
    // The four instances run side by side on hosts of their own, so the ticks below exercise them
    // all at once.
    ASSERT_TRUE(wide && old && fast && empty);
    for (int tick = 0; tick < 4; ++tick)
        Step(16);
    // Converting a float outside the int range to int is undefined in C++, so the edges have to be
    // limited before the conversion.
    EXPECT_EQ(QuorlRect<int>(INT_MIN, INT_MAX, INT_MIN, INT_MAX), wide->GetEmitterBounds());
    EXPECT_EQ(20u, wide->GetNumLive());
    for (Particle const* q : Live(wide))
        EXPECT_TRUE(std::isfinite(q->position.x) && std::isfinite(q->position.y));
    ASSERT_EQ(2u, old->GetNumLive());
    // The life with its variance added would exceed an unsigned and wrap to a short one; instead
    // it stops at the maximum. The particles are born in the first of the four ticks and aged by
    // the other three, 48 ms in all.
    for (Particle const* q : Live(old))
        EXPECT_GE(q->remaining, 4294967295u - 48u);
    // Only the count is checked for this instance, since its positions may become too large to be
    // finite.
    EXPECT_EQ(5u, fast->GetNumLive());
    // A file without max gives a pool of no records and no allocation. The instance still exists
    // and is ticked like the others.
    EXPECT_EQ(0u, empty->GetPoolSize());
    EXPECT_EQ(0u, empty->GetNumLive());
    EXPECT_EQ(nullptr, empty->GetPool());
}
