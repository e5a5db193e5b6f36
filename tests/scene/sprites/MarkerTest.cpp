// Markers showing copies of other sprites: the copy's life, its placement, its ticks and hit
// tests at the marker, and the flags passed on to it. Headless.
#include "scene/sprites/Marker.h"

#include "core/Quorl.h"
#include "core/Texture.h"
#include "core/XmlNode.h"
#include "scene/SceneTestSupport.h"
#include "scene/SpriteFactory.h"
#include "scene/sprites/Flipbook.h"
#include "script/TargetSprite.h"
#include "support/PageFiles.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

using namespace quorl;
using namespace quorl::test;
using sprites::Flipbook;
using sprites::Marker;

namespace
{

// Checks a sprite that displays a private copy of another sprite and stands in for it. SetSprite
// takes the copy, after which Tick, HitTest, GetCurrentDrawData and UpdateMouseState on the marker
// reach it at the marker's own place and scale. The tests compare the copy, found through
// GetShownSprite, with its source and its marker. A copy keeps the state its source had when
// SetSprite was called, so the tests prepare the source first and set it afterwards.
class MarkerTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        RegisterSpriteClasses();
        // Flipbook copies step by the frame count, so it has to start from a known value.
        Quorl::s_frameCount = 0;
        WritePageSet(m_folders, "objects", "p4", 4);
        // One page of 8 × 8 texels whose anchor lies off its origin, with different amounts and
        // signs on the two axes, so that a swapped axis or a lost sign would show in the drawn
        // position.
        m_folders.WriteEncipheredResource(
            "objects/anchored.xml",
            "<s><p right=\"8\" bottom=\"8\" anchorX=\"5\" anchorY=\"-3\"/></s>");
    }

    // Creates the sprite from its element without a layer or a clock. The cast is unchecked: T
    // must match the element's name.
    template <typename T> static std::unique_ptr<T> Make(std::string const& xml)
    {
        XmlDocument document(ParseXml(xml));
        EXPECT_TRUE(document);
        return std::unique_ptr<T>(
            static_cast<T*>(Sprite::CreateSprite(nullptr, "L", document.Get(), "", nullptr)));
    }

    // A test sprite of 10 × 10 units (bounds 0..9), opaque all over its one mask.
    static std::unique_ptr<TestSprite> Solid()
    {
        auto sprite = std::make_unique<TestSprite>();
        // The bounds are set together with a count of one mask, and mask 0 is filled below.
        sprite->SetBounds(QuorlRect<int>(0, 9, 0, 9), 1);
        // One bit for each texel: 10 × 10 makes 100 bits, which round up to 13 bytes. All are set,
        // so each texel counts as opaque.
        std::unique_ptr<unsigned char[]> bits(new unsigned char[13]);
        std::fill(bits.get(), bits.get() + 13, 0xFF);
        SharedPtr<Texture> texture(new Texture("solid", std::move(bits), 13, 10, 10, nullptr));
        sprite->UpdateMask(QuorlPoint<float>(4.0f, 4.0f), texture,
                           QuorlRect<unsigned>(0, 11, 0, 11), 0);
        return sprite;
    }

    // The cast is right only after SetSprite was given a TestSprite. An empty marker gives null.
    static TestSprite* Shown(Marker const& marker)
    {
        return static_cast<TestSprite*>(marker.GetShownSprite());
    }

    TempFolders m_folders;
};

} // namespace

TEST_F(MarkerTest, FromItsElement)
{
    std::unique_ptr<Marker> marker = Make<Marker>("<marker x=\"30\" y=\"20\" red=\"255\"/>");
    ASSERT_TRUE(marker);
    EXPECT_EQ(304u, marker->GetType());
    // The marker has no extent of its own: left equals right and top equals bottom, at its x and
    // y.
    EXPECT_EQ(QuorlRect<int>(30, 30, 20, 20), marker->GetBounds());
    EXPECT_EQ(QuorlPoint<float>(30.0f, 20.0f), marker->GetCenter());
    EXPECT_EQ(0u, marker->GetNumMasks());
    EXPECT_EQ(0xFFFF0000u, marker->GetColor());
    EXPECT_EQ(nullptr, marker->GetShownSprite());
    SpriteDrawData data;
    EXPECT_FALSE(marker->GetCurrentDrawData(data));
    EXPECT_FALSE(marker->HitTest(QuorlPoint<int>(30, 20)));
    // Both calls must do no harm while nothing is shown.
    marker->Tick();
    marker->UpdateMouseState();

    // A copy of a marker shows nothing.
    std::unique_ptr<TestSprite> source = Solid();
    marker->SetSprite(source.get());
    // Copying keeps the marker's place but not what it shows, so the new marker needs a SetSprite
    // of its own.
    std::unique_ptr<Sprite> copy(marker->Copy(nullptr));
    EXPECT_EQ(304u, copy->GetType());
    EXPECT_EQ(nullptr, static_cast<Marker&>(*copy).GetShownSprite());
    EXPECT_EQ(QuorlRect<int>(30, 30, 20, 20), copy->GetBounds());
}

