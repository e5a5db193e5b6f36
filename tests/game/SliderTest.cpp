// Volume sliders with the audio layer not started (the volumes are plain values): the ends of
// the track, the starting position, the channels of `value`, a zero-width track, sliders that
// cannot work, pressing the track, and the slider's end with the tick's layer.
#include "game/Slider.h"

#include "core/Audio.h"
#include "scene/SceneTestSupport.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorl;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

namespace
{

class SliderTest : public test::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_saved[0] = Audio::s_loopedStreamVolume;
        m_saved[1] = Audio::s_streamVolume;
        m_saved[2] = Audio::s_waveVolume;
        Audio::s_loopedStreamVolume = Audio::s_streamVolume = Audio::s_waveVolume = 77;
        screen = new TestLayer("S");
        screen->SetSize(800, 600);
        Layer::AddLayer(screen);
        track = Add(screen, "track", QuorlRect<int>(100, 355, 40, 60));
        tick = Add(screen, "tick", QuorlRect<int>(0, 10, 45, 55)); // centre (5, 50)
    }
    void TearDown() override
    {
        SceneTest::TearDown();
        Audio::s_loopedStreamVolume = m_saved[0];
        Audio::s_streamVolume = m_saved[1];
        Audio::s_waveVolume = m_saved[2];
        for (XmlNode const* node : m_nodes)
            XmlNode::CloseFile(node);
    }
    static TestSprite* Add(Layer* layer, char const* name, QuorlRect<int> const& bounds)
    {
        auto* const sprite = new TestSprite();
        sprite->SetName(name);
        sprite->SetBounds(bounds, 0);
        layer->AddSprite(sprite);
        return sprite;
    }
    Slider* Make(std::string const& attributes, Layer* layer = nullptr)
    {
        m_nodes.push_back(test::ParseXml("<slider " + attributes + "/>"));
        return Slider::Make(layer ? layer : screen, m_nodes.back());
    }
    void Drag(Sprite* sprite, int x)
    {
        sprite->Drag(screen, QuorlPoint<int>(x, 50));
    }

    TestLayer* screen = nullptr;
    TestSprite* track = nullptr;
    TestSprite* tick = nullptr;

private:
    unsigned char m_saved[3] = {};
    std::vector<XmlNode const*> m_nodes;
};

struct DragRow
{
    char const* value;
    int x;              // where the tick is dragged to
    int loop, stream, wave; // the volumes afterwards (77 untouched)
};

TEST_F(SliderTest, DraggingTheTickSetsTheChannelsOfValue)
{
    DragRow const rows[] = {
        {"wave", 100, 77, 77, 0},           // the left end
        {"wave", 355, 77, 77, 254},         // the right end stops short of 255
        {"wave", 400, 77, 77, 254},         // the drag rect holds the tick on the line
        {"loopstream", 164, 64, 64, 77},    // a quarter
        {"stream wave", 228, 77, 128, 128}, // half
        {"", 228, 77, 77, 77},              // no channel: nothing set
        {"volume", 228, 77, 77, 77},
    };
    for (DragRow const& row : rows)
    {
        SCOPED_TRACE(row.value);
        Audio::s_loopedStreamVolume = Audio::s_streamVolume = Audio::s_waveVolume = 77;
        Slider* const slider = Make(std::string("track=\"track\" tick=\"tick\" value=\"") +
                                    row.value + "\"");
        ASSERT_NE(nullptr, slider);
        Drag(tick, row.x);
        EXPECT_EQ(row.loop, Audio::s_loopedStreamVolume);
        EXPECT_EQ(row.stream, Audio::s_streamVolume);
        EXPECT_EQ(row.wave, Audio::s_waveVolume);
        delete slider;
    }
}

