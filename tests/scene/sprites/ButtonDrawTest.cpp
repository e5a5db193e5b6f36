// Buttons made from generated textures with click masks: their masks by click mode, hit
// tested in each state, and their four state images drawn through the real GL context under
// the offscreen driver and read back.
#include "scene/sprites/Button.h"

#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/SpriteFactory.h"
#include "sdl/RenderTestSupport.h"
#include "support/DdsFiles.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::test;
using quorl::sprites::Button;

namespace
{

// 16 × 16 images at (50, 40), each of its own colour and opaque in one half: up the left,
// down the right, over the top, disable the bottom. Texel (c, r) lies at (42 + c, 32 + r).
struct Image
{
    char const* state;
    unsigned argb;
    bool (*solid)(unsigned, unsigned);
};
Image const kImages[] = {
    {"up", 0xFFFF0000, [](unsigned x, unsigned) { return x < 8; }},
    {"down", 0xFF00FF00, [](unsigned x, unsigned) { return x >= 8; }},
    {"over", 0xFF0000FF, [](unsigned, unsigned y) { return y < 8; }},
    {"disable", 0xFFFFFFFF, [](unsigned, unsigned y) { return y >= 8; }},
};

// One point in each quarter: top left, top right, bottom left, bottom right.
QuorlPoint<int> const kCorners[] = {{45, 35}, {53, 35}, {45, 43}, {53, 43}};

class ButtonDraw : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        RegisterSpriteClasses();
        for (Image const& image : kImages)
        {
            std::string const name = std::string("L/") + image.state;
            m_folders.WriteResource(name + ".dds",
                                    SolidTexture(DdsFormat::Dxt1, 16, 16, image.argb));
            m_folders.WriteResource(name + ".qrm", ClickMask(16, 16, image.solid));
        }
        m_layer = new Layer("L");
        m_layer->SetSize(kWidth, kHeight);
        Layer::AddLayer(m_layer);
    }
    void TearDown() override
    {
        Layer::Shutdown();
        RenderFixture::TearDown();
    }

    // A button in the layer with the named state images, in that order.
    Button* Add(std::string const& mode, std::vector<std::string> const& states)
    {
        std::string xml = "<button click_mode=\"" + mode + "\">";
        for (std::string const& state : states)
            xml += "<" + state + " image=\"" + state +
                   "\" right=\"16\" bottom=\"16\" x=\"50\" y=\"40\"/>";
        xml += "</button>";
        XmlDocument document(ParseXml(xml));
        EXPECT_TRUE(document) << xml;
        Sprite* sprite = Sprite::CreateSprite(m_layer, "L", document.Get(), "b", nullptr);
        EXPECT_TRUE(sprite) << xml;
        m_layer->AddSprite(sprite);
        return static_cast<Button*>(sprite);
    }

    static void SetState(Button& b, Button::State state)
    {
        b.SetEnabled(state != Button::kDisable);
        b.SetPressed(state == Button::kDown);
        b.SetOver(state == Button::kOver);
        b.UpdateMouseState();
        ASSERT_EQ(state, b.GetState());
    }

    // "1" or "0" for each corner: whether the button is hit there.
    static std::string Hits(Button& b)
    {
        std::string hits;
        for (QuorlPoint<int> const& p : kCorners)
            hits += b.HitTest(p) ? '1' : '0';
        return hits;
    }

    void DrawFrame()
    {
        Clear(0x000000);
        Quorl::Render();
        ReadBack();
    }

    TempFolders m_folders;
    Layer* m_layer = nullptr;
};

} // namespace

TEST_F(ButtonDraw, MasksByClickModeHitInEachState)
{
    struct Case
    {
        char const* mode;
        std::vector<std::string> images;
        char const* hits[4]; // in the states up, down, over, disable
    } const cases[] = {
        {"pixel", {"up", "down", "over", "disable"}, {"1010", "0101", "1100", "0011"}},
        // Only up: four masks, all up's.
        {"pixel", {"up"}, {"1010", "1010", "1010", "1010"}},
        // The over shape joins mask 0: the over state is hit where up or over is opaque.
        {"updown", {"up", "down", "over"}, {"1110", "0101", "1110", "1110"}},
        {"updown", {"up", "down", "disable"}, {"1011", "0101", "1011", "1011"}},
        {"updown", {"up", "down"}, {"1010", "0101", "1010", "1010"}},
        // A missing down is up's copy.
        {"updown", {"up", "over"}, {"1110", "1010", "1110", "1110"}},
        // Onion: one mask of every present image, whatever the state.
        {"onion", {"up", "over"}, {"1110", "1110", "1110", "1110"}},
        {"onion", {"up", "down", "over", "disable"}, {"1111", "1111", "1111", "1111"}},
        // No up: an empty image at (0, 0), which the bounds reach out to; down still counts.
        {"onion", {"down"}, {"0101", "0101", "0101", "0101"}},
        {"bounds", {"up"}, {"1111", "1111", "1111", "1111"}},
    };
    for (Case const& c : cases)
    {
        Button* b = Add(c.mode, c.images);
        std::string what = c.mode;
        for (std::string const& image : c.images)
            what += " " + image;
        for (int state = 0; state < 4; ++state)
        {
            SetState(*b, Button::State(state));
            EXPECT_EQ(c.hits[state], Hits(*b)) << what << ", state " << state;
        }
        // Selection changes the image shown, never the mask.
        b->SetSelected(true);
        SetState(*b, Button::kUp);
        EXPECT_EQ(c.hits[0], Hits(*b)) << what << ", selected";
    }
}

TEST_F(ButtonDraw, OnlyUpInPixelModeGivesFourEqualMasks)
{
    Button* b = Add("pixel", {"up"});
    ASSERT_EQ(4u, b->GetNumMasks());
    ASSERT_FALSE(b->GetMask(0)->empty());
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(*b->GetMask(0), *b->GetMask(i)) << i;
}

TEST_F(ButtonDraw, TheFourStateImagesAreDrawn)
{
    Button* b = Add("pixel", {"up", "down", "over", "disable"});
    struct Case
    {
        Button::State state;
        bool selected;
        Rgb color;
    } const cases[] = {
        {Button::kUp, false, kRed},    {Button::kDown, false, kGreen},
        {Button::kOver, false, kBlue}, {Button::kDisable, false, kWhite},
        {Button::kUp, true, kGreen},   {Button::kDisable, true, kGreen},
        {Button::kOver, true, kGreen},
    };
    for (Case const& c : cases)
    {
        b->SetSelected(c.selected);
        SetState(*b, c.state);
        DrawFrame();
        // The images cover 43 … 57 × 33 … 47 whatever their masks.
        for (auto [x, y] : {std::pair{50u, 40u}, {44u, 34u}, {56u, 46u}})
            EXPECT_TRUE(Is(c.color, x, y)) << "state " << c.state << " selected " << c.selected;
        EXPECT_TRUE(Is(kBlack, 41, 40));
        EXPECT_TRUE(Is(kBlack, 59, 40));
    }
}

TEST_F(ButtonDraw, OnlyUpShowsInEveryState)
{
    Button* b = Add("onion", {"up"});
    for (int state = 0; state < 4; ++state)
    {
        SetState(*b, Button::State(state));
        DrawFrame();
        EXPECT_TRUE(Is(kRed, 50, 40)) << "state " << state;
    }
    // A copy draws the same image at the same place.
    b->SetVisible(false);
    Sprite* copy = b->Copy(nullptr);
    m_layer->AddSprite(copy);
    DrawFrame();
    EXPECT_TRUE(Is(kRed, 50, 40));
}
