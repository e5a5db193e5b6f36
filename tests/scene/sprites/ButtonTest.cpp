// The button sprite without a window: the state it shows and its active mask for every
// combination of its flags, its element read from good and bad input, copies, and the click
// heard through the audio layer's loopback device.
#include "scene/sprites/Button.h"

#include "core/Audio.h"
#include "core/AudioTestSupport.h"
#include "core/Quorl.h"
#include "core/Wave.h"
#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/SceneTestSupport.h"
#include "scene/SpriteFactory.h"
#include "scene/sprites/Marker.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace quorl;
using quorl::sprites::Button;
using quorl::sprites::Marker;

namespace
{

// Hands the caller sole ownership of a button read from the XML. Unlike a sprite given to
// Layer::AddSprite, it stays out of the layer's own list. The checks here do not stop the test, so
// when CreateSprite fails the result is an empty pointer and the caller must test it before use if
// that can happen.
std::unique_ptr<Button> Make(std::string const& xml, Layer* layer)
{
    // The document lives until this function returns, so whatever a test checks later is what the
    // button took from the element while it was created.
    XmlDocument document(test::ParseXml(xml));
    EXPECT_TRUE(document) << xml;
    Sprite* sprite = Sprite::CreateSprite(layer, "L", document.Get(), "b", nullptr);
    EXPECT_TRUE(sprite) << xml;
    // The type number is what justifies the static_cast below. The conditional turns a null sprite
    // into a plain mismatch of 302 and 0 instead of a null dereference.
    EXPECT_EQ(302u, sprite ? sprite->GetType() : 0u);
    return std::unique_ptr<Button>(static_cast<Button*>(sprite));
}

// Four state images told apart by their source rects' left edges (0, 100, 200, 300), no
// textures: the images need no files to be drawn as draw data.
std::string FourImages(std::string const& mode)
{
    // The four rects are alike in size and position, so the state changes neither the bounds nor
    // the place drawn. Just the left edge differs, which makes it a usable fingerprint for the
    // image.
    return "<button click_mode=\"" + mode +
           "\">"
           "<up left=\"0\" right=\"10\" bottom=\"10\" x=\"50\" y=\"40\"/>"
           "<down left=\"100\" right=\"110\" bottom=\"10\" x=\"50\" y=\"40\"/>"
           "<over left=\"200\" right=\"210\" bottom=\"10\" x=\"50\" y=\"40\"/>"
           "<disable left=\"300\" right=\"310\" bottom=\"10\" x=\"50\" y=\"40\"/>"
           "</button>";
}

// The left edge of the drawn image's source rect: 0 up, 100 down, 200 over, 300 disable.
int Drawn(Button& button)
{
    // No position is set because callers want the source rect alone. If nothing is drawn, the
    // check fails and the left edge of the untouched data is returned.
    SpriteDrawData data;
    EXPECT_TRUE(button.GetCurrentDrawData(data));
    return data.sourceRect.left;
}

class ButtonSprite : public test::SceneTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first; the sprite classes must be registered before a test body
        // calls CreateSprite.
        SceneTest::SetUp();
        RegisterSpriteClasses();
    }
    // The layer goes before the clocks it took.
    void TearDown() override
    {
        // An explicit reset is needed because a fixture's members are destroyed after TearDown
        // returns, which would be after the base class's part. Buttons held by locals in a test
        // body are already gone by now, so none outlives its layer.
        m_owner.reset();
        SceneTest::TearDown();
    }

    // Built with the fixture object itself, so the layer exists before SetUp runs.
    std::unique_ptr<Layer> m_owner = std::make_unique<Layer>("L");
    // Must stay declared after m_owner, since members are initialised in declaration order and
    // this one dereferences it. It dangles once TearDown has reset the owner.
    Layer& m_layer = *m_owner;
};

} // namespace