TEST_F(MarkerTest, TheSameSpriteKeepsItsCopyAndNullThenTheSpriteGivesAFreshOne)
{
    std::unique_ptr<Flipbook> flipbook =
        Make<Flipbook>("<flipbook path=\"objects\" object=\"p4\" x=\"7\" y=\"9\"/>");
    // Scale and angle are set on the source so that the checks below can tell that the copy starts
    // with its own: scale 1, angle 0 and centre (0, 0).
    flipbook->SetScale(3.0f);
    flipbook->SetAngle(1.0f);
    Clock* const clock = Clock::Get("markers");
    std::unique_ptr<Marker> marker = Make<Marker>("<marker x=\"30\" y=\"20\"/>");
    // The clock given to the marker is handed on to the copy it makes.
    Marker timed(*marker, clock);
    timed.SetSprite(flipbook.get());
    EXPECT_EQ(clock, timed.GetShownSprite()->GetClock());

    marker->SetSprite(flipbook.get());
    auto* const copy = static_cast<Flipbook*>(marker->GetShownSprite());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(303u, copy->GetType());
    EXPECT_EQ(1.0f, copy->GetScale());
    EXPECT_EQ(0.0f, copy->GetAngle());
    EXPECT_EQ(QuorlPoint<float>(0.0f, 0.0f), copy->GetCenter());

    // The copy steps with the marker's tick, the source does not.
    for (unsigned frame = 1; frame <= 2; ++frame)
    {
        // The frame has to move for each tick; two frames take the looping copy from page 0 to
        // page 2.
        Quorl::s_frameCount = frame;
        marker->Tick();
    }
    EXPECT_EQ(2u, copy->GetPage());
    EXPECT_EQ(0u, flipbook->GetPage());
    // Setting the same source again must not restart the animation: both the pointer and page 2
    // are kept.
    marker->SetSprite(flipbook.get());
    EXPECT_EQ(copy, marker->GetShownSprite());
    EXPECT_EQ(2u, copy->GetPage());

    marker->SetSprite(nullptr);
    EXPECT_EQ(nullptr, marker->GetShownSprite());
    // The source moves on while the marker is empty. Page 3 in the new copy shows that it was
    // taken now and is not the earlier one, which stood on 2.
    flipbook->GotoPage(3);
    marker->SetSprite(flipbook.get());
    ASSERT_NE(nullptr, marker->GetShownSprite());
    EXPECT_EQ(3u, static_cast<Flipbook*>(marker->GetShownSprite())->GetPage());
}

