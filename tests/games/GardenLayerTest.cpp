// The demo's first layer as the build makes it: the garden loaded through the layer loader
// from the built Resources, as a plain layer and as a screen that replaces the stack, drawn
// through the real GL context, and hit-tested with the click masks of its real sidecar files.
#include "DemoColours.h"
#include "core/Audio.h"
#include "core/Quorl.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "game/Registration.h"
#include "game/Screen.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "sdl/RenderTestSupport.h"
#include "support/FakeTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::test;

namespace
{

class GardenLayer : public RenderFixture
{
protected:
    void SetUp() override
    {
        Utilities::SetResourceFolder(QUORL_GAME_DIR "/Resources");
        RenderFixture::SetUp();
        // One display pixel per layer unit, near enough: the garden is 799 × 599 units.
        Resize(800, 600);
        // The offscreen driver reports no focus; without it the demo dims the picture.
        Quorl::SetHasFocus(true);
        // The demo's start actions opened its first screen; these tests load the garden
        // themselves.
        Layer::RemoveAllLayers();
    }
    void TearDown() override
    {
        Layer::Shutdown();
        RenderFixture::TearDown();
    }

    // Pixel (x, y) of the drawing area for the point (x, y) of the layer.
    ::testing::AssertionResult Paints(Rgb const& expected, int x, int y) const
    {
        unsigned const px = unsigned(float(x) * 800.0f / 799.0f + 0.5f);
        unsigned const py = unsigned(float(y) * 600.0f / 599.0f + 0.5f);
        return Is(expected, px, py, kTolerance);
    }

    // The garden drawn over a cleared picture, read back where its art paints it.
    void ExpectTheGardenPainted()
    {
        Clear(0xFF00FF);
        Quorl::Render();
        ReadBack();
        // The background, where the art paints it: the night sky's gradient (the stars lie
        // above 300), a brick of the left wall, the garden path and the ground's gradient.
        EXPECT_TRUE(Paints(Mix(0x0B1030, 0x2A3A6A, 10.0f / 419.0f), 20, 10));
        EXPECT_TRUE(Paints(Mix(0x0B1030, 0x2A3A6A, 345.0f / 419.0f), 200, 345));
        EXPECT_TRUE(Paints(Rgb{87, 85, 94}, 70, 309)); // 0x22FFFFFF over 0x3D3B45
        EXPECT_TRUE(Paints(Colour(0x5A4C3A), 400, 580));
        EXPECT_TRUE(Paints(Mix(0x23492F, 0x112417, 90.0f / 129.0f), 700, 560));
        EXPECT_TRUE(Paints(Mix(0x23492F, 0x112417, 120.0f / 129.0f), 790, 590));
        // The moon's disc, 34 units round (620, 90), and beyond it only its faint glow.
        for (int x : {595, 620, 645})
            EXPECT_TRUE(Paints(Colour(0xF2F0DC), x, 90)) << x;
        for (int x : {575, 665})
            EXPECT_GT(100, At(unsigned(float(x) * 800.0f / 799.0f + 0.5f), 90).r) << x;
        // The lantern's light and the flower's heart, each where its image puts it.
        EXPECT_TRUE(Paints(Colour(0xFFF4D0), 180, 436));
        EXPECT_TRUE(Paints(Colour(0xFFD54F), 300, 492));
        // The key: its ring and bar in gold, the path showing through the ring's hole.
        EXPECT_TRUE(Paints(Colour(0xD9A93A), 446, 520));
        EXPECT_TRUE(Paints(Colour(0xD9A93A), 478, 520));
        EXPECT_TRUE(Paints(Colour(0x5A4C3A), 456, 520));
    }
};

} // namespace

TEST_F(GardenLayer, LoadsAtOnceDrawsAndHitsAsItsArtSays)
{
    unsigned const openFiles = XmlNode::GetNumOpenFiles();
    Layer* const garden = new Layer("garden");
    Layer::AddLayer(garden);
    ASSERT_TRUE(garden->LoadQrl(nullptr));
    ASSERT_TRUE(garden->LoadXml("garden", false, false, false));
    EXPECT_EQ(openFiles, XmlNode::GetNumOpenFiles());

    // The background gives the size; the sprites come in the file's order.
    EXPECT_EQ(799u, garden->GetWidth());
    EXPECT_EQ(599u, garden->GetHeight());
    std::vector<std::string> names;
    for (Sprite* sprite : garden->GetSprites())
        names.push_back(sprite->GetName());
    EXPECT_EQ(
        (std::vector<std::string>{"background", "moon", "lantern", "flower", "key", "gate",
                                  "menu_button", "owl", "snail", "frog", "feather", "mushroom_1",
                                  "mushroom_2", "bush", "line_1", "line_2", "line_3", "line_4"}),
        names);
    EXPECT_TRUE(garden->GetSprite("background")->IsVisible());

    // Its music and sound, registered for the layer.
    Audio::StreamData const* const night = Audio::FindStream("night");
    ASSERT_NE(nullptr, night);
    EXPECT_EQ(garden, night->owner);
    ASSERT_TRUE(night->stream);
    EXPECT_TRUE(night->stream->IsLooping());
    Audio::WaveData const* const chime = Audio::FindWave("chime");
    ASSERT_NE(nullptr, chime);
    EXPECT_EQ(garden, chime->owner);

    ExpectTheGardenPainted();

    // Hits through the click masks of the real sidecar files.
    struct Hit
    {
        char const* sprite;
        int x;
        int y;
        bool hit;
    };
    Hit const hits[] = {
        {"key", 446, 520, true},         // the ring
        {"key", 478, 520, true},         // the bar
        {"key", 456, 520, false},        // the ring's hole
        {"key", 478, 498, false},        // above the bar, inside the image
        {"moon", 620, 90, true},         // pixel mode: the disc
        {"moon", 662, 90, false},        // its glow is too faint to count
        {"flower", 270, 470, true},      // bounds mode: a transparent corner
        {"flower", 266, 470, false},     // just outside its bounds
        {"lantern", 180, 436, true},     // its light
        {"lantern", 150, 370, false},    // an empty corner of its image
        {"background", 400, 300, false}, // never hit
        {"gate", 393, 422, true},        // a plank of the garden gate
        {"gate", 352, 372, false},       // its rounded corner
    };
    for (Hit const& h : hits)
        EXPECT_EQ(h.hit, garden->GetSprite(h.sprite)->HitTest(QuorlPoint<int>(h.x, h.y)))
            << h.sprite << " at " << h.x << ", " << h.y;
}