// Pins the precedence of the flags: disabled beats pressed, pressed beats over, and up is what
// remains. Selection sits outside that order, as it swaps the image and leaves the state alone.
TEST_F(ButtonSprite, StateTable)
{
    // The value must differ from the masks the other modes can pick, 0 to 3, or an unwanted write
    // in onion mode could go unnoticed.
    constexpr int kKept = 9; // an active mask the onion mode leaves alone
    struct Case
    {
        bool enabled, pressed, over, selected;
        Button::State state;
        int drawn;
    } const cases[] = {
        {true, false, false, false, Button::kUp, 0},
        {true, false, true, false, Button::kOver, 200},
        {true, true, false, false, Button::kDown, 100},
        {true, true, true, false, Button::kDown, 100},
        {false, false, false, false, Button::kDisable, 300},
        {false, true, true, false, Button::kDisable, 300},
        // Selected: the down image, whatever the state; the mask still follows the state.
        {true, false, false, true, Button::kUp, 100},
        {true, false, true, true, Button::kOver, 100},
        {false, true, false, true, Button::kDisable, 100},
        {true, true, false, true, Button::kDown, 100},
    };
    // A new button for each pairing of mode and row keeps flags from one row out of the next.
    for (char const* mode : {"pixel", "updown", "onion"})
        for (Case const& c : cases)
        {
            std::unique_ptr<Button> b = Make(FourImages(mode), &m_layer);
            // Set before the update, so pixel and updown have to replace the 9 while onion has to
            // leave it.
            b->SetActiveMask(kKept);
            b->SetEnabled(c.enabled);
            b->SetPressed(c.pressed);
            b->SetOver(c.over);
            b->SetSelected(c.selected);
            // The setters come first and this call then works out the state, and with it the
            // active mask, from all the flags together.
            b->UpdateMouseState();
            std::string const what = std::string(mode) + " enabled " + std::to_string(c.enabled) +
                                     " pressed " + std::to_string(c.pressed) + " over " +
                                     std::to_string(c.over) + " selected " +
                                     std::to_string(c.selected);
            EXPECT_EQ(c.state, b->GetState()) << what;
            EXPECT_EQ(c.drawn, Drawn(*b)) << what;
            // In pixel mode the mask index is the state's own number: up 0, down 1, over 2,
            // disable 3. In updown mode down has mask 1 and the other states share mask 0. For the
            // row that is over and selected, pixel mode thus expects mask 2 although the image
            // drawn is down's, at 100.
            int const mask = std::string(mode) == "pixel"    ? int(c.state)
                             : std::string(mode) == "updown" ? (c.state == Button::kDown ? 1 : 0)
                                                             : kKept;
            EXPECT_EQ(mask, b->GetActiveMask()) << what;
        }
}

TEST_F(ButtonSprite, ImagesDrawnRelativeToTheCentreOfAllPresentImages)
{
    // Up 10 × 10 at (50, 40) and over 20 × 10 at (70, 40): the bounds span both.
    std::unique_ptr<Button> b =
        Make("<button><up right=\"11\" bottom=\"11\" x=\"50\" y=\"40\"/>"
             "<over right=\"21\" bottom=\"11\" x=\"70\" y=\"40\"/></button>",
             &m_layer);
    // Rect arguments run left, right, top, bottom. The edges given as 11 and 21 yield sizes 10 and
    // 20, so up covers x 45 to 55 and over covers 60 to 80, together 45 to 80. Both cover y 35 to
    // 45.
    EXPECT_EQ(QuorlRect<int>(45, 80, 35, 45), b->GetBounds());
    // The middle of the joint bounds: (45 + 80) / 2 = 62.5 and (35 + 45) / 2 = 40.
    EXPECT_EQ(QuorlPoint<float>(62.5f, 40.0f), b->GetCenter());
    // An offset is the image's own position less the common centre: 50 − 62.5 = −12.5 for up and
    // 70 − 62.5 = 7.5 for over.
    EXPECT_EQ(QuorlPoint<float>(-12.5f, 0.0f), b->GetImage(Button::kUp).offset);
    EXPECT_EQ(QuorlPoint<float>(7.5f, 0.0f), b->GetImage(Button::kOver).offset);
    // Down and disable are copies of up, fixed alike.
    EXPECT_EQ(QuorlPoint<float>(-12.5f, 0.0f), b->GetImage(Button::kDown).offset);
    EXPECT_EQ(QuorlPoint<float>(-12.5f, 0.0f), b->GetImage(Button::kDisable).offset);
    SpriteDrawData data;
    // The position is an input as well as an output: the caller puts the sprite's centre in, and
    // the call shifts it by the shown image's offset. Here 62.5 + 7.5 gives 70, the x the over
    // element asked for.
    data.position = b->GetCenter();
    b->SetOver(true);
    b->UpdateMouseState();
    ASSERT_TRUE(b->GetCurrentDrawData(data));
    EXPECT_EQ(QuorlPoint<float>(70.0f, 40.0f), data.position);
    EXPECT_EQ(QuorlRect<int>(0, 20, 0, 10), data.sourceRect);
}