TEST_F(SliderTest, TheTickStartsAtTheLastChannelsVolume)
{
    Audio::s_loopedStreamVolume = 0;
    Audio::s_streamVolume = 51;
    Audio::s_waveVolume = 255;
    struct Row
    {
        char const* value;
        float x;
    };
    // left + volume / 255 × 255 on a track 255 wide; the line at the tick's centre height.
    for (Row const& row : {Row{"wave", 355.0f}, Row{"loop stream", 151.0f}, Row{"loop", 100.0f},
                           Row{"nothing", 100.0f}, Row{"wave loop", 355.0f}})
    {
        tick->SetLocation(QuorlPoint<int>(5, 50));
        Slider* const slider =
            Make(std::string("track=\"track\" tick=\"tick\" value=\"") + row.value + "\"");
        ASSERT_NE(nullptr, slider);
        EXPECT_FLOAT_EQ(row.x, tick->GetCenter().x) << row.value;
        EXPECT_FLOAT_EQ(50.0f, tick->GetCenter().y);
        EXPECT_EQ(QuorlRect<int>(100, 355, 50, 50), tick->GetDragRect());
        EXPECT_TRUE(tick->IsDraggable());
        delete slider;
        EXPECT_FALSE(tick->IsDraggable());
        EXPECT_FALSE(track->HasSurrogate());
    }
}

TEST_F(SliderTest, AZeroWidthTrackGivesZero)
{
    track->SetBounds(QuorlRect<int>(200, 200, 40, 60), 0);
    Audio::s_waveVolume = 200;
    Slider* const slider = Make("track=\"track\" tick=\"tick\" value=\"wave\"");
    ASSERT_NE(nullptr, slider);
    Drag(tick, 200); // 0 / 0: the clamp catches the NaN (UBSan)
    EXPECT_EQ(0, Audio::s_waveVolume);
    delete slider;
}

TEST_F(SliderTest, SlidersThatCannotWorkAreNotMade)
{
    Sprite* const other = Add(screen, "other", QuorlRect<int>(0, 10, 0, 10));
    other->SetSurrogate(screen, track);
    for (char const* attributes :
         {"track=\"nobody\" tick=\"tick\" value=\"wave\"", "track=\"track\" value=\"wave\"",
          "track=\"track\" tick=\"track\" value=\"wave\"",
          "track=\"track\" tick=\"other\" value=\"wave\""})
    {
        EXPECT_EQ(nullptr, Make(attributes)) << attributes;
        EXPECT_FALSE(tick->IsDraggable());
        EXPECT_FALSE(track->IsDraggable());
        EXPECT_FALSE(track->HasSurrogate()) << attributes;
    }
}

TEST_F(SliderTest, PressingTheTrackMovesTheTickThere)
{
    Slider* const slider = Make("track=\"track\" tick=\"tick\" value=\"stream\"");
    ASSERT_NE(nullptr, slider);
    EXPECT_EQ(tick, track->GetSurrogateSprite());
    // Pressed at its centre (the hit offset 0): the tick jumps to (227, 50).
    track->SetMouseDown(true, screen);
    EXPECT_FLOAT_EQ(227.0f, tick->GetCenter().x);
    EXPECT_FLOAT_EQ(50.0f, tick->GetCenter().y);
    EXPECT_EQ(127, Audio::s_streamVolume);
    // Dragging the track drags the tick.
    track->Drag(screen, QuorlPoint<int>(291, 10));
    EXPECT_FLOAT_EQ(291.0f, tick->GetCenter().x);
    EXPECT_EQ(191, Audio::s_streamVolume);
    delete slider;
}

TEST_F(SliderTest, TheTicksLayerEndsTheSliderWhileItsScreenStays)
{
    auto* const ticks = new TestLayer("ticks");
    ticks->SetSize(400, 300); // half the display: the track line is carried into it
    Layer::AddLayer(ticks);
    TestSprite* const far = Add(ticks, "far", QuorlRect<int>(0, 10, 45, 55));
    Slider* const slider = Make("track=\"track\" tick=\"ticks:far\" value=\"wave\"");
    ASSERT_NE(nullptr, slider);
    LivePtr<Slider> const live(slider);
    // The tick lives on: its layer is announced as destroyed first.
    EventDestroyingLayerArgListType e;
    e.layer = ticks;
    Event<EventDestroyingLayerArgListType, SafeDispatcher>::Dispatch(e);
    EXPECT_FALSE(live);
    EXPECT_FALSE(far->IsDraggable());
    EXPECT_FALSE(track->HasSurrogate());
    Audio::s_waveVolume = 9;
    far->Drag(ticks, QuorlPoint<int>(300, 50)); // no callback into the deleted slider (ASan)
    EXPECT_EQ(9, Audio::s_waveVolume);

    // Its own screen's end deletes a slider too (LeakSanitizer sees none left).
    ASSERT_NE(nullptr, Make("track=\"track\" tick=\"tick\" value=\"wave\""));
}

} // namespace
