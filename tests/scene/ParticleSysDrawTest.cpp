// Particle systems drawn through the real GL context under the offscreen driver, checked by
// reading the pixels back: the draw order against the host, one full sprite draw per
// instance and frame, particle sprites whose image did not load, the layer's colour
// modifier, orientation of resting particles, and frames that allocate nothing.
#include "scene/ParticleSys.h"

#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "game/Registration.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "sdl/Render.h"
#include "sdl/RenderTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/DdsFiles.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorl;
using namespace quorl::test;

using Instance = ParticleSys::ParticleSystemInstance;

namespace
{

class ParticleDraw : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        RegisterAll();
        ParticleSys::SeedRandNum(777);
        Quorl::s_systemTime = 1000;
        m_folders.WriteResource("L/red.dds", SolidTexture(DdsFormat::Dxt1, 16, 16, 0xFFFF0000));
        for (auto [name, argb] : {std::pair{"green", 0xFF00FF00u}, {"white", 0xFFFFFFFFu}})
            m_folders.WriteResource(std::string("particlesystems/") + name + ".dds",
                                    SolidTexture(DdsFormat::Dxt1, 16, 16, argb));
        m_folders.WriteResource("particlesystems/bar.dds",
                                SolidTexture(DdsFormat::Dxt1, 16, 4, 0xFF00FF00));
    }
    void TearDown() override
    {
        // The hosts take their instances with them; the templates' textures go while the
        // context still exists.
        Layer::Shutdown();
        ParticleSys::Shutdown();
        Quorl::s_systemTime = 0;
        RenderFixture::TearDown();
    }

    // A layer "L" of the display's size with a red 16 × 16 static centred on (100, 75), and
    // an instance "p" of the particle file body on it.
    Instance* Make(std::string const& body)
    {
        Layer* const layer = new Layer("L");
        layer->SetSize(kWidth, kHeight);
        XmlDocument document(
            ParseXml("<static image=\"red\" x=\"100\" y=\"75\" right=\"16\" bottom=\"16\"/>"));
        m_host = Sprite::CreateSprite(layer, "L", document.Get(), "host", nullptr);
        layer->AddSprite(m_host);
        Layer::AddLayer(layer);
        m_layer = layer;
        m_folders.WriteEncipheredResource("particlesystems/t.xml",
                                          "<particlesystem>" + body + "</particlesystem>");
        ParticleSys::CreateParticleSystem("t", "p", m_host);
        return ParticleSys::FindInstance("p");
    }

    void Step(unsigned ms)
    {
        Quorl::s_systemTime += ms;
        m_layer->HandleTick();
    }

    void DrawFrame()
    {
        Clear(0x000000);
        Quorl::Render();
        ReadBack();
    }

    TempFolders m_folders;
    Layer* m_layer = nullptr;
    Sprite* m_host = nullptr;
};

// One particle at the host's centre, twice the host's size, so it shows around the host.
std::string const kCentred = "<particles max=\"1\" lifetime=\"100\"/>"
                             "<emitter_size width=\"1\" height=\"1\"/>"
                             "<start_scale amount=\"2\"/><end_scale amount=\"2\"/>";

std::string ParticleSprite(char const* image, unsigned width = 16, unsigned height = 16)
{
    return std::string("<sprite><static image=\"") + image + "\" right=\"" + std::to_string(width) +
           "\" bottom=\"" + std::to_string(height) + "\"/></sprite>";
}

} // namespace

TEST_F(ParticleDraw, ParticlesDrawBehindTheHostOrInFrontOfIt)
{
    Instance* const p = Make(kCentred + ParticleSprite("green"));
    ASSERT_NE(nullptr, p);
    Step(16);
    ASSERT_EQ(1u, p->GetNumLive());
    // The integer centre of the host's bounds (92, 107, 67, 82).
    EXPECT_EQ(QuorlRect<int>(92, 107, 67, 82), m_host->GetBounds());
    EXPECT_EQ(QuorlPoint<float>(99.0f, 74.0f), p->GetLiveParticles()->position);

    DrawFrame(); // behind: the host's opaque pixels cover the particle
    EXPECT_TRUE(Is(kRed, 100, 75));
    EXPECT_TRUE(Is(kGreen, 100, 62));
    EXPECT_TRUE(Is(kGreen, 87, 75));
    EXPECT_TRUE(Is(kBlack, 100, 56));

    ParticleSys::SetParticleSystemDrawOrder("p", true);
    DrawFrame();
    EXPECT_TRUE(Is(kGreen, 100, 75));
    EXPECT_TRUE(Is(kGreen, 100, 62));

    // A hidden host still draws its particles.
    m_host->SetVisible(false);
    ParticleSys::SetParticleSystemDrawOrder("p", false);
    DrawFrame();
    EXPECT_TRUE(Is(kGreen, 100, 75));
}

TEST_F(ParticleDraw, AnInstanceDrawsOneFullSpriteThenOnlyFastOnes)
{
    Instance* const p = Make("<particles max=\"8\" lifetime=\"100\"/>"
                             "<emitter_size width=\"60\" height=\"40\"/>" +
                             ParticleSprite("green"));
    ASSERT_NE(nullptr, p);
    Step(16);
    ASSERT_EQ(8u, p->GetNumLive());
    unsigned const full = Render::s_drawSpriteCalls;
    unsigned const fast = Render::s_drawSpriteFastCalls;
    DrawFrame();
    EXPECT_EQ(full + 2, Render::s_drawSpriteCalls); // the host and the first particle
    EXPECT_EQ(fast + 7, Render::s_drawSpriteFastCalls);
    // Every particle shows where it was born.
    for (Particle const* q = p->GetLiveParticles(); q; q = q->next)
    {
        unsigned const x = unsigned(q->position.x);
        unsigned const y = unsigned(q->position.y);
        if (x < 92 || x > 108 || y < 67 || y > 83) // outside the host
        {
            EXPECT_TRUE(Is(kGreen, x, y)) << x << "," << y;
        }
    }
}