TEST_F(ButtonSprite, ElementsGoodAndBad)
{
    // Each row gives an element and what must come of it. Bad input is expected to yield a usable
    // button with empty or default images, never a failed creation.
    struct Case
    {
        char const* what;
        char const* xml;
        QuorlRect<int> bounds;
        // The count follows from the click mode, not from the children present: four for pixel,
        // two for updown, one for onion and for an unknown or absent mode, none for the others
        // listed.
        std::size_t masks;
        int up, down, over, disable; // the source-rect left edge each state draws
    } const cases[] = {
        // Up spans 9 texels about x 5: 0 … 9; no bottom, so no height.
        {"only up: every state shows it", "<button><up left=\"7\" right=\"17\" x=\"5\"/></button>",
         QuorlRect<int>(0, 9, 0, 0), 1, 7, 7, 7, 7},
        {"no child: an empty up at (0, 0)", "<button/>", QuorlRect<int>(0, 0, 0, 0), 1, 0, 0, 0, 0},
        {"a child twice: the first is read",
         "<button><down left=\"1\"/><up left=\"2\"/><down left=\"3\"/></button>",
         QuorlRect<int>(0, 0, 0, 0), 1, 2, 1, 2, 2},
        {"a child nested in another is not a state image",
         "<button><up left=\"4\"><over left=\"9\"/></up></button>", QuorlRect<int>(0, 0, 0, 0), 1,
         4, 4, 4, 4},
        {"children of other names are ignored", "<button><Up left=\"5\"/><hover/></button>",
         QuorlRect<int>(0, 0, 0, 0), 1, 0, 0, 0, 0},
        {"a missing image file", "<button><up image=\"none\" right=\"9\" x=\"5\"/></button>",
         QuorlRect<int>(1, 9, 0, 0), 1, 0, 0, 0, 0},
        {"a name leaving the folder",
         "<button><up image=\"../../etc/passwd\" right=\"9\" x=\"5\"/></button>",
         QuorlRect<int>(1, 9, 0, 0), 1, 0, 0, 0, 0},
        {"pixel mode with only up: four masks", "<button click_mode=\"pixel\"><up/></button>",
         QuorlRect<int>(0, 0, 0, 0), 4, 0, 0, 0, 0},
        {"updown: two masks", "<button click_mode=\"updown\"/>", QuorlRect<int>(0, 0, 0, 0), 2, 0,
         0, 0, 0},
        {"bounds mode: no mask", "<button click_mode=\"bounds\"/>", QuorlRect<int>(0, 0, 0, 0), 0,
         0, 0, 0, 0},
        {"none: no mask", "<button click_mode=\"none\"/>", QuorlRect<int>(0, 0, 0, 0), 0, 0, 0, 0,
         0},
        {"flipbook modes: no mask", "<button click_mode=\"firstlast\"/>",
         QuorlRect<int>(0, 0, 0, 0), 0, 0, 0, 0, 0},
        {"an unknown mode is onion", "<button click_mode=\"Pixel\"/>", QuorlRect<int>(0, 0, 0, 0),
         1, 0, 0, 0, 0},
        // Absent, inverted and all-ones edges span nothing: the image is a point.
        {"absent right and bottom", "<button><up left=\"3\" top=\"3\" x=\"10\" y=\"20\"/></button>",
         QuorlRect<int>(10, 10, 20, 20), 1, 3, 3, 3, 3},
        {"an inverted rect", "<button><over left=\"50\" right=\"10\" x=\"10\"/></button>",
         QuorlRect<int>(0, 10, 0, 0), 1, 0, 0, 50, 0},
        {"all-ones edges",
         "<button><up right=\"4294967295\" bottom=\"4294967295\" x=\"10\"/></button>",
         QuorlRect<int>(10, 10, 0, 0), 1, 0, 0, 0, 0},
        // A rect of 2^31 − 2 texels each way: bounds of about ±2^30, masks far too large to
        // allocate, which every mask read then treats as empty.
        {"a huge rect in pixel mode",
         "<button click_mode=\"pixel\"><up right=\"2147483647\" bottom=\"2147483647\"/></button>",
         QuorlRect<int>(-1073741824, 1073741824, -1073741824, 1073741824), 4, 0, 0, 0, 0},
    };
    for (Case const& c : cases)
    {
        std::unique_ptr<Button> b = Make(c.xml, &m_layer);
        // Fatal, unlike the checks in Make, because the lines below dereference the button.
        ASSERT_TRUE(b) << c.what;
        EXPECT_EQ(c.bounds, b->GetBounds()) << c.what;
        EXPECT_EQ(c.masks, b->GetNumMasks()) << c.what;
        // Listed in the order of Button::State, so that the state's number can serve as the index.
        int const expected[4] = {c.up, c.down, c.over, c.disable};
        for (int state = 0; state < 4; ++state)
            EXPECT_EQ(expected[state], int(b->GetImage(Button::State(state)).sourceRect.left))
                << c.what << ", state " << state;
        // Holds for the rows that name an image file too: an image that cannot be loaded leaves
        // the rect and position in force without a texture.
        EXPECT_FALSE(b->GetImage(Button::kUp).texture) << c.what;
        // Hit tests stay inside the masks, whatever their size.
        b->HitTest(QuorlPoint<int>(10, 10));
        // The results of these two calls are dropped on purpose. What matters is that they return
        // for each row, including those with no mask, with empty bounds or with the huge rect.
        b->HitTest(QuorlPoint<int>(0, 0));
    }
}