TEST_F(MarkerTest, ShowsAndHitsItsCopyAtItsOwnScaleAndPlace)
{
    std::unique_ptr<Marker> marker = Make<Marker>("<marker x=\"100\" y=\"100\"/>");
    std::unique_ptr<TestSprite> source = Solid();
    // The source's scale must not reach the copy. At scale 3 the point (106, 100) below would be a
    // hit.
    source->SetScale(3.0f);
    marker->SetSprite(source.get());
    // At scale 1 the copy covers 95..104 about (100, 100).
    EXPECT_TRUE(marker->HitTest(QuorlPoint<int>(104, 100)));
    EXPECT_FALSE(marker->HitTest(QuorlPoint<int>(106, 100)));
    // The offset belongs to the last hit, 104 − 100 = 4. The miss at 106 in between did not
    // replace it with 6.
    EXPECT_EQ(QuorlPoint<int>(4, 0), marker->GetHitOffset());
    // At scale 2, 90..109.
    marker->SetScale(2.0f);
    EXPECT_TRUE(marker->HitTest(QuorlPoint<int>(109, 100)));
    EXPECT_TRUE(marker->HitTest(QuorlPoint<int>(91, 91)));
    EXPECT_FALSE(marker->HitTest(QuorlPoint<int>(111, 100)));
    // The copy has taken on the marker's scale and centre, in place of the scale 1 and the origin
    // it started with.
    EXPECT_EQ(2.0f, marker->GetShownSprite()->GetScale());
    EXPECT_EQ(QuorlPoint<float>(100.0f, 100.0f), marker->GetShownSprite()->GetCenter());

    // Moved, the copy follows.
    marker->SetLocation(QuorlPoint<int>(200, 50));
    // At scale 2 the copy now covers 190..209 across, so 209 is its last column.
    EXPECT_TRUE(marker->HitTest(QuorlPoint<int>(209, 50)));
    EXPECT_FALSE(marker->HitTest(QuorlPoint<int>(109, 100)));

    // A flipbook copy's anchor is drawn at the marker's scale.
    std::unique_ptr<Flipbook> anchored =
        Make<Flipbook>("<flipbook path=\"objects\" object=\"anchored\"/>");
    marker->SetSprite(anchored.get());
    SpriteDrawData data;
    // The position goes in as the marker's centre, and the call adds the anchor offset to it.
    data.position = marker->GetCenter();
    ASSERT_TRUE(marker->GetCurrentDrawData(data));
    // The anchor (5, −3) doubles to (10, −6), and from the centre (200, 50) this gives (210, 44).
    EXPECT_EQ(QuorlPoint<float>(210.0f, 44.0f), data.position);
    EXPECT_EQ(QuorlRect<int>(0, 7, 0, 7), data.sourceRect);
}

TEST_F(MarkerTest, FiltersOfItsOwnDecideBeforeTheCopy)
{
    std::unique_ptr<TestSprite> source = Solid();
    struct Case
    {
        char const* xml;
        bool hit;
    } const cases[] = {
        {"<marker x=\"10\" y=\"10\"/>", true},
        {"<marker x=\"10\" y=\"10\" click_mode=\"none\"/>", false},
        {"<marker x=\"10\" y=\"10\" hide=\"1\"/>", false},
        // The marker's own masks do not count: it has none.
        {"<marker x=\"10\" y=\"10\" click_mode=\"pixel\"/>", true},
    };
    for (Case const& c : cases)
    {
        // Each row gets a new marker, while the source is shared and left unchanged until the loop
        // is over.
        std::unique_ptr<Marker> marker = Make<Marker>(c.xml);
        marker->SetSprite(source.get());
        EXPECT_EQ(c.hit, marker->HitTest(QuorlPoint<int>(10, 10))) << c.xml;
    }
    // The cursor-mode filter joins these rows with the game cursor.

    // A copy whose active mask is -1 misses.
    std::unique_ptr<Marker> marker = Make<Marker>("<marker x=\"10\" y=\"10\"/>");
    // Set before SetSprite, because the copy takes the active mask over from the source at that
    // moment.
    source->SetActiveMask(-1);
    marker->SetSprite(source.get());
    EXPECT_FALSE(marker->HitTest(QuorlPoint<int>(10, 10)));
}

TEST_F(MarkerTest, TheCopyOutlivesItsSource)
{
    std::unique_ptr<Marker> marker = Make<Marker>("<marker x=\"10\" y=\"10\"/>");
    std::unique_ptr<TestSprite> source = Solid();
    marker->SetSprite(source.get());
    Sprite* const copy = marker->GetShownSprite();
    // From here on the marker may use its copy but must not touch the source.
    source.reset();
    EXPECT_EQ(copy, marker->GetShownSprite());
    EXPECT_TRUE(marker->HitTest(QuorlPoint<int>(10, 10)));
    marker->Tick();
    EXPECT_EQ(1, Shown(*marker)->ticks);
    // Null after the source died still empties the marker.
    marker->SetSprite(nullptr);
    EXPECT_EQ(nullptr, marker->GetShownSprite());

    // A sprite made where the dead source was is a new source.
    alignas(TestSprite) unsigned char storage[sizeof(TestSprite)];
    TestSprite* const first = new (storage) TestSprite();
    marker->SetSprite(first);
    first->~TestSprite();
    // The address equals that of the source already set, so comparing pointers alone would keep
    // the old copy. The click mode set on the second sprite proves that a new copy was made.
    TestSprite* const second = new (storage) TestSprite();
    second->SetClickMode(Sprite::kClickBounds);
    marker->SetSprite(second);
    ASSERT_NE(nullptr, marker->GetShownSprite());
    EXPECT_EQ(Sprite::kClickBounds, marker->GetShownSprite()->GetClickMode());
    second->~TestSprite();
}