TEST_F(ParticleDraw, AParticleSpriteWhoseImageFailedDrawsNothing)
{
    Instance* const p = Make(kCentred + ParticleSprite("missing"));
    ASSERT_NE(nullptr, p);
    ASSERT_NE(nullptr, p->GetTemplate()->m_sprite);
    Step(16);
    ASSERT_EQ(1u, p->GetNumLive());
    // A fast draw would use the host's texture, still bound.
    ParticleSys::SetParticleSystemDrawOrder("p", true);
    unsigned const full = Render::s_drawSpriteCalls;
    unsigned const fast = Render::s_drawSpriteFastCalls;
    DrawFrame();
    EXPECT_EQ(full + 1, Render::s_drawSpriteCalls); // the host alone
    EXPECT_EQ(fast, Render::s_drawSpriteFastCalls);
    EXPECT_TRUE(Is(kRed, 100, 75));
    EXPECT_TRUE(Is(kBlack, 100, 62));
}

TEST_F(ParticleDraw, ParticlesFollowTheLayersColourModifier)
{
    Instance* const p = Make(kCentred + ParticleSprite("white"));
    ASSERT_NE(nullptr, p);
    Step(16);
    DrawFrame();
    EXPECT_TRUE(Is(kWhite, 100, 62));
    m_layer->SetColor(0xFF0000FF);
    DrawFrame();
    EXPECT_TRUE(Is(kBlue, 100, 62));
    EXPECT_TRUE(Is(kBlack, 100, 75)); // the red host through a blue modifier
}

TEST_F(ParticleDraw, FadesSetTheDrawnAlpha)
{
    Instance* const p = Make("<particles max=\"1\" lifetime=\"1\"/><fade_in time=\"0.5\"/>"
                             "<emitter_size width=\"1\" height=\"1\"/>"
                             "<start_scale amount=\"2\"/><end_scale amount=\"2\"/>" +
                             ParticleSprite("white"));
    ASSERT_NE(nullptr, p);
    Step(16);
    DrawFrame(); // born faded out
    EXPECT_EQ(0u, p->GetLiveParticles()->color >> 24);
    EXPECT_TRUE(Is(kBlack, 100, 62));
    Step(250); // a = 0 for this tick: still 0; the next one reads 250 ms
    Step(10);
    DrawFrame();
    EXPECT_EQ(127u, p->GetLiveParticles()->color >> 24);
    EXPECT_TRUE(Is(Rgb{127, 127, 127}, 100, 62, 4));
}

TEST_F(ParticleDraw, RestingParticlesOrientedToVelocityDrawUpright)
{
    // A 16 × 4 bar at heading 0: wide, not turned.
    Instance* const p = Make("<particles max=\"1\" lifetime=\"100\" orient_to_velocity=\"1\"/>"
                             "<emitter_size width=\"1\" height=\"1\"/>" +
                             ParticleSprite("bar", 16, 4));
    ASSERT_NE(nullptr, p);
    ParticleSys::SetParticleSystemDrawOrder("p", true);
    Step(16);
    ASSERT_EQ(QuorlPoint<float>(), p->GetLiveParticles()->velocity);
    DrawFrame();
    EXPECT_TRUE(Is(kGreen, 94, 75));
    EXPECT_TRUE(Is(kGreen, 106, 75));
    EXPECT_TRUE(Is(kRed, 100, 70));
    EXPECT_TRUE(Is(kRed, 100, 80));
}

TEST_F(ParticleDraw, SteadyFramesAllocateNothing)
{
    // Ten births and about ten deaths a frame, with everything switched on.
    Instance* const p =
        Make("<particles max=\"128\" lifetime=\"0.1\" variance=\"20\" generate_rate=\"600\"/>"
             "<fade_in time=\"0.02\"/><fade_out time=\"0.05\"/>"
             "<velocity direction=\"180\" start_speed=\"40\" end_speed=\"5\" "
             "random_tolerance=\"60\" speed_variance=\"10\"/>"
             "<attractor direction=\"90\" weight=\"20\" behavior=\"rotate\" behavior_amount=\"7\"/>"
             "<start_color red=\"255\" green=\"255\" blue=\"255\"/><end_color red=\"255\"/>"
             "<start_scale amount=\"1\"/><end_scale amount=\"0.2\"/>"
             "<roll rate=\"90\" random_start=\"1\"/><emitter_ring inner=\"4\" outer=\"30\"/>" +
             ParticleSprite("green"));
    ASSERT_NE(nullptr, p);
    for (int frame = 0; frame < 20; ++frame)
    {
        Step(16);
        DrawFrame();
    }
    unsigned births = 0;
    unsigned long allocations = 0;
    {
        AllocationCounter counter;
        for (int frame = 0; frame < 60; ++frame)
        {
            Quorl::s_systemTime += 16;
            m_host->Tick();
            for (Particle const* q = p->GetLiveParticles(); q; q = q->next)
                births += q->age == 0 ? 1 : 0;
            m_host->Draw();
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(0u, allocations);
    EXPECT_GT(births, 500u);
    EXPECT_LT(p->GetNumLive(), 128u);
}