// Separates what a copy takes over, namely images, offsets, bounds and mask count, from what it
// starts afresh: its flags, state, active mask and click sound.
TEST_F(ButtonSprite, CopyTakesTheImagesAndPicksItsStateFromItsOwnFlags)
{
    std::unique_ptr<Button> b = Make(FourImages("pixel"), &m_layer);
    // The original is moved away from the defaults in click sound, enabled flag, state and mask,
    // so that anything wrongly carried over would show in the copy.
    b->SetOwnClickSound("own");
    b->SetEnabled(false);
    b->UpdateMouseState();
    ASSERT_EQ(Button::kDisable, b->GetState());
    ASSERT_EQ(3, b->GetActiveMask());

    // Copy returns a raw pointer that the caller owns when, as here, it does not hand the sprite
    // to a layer.
    std::unique_ptr<Sprite> copied(b->Copy(nullptr));
    ASSERT_EQ(302u, copied->GetType());
    Button& c = static_cast<Button&>(*copied);
    // The copy starts enabled: its state is up, and so is its active mask.
    EXPECT_EQ(Button::kUp, c.GetState());
    EXPECT_EQ(0, c.GetActiveMask());
    // Both are checked because an own click with an empty name is a setting in its own right, so
    // an empty name alone would not prove that the copy has none.
    EXPECT_FALSE(c.HasOwnClickSound());
    EXPECT_EQ("", c.GetClickSound());
    EXPECT_EQ(4u, c.GetNumMasks());
    EXPECT_EQ(b->GetBounds(), c.GetBounds());
    for (int state = 0; state < 4; ++state)
    {
        Button::State const s = Button::State(state);
        EXPECT_EQ(b->GetImage(s).sourceRect, c.GetImage(s).sourceRect);
        EXPECT_EQ(b->GetImage(s).offset, c.GetImage(s).offset);
    }
    // The copy's state is its own: the original changing leaves it alone.
    b.reset();
    // The original has been destroyed by this point, so the copy must manage with images of its
    // own.
    c.SetOver(true);
    c.UpdateMouseState();
    EXPECT_EQ(200, Drawn(c));
}