TEST_F(MarkerTest, PassesItsFlagsToTheCopy)
{
    std::unique_ptr<Marker> marker = Make<Marker>("<marker/>");
    TestSprite source;
    marker->SetSprite(&source);
    TestSprite* const copy = Shown(*marker);
    struct Step
    {
        char const* what;
        void (*change)(Marker&);
        bool enabled, selected, over, pressed;
        // Calls are passed on when enabled, over or pressed change, not for a selection: the count
        // stays at 1 for selected and at 6 for unselected. Leaving the sprite adds two, from 4 to
        // 6.
        int updates; // the copy's UpdateMouseState calls so far
    } const steps[] = {
        {"nothing changed", [](Marker&) {}, true, false, false, false, 0},
        {"disabled", [](Marker& m) { m.SetEnabled(false); }, false, false, false, false, 1},
        {"selected", [](Marker& m) { m.SetSelected(true); }, false, true, false, false, 1},
        {"enabled", [](Marker& m) { m.SetEnabled(true); }, true, true, false, false, 2},
        {"over", [](Marker& m) { m.SetOver(true); }, true, true, true, false, 3},
        {"pressed", [](Marker& m) { m.SetPressed(true); }, true, true, true, true, 4},
        {"not over clears pressed", [](Marker& m) { m.SetOver(false); }, true, true, false,
         true, 6},
        {"unselected", [](Marker& m) { m.SetSelected(false); }, true, false, false, true, 6},
    };
    // The rows build on one another, since marker and copy live through the whole table. Moving or
    // dropping a row changes the flags and counts expected after it.
    for (Step const& s : steps)
    {
        s.change(*marker);
        marker->UpdateMouseState();
        EXPECT_EQ(s.enabled, copy->IsEnabled()) << s.what;
        EXPECT_EQ(s.selected, copy->IsSelected()) << s.what;
        EXPECT_EQ(s.over, copy->IsOver()) << s.what;
        EXPECT_EQ(s.pressed, copy->IsPressed()) << s.what;
        EXPECT_EQ(s.updates, copy->mouseStateUpdates) << s.what;
    }
    // Pressing through SetMouseDown reaches the copy through the marker's UpdateMouseState.
    marker->SetPressed(false);
    // The copy is still pressed after the last row. This brings it back in step, so the press
    // below is a real change and the count is taken from a settled state.
    marker->UpdateMouseState();
    int const before = copy->mouseStateUpdates;
    marker->SetMouseDown(true, nullptr);
    EXPECT_TRUE(copy->IsPressed());
    EXPECT_EQ(before + 1, copy->mouseStateUpdates);
    marker->SetMouseDown(false, nullptr);
    EXPECT_FALSE(copy->IsPressed());
    EXPECT_EQ(before + 2, copy->mouseStateUpdates);
    // The same rows with a real button: ButtonTest.cpp.
}

// A typed name that finds a marker answers with the copy it shows when the copy is of the
// class asked for; the marker itself answers for its own class.
TEST_F(MarkerTest, TypedLookupsLookThroughToTheShownCopy)
{
    TestLayer layer("room");
    // The unique_ptr gives up the marker, since the layer receives it as a raw pointer.
    Marker* const marker = static_cast<Marker*>(Make<Marker>("<marker x=\"5\" y=\"5\"/>").release());
    marker->SetName("slot");
    layer.AddSprite(marker);
    unsigned const testType = TestSprite().GetType();
    // While the marker is empty there is no copy to answer for the test class, so the lookup finds
    // nothing.
    EXPECT_EQ(nullptr, TargetSprite("slot", testType).GetTypedTarget(&layer, nullptr, nullptr));
    std::unique_ptr<TestSprite> source = Solid();
    marker->SetSprite(source.get());
    struct Case
    {
        // Class 0 accepts the marker itself. The flipbook class matches neither the marker nor the
        // TestSprite it shows, so that lookup gives null.
        unsigned classId;
        Sprite const* expected;
    } const cases[] = {
        {0, marker},
        {Marker::s_classID, marker},
        {testType, marker->GetShownSprite()},
        {Flipbook::s_classID, nullptr},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.expected, TargetSprite("slot", c.classId).GetTypedTarget(&layer, nullptr, nullptr))
            << c.classId;
    // Were nothing shown, the row for the test class would compare null with null and pass without
    // proving anything.
    EXPECT_NE(nullptr, marker->GetShownSprite());
}