TEST_F(GardenLayer, OpensAsAScreenThatReplacesTheStack)
{
    RegisterAll();
    FakeTime const time;
    unsigned const openFiles = XmlNode::GetNumOpenFiles();
    Layer::AddLayer(new Layer("before"));
    ASSERT_TRUE(Screen::SetScreen("garden"));
    EXPECT_EQ(openFiles, XmlNode::GetNumOpenFiles());

    // The only layer: the garden as a screen loaded at once, its logic file's top level read.
    ASSERT_EQ(1u, Layer::s_layers.size());
    auto const* const garden = dynamic_cast<Screen const*>(Layer::s_layers[0]);
    ASSERT_NE(nullptr, garden);
    EXPECT_EQ("garden", garden->GetName());
    EXPECT_EQ(Screen::kReadingLogic, garden->GetLoadingState());
    EXPECT_EQ(nullptr, Layer::s_topmostLayer);
    EXPECT_EQ(799u, garden->GetWidth());
    EXPECT_EQ(599u, garden->GetHeight());
    EXPECT_EQ(18u, garden->GetSprites().size());
    ASSERT_NE(nullptr, Audio::FindStream("night"));
    EXPECT_EQ(garden, Audio::FindStream("night")->owner);

    ExpectTheGardenPainted();
}

TEST_F(GardenLayer, ThePointerFindsTheSpritesThroughTheirClickMasks)
{
    FakeTime time;
    Layer* const garden = new Layer("garden");
    Layer::AddLayer(garden);
    ASSERT_TRUE(garden->LoadQrl(nullptr));
    ASSERT_TRUE(garden->LoadXml("garden", false, false, false));
    Sprite* const key = garden->GetSprite("key");

    // Window points of the layer points (the display fills the 800 × 600 window).
    auto const at = [](int x, int y)
    {
        return QuorlPoint<int>(int(float(x) * 800.0f / 799.0f + 0.5f),
                               int(float(y) * 600.0f / 599.0f + 0.5f));
    };
    struct Step
    {
        char const* what;
        QuorlPoint<int> layerPoint;
        char const* over; // the over sprite's name, or null
    };
    Step const steps[] = {
        {"the key's bar", {478, 520}, "key"},   {"the ring's hole", {456, 520}, nullptr},
        {"the ring", {446, 520}, "key"},        {"the background", {400, 300}, nullptr},
        {"the moon's disc", {620, 90}, "moon"}, {"the moon's faint glow", {662, 90}, nullptr},
    };
    for (Step const& step : steps)
    {
        time.Advance(17);
        Quorl::MouseMove(at(step.layerPoint.x, step.layerPoint.y));
        Sprite* const over = Layer::s_overSprite.Get();
        EXPECT_EQ(step.over ? garden->GetSprite(step.over) : nullptr, over) << step.what;
        EXPECT_EQ(step.over ? garden : nullptr, Layer::s_overLayer) << step.what;
        if (over)
        {
            EXPECT_TRUE(over->IsOver()) << step.what;
        }
    }
    EXPECT_FALSE(garden->GetSprite("background")->IsOver());

    // A press on the bar and its release pair up on the key, wherever the pointer goes
    // meanwhile; the release's move then leaves it.
    Quorl::MouseDown(at(478, 520), kMouseButtonPrimary);
    EXPECT_EQ(key, Layer::s_overSprite.Get());
    EXPECT_TRUE(key->IsPressed());
    time.Advance(17);
    Quorl::MouseMove(at(620, 90));
    EXPECT_EQ(key, Layer::s_overSprite.Get());
    Quorl::MouseUp(at(456, 520), kMouseButtonPrimary);
    EXPECT_FALSE(key->IsPressed());
    EXPECT_FALSE(key->IsOver());
    EXPECT_EQ(nullptr, Layer::s_overSprite.Get());
    EXPECT_FALSE(Layer::s_mouseDown);
}