// A marker showing a real button passes its flags on: the copy's state and drawn image follow
// the marker's enabled, selected, over and pressed flags.
TEST_F(ButtonSprite, AMarkerShowingAButtonPassesItsFlagsOn)
{
    // Declared before the marker, hence destroyed after it.
    std::unique_ptr<Button> source = Make(FourImages("pixel"), &m_layer);
    XmlDocument document(test::ParseXml("<marker/>"));
    std::unique_ptr<Marker> marker(
        static_cast<Marker*>(Sprite::CreateSprite(&m_layer, "L", document.Get(), "m", nullptr)));
    ASSERT_TRUE(marker);
    // The marker shows a copy, not the source itself, so the steps below change the marker and
    // then look at that copy.
    marker->SetSprite(source.get());
    ASSERT_TRUE(marker->GetShownSprite());
    ASSERT_EQ(302u, marker->GetShownSprite()->GetType());
    // Fetched once and kept for the whole table. It stays good because no step gives the marker
    // another sprite.
    Button& copy = static_cast<Button&>(*marker->GetShownSprite());
    // The steps run in order on one marker and their flags add up, so a row's expected values
    // depend on the rows above it. Moving or removing a row changes the meaning of those after it.
    struct Step
    {
        char const* what;
        void (*change)(Marker&);
        Button::State state;
        int drawn;
        bool pressed;
    } const steps[] = {
        {"nothing changed", [](Marker& m) { m.UpdateMouseState(); }, Button::kUp, 0, false},
        {"disabled",
         [](Marker& m)
         {
             m.SetEnabled(false);
             m.UpdateMouseState();
         },
         Button::kDisable, 300, false},
        {"selected: the down image whatever the state",
         [](Marker& m)
         {
             // The marker is still disabled from the step before, which is why the state stays
             // kDisable while the image becomes down's, at 100.
             m.SetSelected(true);
             m.UpdateMouseState();
         },
         Button::kDisable, 100, false},
        {"enabled again",
         [](Marker& m)
         {
             m.SetEnabled(true);
             m.UpdateMouseState();
         },
         Button::kUp, 100, false},
        {"unselected",
         [](Marker& m)
         {
             m.SetSelected(false);
             m.UpdateMouseState();
         },
         Button::kUp, 0, false},
        {"over",
         [](Marker& m)
         {
             m.SetOver(true);
             m.UpdateMouseState();
         },
         Button::kOver, 200, false},
        {"pressed through SetMouseDown", [](Marker& m) { m.SetMouseDown(true, nullptr); },
         Button::kDown, 100, true},
        {"released through SetMouseDown", [](Marker& m) { m.SetMouseDown(false, nullptr); },
         Button::kOver, 200, false},
        {"pressed again, then the pointer leaves: over clears the copy's press",
         [](Marker& m)
         {
             // The press goes through SetMouseDown and so reaches the copy. Clearing the marker's
             // pressed and over flags and updating must then release the copy as well, or it would
             // stay in the down state.
             m.SetMouseDown(true, nullptr);
             m.SetPressed(false);
             m.SetOver(false);
             m.UpdateMouseState();
         },
         Button::kUp, 0, false},
    };
    for (Step const& s : steps)
    {
        s.change(*marker);
        EXPECT_EQ(s.state, copy.GetState()) << s.what;
        EXPECT_EQ(s.drawn, Drawn(copy)) << s.what;
        EXPECT_EQ(s.pressed, copy.IsPressed()) << s.what;
        // The source uses pixel mode, so the active mask equals the state's number, also while
        // selection shows another image.
        EXPECT_EQ(int(s.state), copy.GetActiveMask()) << s.what;
    }
}

// --- The click ------------------------------------------------------------------------------

namespace
{

// The audio layer on its loopback device with two one-shot waves, "own" sounding on the
// left and "default" on the right.
class ButtonClick : public ButtonSprite
{
protected:
    void SetUp() override
    {
        ButtonSprite::SetUp();
        // The files have to exist before LoadWave is called for them further down.
        m_folders.WriteResource("waves/left.wav", test::SideWaveBytes(test::Side::kLeft, 44100));
        m_folders.WriteResource("waves/right.wav", test::SideWaveBytes(test::Side::kRight, 44100));
        // The output has to be chosen before Init, so that the layer starts on the loopback device
        // and not on real sound hardware.
        Audio::SetOpenOutput(&snd::OpenLoopback);
        Audio::Init();
        ASSERT_TRUE(Audio::IsInitialized());
        Audio::SetWaveVolume(255);
        // The wave names, not the file names, are what the buttons refer to: "own" is the
        // left-hand file and "default" the right-hand one.
        XmlDocument document(test::ParseXml(R"(<d><wave name="own" file="left.wav"/>)"
                                            R"(<wave name="default" file="right.wav"/></d>)"));
        for (XmlNode const* node = document->begin(); node; node = node->GetNextSibling())
            Audio::LoadWave(node, nullptr);
        // Fatal checks, because Heard dereferences the result of FindWave without testing it.
        ASSERT_TRUE(Audio::FindWave("own"));
        ASSERT_TRUE(Audio::FindWave("default"));
    }
    void TearDown() override
    {
        Audio::Shutdown();
        Audio::SetOpenOutput(nullptr);
        // The default click is a static member shared by all buttons, so a name left here would
        // carry over into later tests.
        Button::s_defaultClick.clear();
        ButtonSprite::TearDown();
    }

    // Whether each wave started since the last call: each play takes a new channel.
    struct Plays
    {
        int own = 0;
        int byDefault = 0;
        bool operator==(Plays const& o) const { return own == o.own && byDefault == o.byDefault; }
    };
    // Compares each wave's current channel with the one remembered from the last call, then
    // remembers the new one. A wave that goes from kNoChannel to some channel counts 1, and a
    // second call with no play in between counts 0. Two plays of one wave between calls still
    // count 1, so call this after every click that has to be told apart.
    Plays Heard()
    {
        Plays plays;
        auto count = [](char const* name, snd::Channel& last)
        {
            snd::Channel const now = Audio::FindWave(name)->wave->GetChannel();
            bool const started = now != last;
            last = now;
            return started ? 1 : 0;
        };
        plays.own = count("own", m_own);
        plays.byDefault = count("default", m_default);
        return plays;
    }

    test::TempFolders m_folders;
    // These hold the channels last seen and last for the whole test, across all rows of a table.
    snd::Channel m_own = snd::kNoChannel;
    snd::Channel m_default = snd::kNoChannel;
};

} // namespace

TEST_F(ButtonClick, ClickTable)
{
    using Steps = std::function<void(Button&)>;
    // A full click as the pointer makes it: move over, press, release. The button ends in the over
    // state if it is enabled.
    auto click = [](Button& b)
    {
        b.SetOver(true);
        b.UpdateMouseState();
        b.SetMouseDown(true, nullptr);
        b.SetMouseDown(false, nullptr);
    };
    struct Case
    {
        char const* what;
        char const* defaultClick;
        // Some steps capture the click lambda by reference, which a plain function pointer could
        // not hold. The lambda is declared above the table and so outlives it.
        Steps steps;
        Plays heard;
    } const cases[] = {
        {"the default click without an own one", "default", click, {0, 1}},
        {"nothing set: silence", "", click, {0, 0}},
        {"the own click instead of the default",
         "default",
         [&](Button& b)
         {
             b.SetOwnClickSound("own");
             click(b);
         },
         {1, 0}},
        {"the own click without a default",
         "",
         [&](Button& b)
         {
             b.SetOwnClickSound("own");
             click(b);
         },
         {1, 0}},
        {"an own click with an empty name is silent, a default set or not",
         "default",
         [&](Button& b)
         {
             // Having an own click is tracked apart from its name: the empty name still counts as
             // own and keeps the default from playing.
             b.SetOwnClickSound("");
             click(b);
         },
         {0, 0}},
        {"back to the default",
         "default",
         [&](Button& b)
         {
             b.SetOwnClickSound("own");
             b.UseDefaultClick();
             click(b);
         },
         {0, 1}},
        {"a press never plays",
         "default",
         [](Button& b)
         {
             b.SetOver(true);
             b.UpdateMouseState();
             b.SetMouseDown(true, nullptr);
         },
         {0, 0}},
        {"a release outside (down to up) plays too",
         "default",
         [](Button& b)
         {
             // Without SetOver the button goes from down back to up rather than to over, and the
             // click still sounds.
             b.SetMouseDown(true, nullptr);
             b.SetMouseDown(false, nullptr);
         },
         {0, 1}},
        {"a disabled button pressed and released is silent",
         "default",
         [&](Button& b)
         {
             // An own click is set as well as the default, so the silence comes from the disabled
             // state and not from a lack of sounds.
             b.SetOwnClickSound("own");
             b.SetEnabled(false);
             b.UpdateMouseState();
             click(b);
         },
         {0, 0}},
        {"disabled while pressed, released, enabled again: silent",
         "default",
         [](Button& b)
         {
             // The press happens while enabled and the release while disabled. Enabling the button
             // afterwards must not make up for the click that was missed.
             b.SetMouseDown(true, nullptr);
             b.SetEnabled(false);
             b.UpdateMouseState();
             b.SetMouseDown(false, nullptr);
             b.SetEnabled(true);
             b.UpdateMouseState();
         },
         {0, 0}},
        {"moving over and out does not play",
         "default",
         [](Button& b)
         {
             b.SetOver(true);
             b.UpdateMouseState();
             b.SetOver(false);
             b.UpdateMouseState();
         },
         {0, 0}},
    };
    for (Case const& c : cases)
    {
        // Assigned for every row, the empty name included, since the static value would otherwise
        // persist from the row before.
        Button::s_defaultClick = c.defaultClick;
        std::unique_ptr<Button> b = Make(FourImages("pixel"), &m_layer);
        // Called for its side effect: it takes the current channels as the baseline, so that the
        // next call reports this row's steps alone.
        Heard();
        c.steps(*b);
        Plays const heard = Heard();
        // The two counts are compared separately, so a failure tells which of the waves was wrong.
        EXPECT_EQ(c.heard.own, heard.own) << c.what;
        EXPECT_EQ(c.heard.byDefault, heard.byDefault) << c.what;
    }
}

TEST_F(ButtonClick, ACopyPlaysTheDefaultWhateverTheOriginalHad)
{
    Button::s_defaultClick = "default";
    std::unique_ptr<Button> b = Make(FourImages("updown"), &m_layer);
    b->SetOwnClickSound("own");
    std::unique_ptr<Sprite> copied(b->Copy(nullptr));
    Heard();
    // Pressed and released through the Sprite interface, with no cast to Button.
    copied->SetMouseDown(true, nullptr);
    copied->SetMouseDown(false, nullptr);
    Plays const heard = Heard();
    EXPECT_EQ(0, heard.own);
    EXPECT_EQ(1, heard.byDefault);

    // The original still has its own, and silences its copy's default for nobody.
    b->SetMouseDown(true, nullptr);
    // The copy's default play was already taken in by the previous Heard, so this round must show
    // the own wave and nothing more.
    b->SetMouseDown(false, nullptr);
    Plays const original = Heard();
    EXPECT_EQ(1, original.own);
    EXPECT_EQ(0, original.byDefault);
}

TEST_F(ButtonClick, AClickThroughAMarkerPlaysTheCopysDefaultOnTheRelease)
{
    Button::s_defaultClick = "default";
    std::unique_ptr<Button> source = Make(FourImages("pixel"), &m_layer);
    // Set on the source before the marker copies it, so the copy had the chance to take it over
    // and must not.
    source->SetOwnClickSound("own");
    XmlDocument document(test::ParseXml("<marker/>"));
    std::unique_ptr<Marker> marker(
        static_cast<Marker*>(Sprite::CreateSprite(&m_layer, "L", document.Get(), "m", nullptr)));
    marker->SetSprite(source.get());
    Heard();
    marker->SetOver(true);
    marker->UpdateMouseState();
    marker->SetMouseDown(true, nullptr);
    // Asking between press and release ties the sound to the release; a single check at the end
    // could not tell the two moments apart.
    EXPECT_TRUE(Heard() == Plays{}) << "a press never plays";
    marker->SetMouseDown(false, nullptr);
    EXPECT_TRUE((Heard() == Plays{0, 1})) << "the copy has no own click";
}

// Checks the sound that is really mixed, not just that a channel was taken. The levels are a left
// and right pair, and clicks still sounding add up from one step to the next, so the order of the
// steps matters.
TEST_F(ButtonClick, TheClickIsHeard)
{
    Button::s_defaultClick = "default";
    std::unique_ptr<Button> b = Make(FourImages("onion"), &m_layer);
    b->SetOwnClickSound("own");
    b->SetMouseDown(true, nullptr);
    EXPECT_EQ(test::Levels(), test::RenderLevels()) << "silent while pressed";
    b->SetMouseDown(false, nullptr);
    EXPECT_EQ((test::Levels{254, 0}), test::RenderLevels()) << "the own click, on the left";
    // Each release starts a new copy, heard with the first.
    b->SetMouseDown(true, nullptr);
    // The first click has not ended yet, so the left side carries both: 254 + 254 = 508.
    b->SetMouseDown(false, nullptr);
    EXPECT_EQ((test::Levels{508, 0}), test::RenderLevels()) << "two clicks";
    // The default click, on the right, once the own click is taken away.
    b->UseDefaultClick();
    // The two own clicks go on sounding after UseDefaultClick, which affects later releases alone.
    // The left therefore stays at 508 while the new default click adds 254 on the right.
    b->SetMouseDown(true, nullptr);
    b->SetMouseDown(false, nullptr);
    EXPECT_EQ((test::Levels{508, 254}), test::RenderLevels());
}
