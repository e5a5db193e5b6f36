// Flipbook stepping, play modes, play-to-page, page-set changes and mode words, headless on
// page sets without images.
#include "scene/sprites/Flipbook.h"

#include "core/Clock.h"
#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "game/Registration.h"
#include "scene/SceneTestSupport.h"
#include "scene/SpriteFactory.h"
#include "scene/sprites/Marker.h"
#include "support/PageFiles.h"
#include "support/TempFolders.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace quorl;
using namespace quorl::test;
using sprites::Flipbook;

namespace
{

// Checks how a flipbook sprite moves through its pages as the global frame counter advances. SetUp
// writes small page sets into temporary folders, Make and MakeOf build a flipbook from XML
// attributes naming one of them, and Run moves the counter, ticks the sprite and returns the pages
// shown as a string such as "0 1 2 3 0". The tables compare that string, along with the mode,
// directions and target page left behind. Flipbooks in one test share the counter, so a second Run
// carries on from the frame where the first stopped.
class FlipbookTest : public SceneTest
{
protected:
    // The base set-up runs first, and the sprite classes are registered before a test can call
    // Make, which creates its sprite from an element.
    void SetUp() override
    {
        SceneTest::SetUp();
        RegisterSpriteClasses();
        // Steps fall on multiples of a set's speed, so a count left by an earlier test would shift
        // the expected strings: starting from 1, a set of speed 3 would step on the second tick
        // instead of the third.
        Quorl::s_frameCount = 0;
        // A set is named after its page count, and MakeOf and the SetPages calls rebuild that name
        // from a number. A table row with another count needs its set added here.
        for (unsigned pages : {1u, 4u, 6u, 8u, 9u})
            WritePageSet(m_folders, "objects", "p" + std::to_string(pages), pages);
        // Four pages at speed 3, for the test that steps on every third frame.
        WritePageSet(m_folders, "objects", "slow", 4, 3);
    }

    // Wraps the attributes in a single element and gives the created sprite to the caller, who
    // owns it. The cast is unchecked and relies on the element name being fixed here. A parse
    // failure is recorded, but EXPECT_TRUE does not leave the function.
    static std::unique_ptr<Flipbook> Make(std::string const& attributes,
                                          Clock const* clock = nullptr)
    {
        XmlDocument document(ParseXml("<flipbook " + attributes + "/>"));
        EXPECT_TRUE(document);
        return std::unique_ptr<Flipbook>(static_cast<Flipbook*>(
            Sprite::CreateSprite(nullptr, "L", document.Get(), "", clock)));
    }
    // The centre (50, 40) is the point the expected bounds are counted from. The extra attributes
    // join the same element, so they must not repeat x, y, path or object, as XML forbids an
    // attribute given twice.
    static std::unique_ptr<Flipbook> MakeOf(unsigned pages, std::string const& more = "")
    {
        return Make("x=\"50\" y=\"40\" path=\"objects\" object=\"p" + std::to_string(pages) +
                    "\" " + more);
    }

    // Ticks on the next frames, the page after each tick appended to the page before them.
    static std::string Run(Flipbook& flipbook, unsigned ticks)
    {
        // The page before the first tick is included, so two ticks give three numbers.
        std::string pages = std::to_string(flipbook.GetPage());
        for (unsigned i = 0; i < ticks; ++i)
        {
            // The counter moves before the tick: the first tick after SetUp sees frame 1, not
            // frame 0, which is a multiple of every speed.
            ++Quorl::s_frameCount;
            flipbook.Tick();
            pages += " " + std::to_string(flipbook.GetPage());
        }
        return pages;
    }

    TempFolders m_folders;
};

} // namespace

TEST_F(FlipbookTest, RegisteredAsClass303)
{
    // SetUp has already registered the sprite classes; after RegisterAll the ids must still be
    // these fixed numbers, and a built sprite must answer with the same one.
    RegisterAll();
    EXPECT_EQ(303u, Flipbook::s_classID);
    EXPECT_EQ(304u, sprites::Marker::s_classID);
    EXPECT_EQ(303u, MakeOf(4)->GetType());
}

TEST_F(FlipbookTest, ModeWords)
{
    // The words are or-ed together as bits: play is 4 and loop is 16, which makes 20.
    EXPECT_EQ(20u, Flipbook::ParseModeSet("play|loop"));
    // The page mode has a value of its own, 256, but no word, so it adds nothing to a set.
    EXPECT_EQ(0u, Flipbook::ParseModeSet("page"));
    // For an empty or unknown word ParseMode returns its second argument. Words are
    // case-sensitive, so "Loop" is unknown too.
    EXPECT_EQ(16u, Flipbook::ParseMode("", 16));
    EXPECT_EQ(7u, Flipbook::ParseMode("page", 7));
    EXPECT_EQ(7u, Flipbook::ParseMode("Loop", 7));
    // Empty parts between or after the bars are skipped: pingpong 128 and loop_pingpong 64 make
    // 192.
    EXPECT_EQ(192u, Flipbook::ParseModeSet("pingpong||loop_pingpong|"));
    EXPECT_EQ(8u, Flipbook::ParseModeSet("x|reverse"));
    // Eight words that add up to 255 show that each has a bit of its own among the lowest eight.
    unsigned const all = Flipbook::ParseModeSet(
        "first|last|play|reverse|loop|loop_reverse|loop_pingpong|pingpong");
    EXPECT_EQ(255u, all);
}

TEST_F(FlipbookTest, StepsByMode)
{
    struct Case
    {
        char const* what;
        unsigned pages;
        std::string mode; // the element's `mode`
        unsigned start;   // a page shown (GotoPage) before the mode is set again
        unsigned ticks;
        std::string sequence;
        // A one-way run ends by turning into a resting mode: play stops on the last page and
        // becomes 2, reverse stops on the first and becomes 1. pingpong also runs one way and ends
        // as either, while the loop modes keep their value.
        unsigned finalMode;
    } const cases[] = {
        {"no mode loops", 4, "", 0, 5, "0 1 2 3 0 1", 16},
        {"play", 4, "play", 0, 5, "0 1 2 3 3 3", 2},
        {"reverse", 4, "reverse", 0, 5, "3 2 1 0 0 0", 1},
        {"loop", 4, "loop", 0, 5, "0 1 2 3 0 1", 16},
        {"loop_reverse", 4, "loop_reverse", 0, 5, "3 2 1 0 3 2", 32},
        {"pingpong from 0", 4, "pingpong", 0, 6, "0 1 2 3 3 3 3", 2},
        {"pingpong from 2", 4, "pingpong", 2, 5, "3 2 1 0 0 0", 1},
        {"loop_pingpong", 4, "loop_pingpong", 0, 7, "0 1 2 3 2 1 0 1", 64},
        {"loop_pingpong from 2", 4, "loop_pingpong", 2, 5, "3 2 1 0 1 2", 64},
        {"one page loop_pingpong", 1, "loop_pingpong", 0, 3, "0 0 0 0", 64},
        {"one page pingpong", 1, "pingpong", 0, 2, "0 0 0", 2},
        {"one page loop", 1, "loop", 0, 2, "0 0 0", 16},
        {"first", 4, "first", 0, 2, "0 0 0", 1},
        {"last", 4, "last", 0, 2, "3 3 3", 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Flipbook> flipbook =
            MakeOf(c.pages, c.mode.empty() ? "" : "mode=\"" + c.mode + "\"");
        // GotoPage leaves the page mode behind, so setting the element's mode again is a real
        // change that picks the starting page anew. For the ping-pong modes this depends on the
        // page shown: with four pages, page 2 jumps to 3 and runs back, while page 0 starts
        // forward.
        if (c.start != 0)
        {
            flipbook->GotoPage(c.start);
            flipbook->SetMode(Flipbook::ParseMode(c.mode, 0));
        }
        EXPECT_EQ(c.sequence, Run(*flipbook, c.ticks));
        EXPECT_EQ(c.finalMode, flipbook->GetMode());
    }
}

TEST_F(FlipbookTest, StepsOnMultiplesOfTheSpeedWhileTheClockRuns)
{
    std::unique_ptr<Flipbook> slow = Make("path=\"objects\" object=\"slow\"");
    // Frames 1 to 7: the page changes on 3 and 6.
    EXPECT_EQ("0 0 0 1 1 1 2 2", Run(*slow, 7));

    Clock* const clock = Clock::Get("flipbooks");
    // The counter stands at 7 here, but a new flipbook still begins on page 0.
    std::unique_ptr<Flipbook> paused = Make("path=\"objects\" object=\"p4\"", clock);
    clock->Pause();
    // Frames 8 and 9 pass with the clock paused and are not made up later: after the resume, frame
    // 10 moves on by a single page.
    EXPECT_EQ("0 0 0", Run(*paused, 2));
    clock->Resume(true);
    EXPECT_EQ("0 1", Run(*paused, 1));
}

TEST_F(FlipbookTest, PlaysToAPage)
{
    struct Case
    {
        char const* what;
        unsigned pages;
        unsigned start;
        unsigned target;
        // Decides the way to the target: 16 goes forward and wraps, 32 goes back and wraps, 128
        // heads straight for it, and 64 takes the shorter way round. From 1 to 6 on eight pages
        // the forward distance is 5, above 4, so 64 goes back through 0 and 7.
        unsigned mode;
        // One more than the steps needed, so the last tick shows that the page stays put: 6 to 1
        // takes three steps and gets four ticks.
        unsigned ticks;
        std::string sequence;
        // The target as stored, after clamping: 99 on four pages becomes 3.
        unsigned targetPage;
    } const cases[] = {
        // 6 → 1 on 8 pages: forward distance 3, not above 4.
        {"loop_pingpong the short way forward", 8, 6, 1, 64, 4, "6 7 0 1 1", 1},
        {"loop_pingpong the short way back", 8, 1, 6, 64, 4, "1 0 7 6 6", 6},
        {"loop_pingpong at half way goes forward", 8, 0, 4, 64, 5, "0 1 2 3 4 4", 4},
        {"loop forward round", 4, 2, 1, 16, 4, "2 3 0 1 1", 1},
        {"loop_reverse back round", 4, 1, 2, 32, 4, "1 0 3 2 2", 2},
        {"pingpong forward", 4, 1, 3, 128, 3, "1 2 3 3", 3},
        {"pingpong back", 4, 3, 1, 128, 3, "3 2 1 1", 1},
        {"beyond the last page", 4, 0, 99, 16, 4, "0 1 2 3 3", 3},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Flipbook> flipbook = MakeOf(c.pages);
        flipbook->GotoPage(c.start);
        flipbook->PlayToPage(c.target, c.mode);
        EXPECT_EQ(512u, flipbook->GetMode());
        EXPECT_EQ(c.targetPage, flipbook->GetTargetPage());
        // While playing to a page, exactly one of the two directions is set.
        EXPECT_NE(flipbook->IsForward(), flipbook->IsBackward());
        EXPECT_EQ(c.sequence, Run(*flipbook, c.ticks));
        // The run ends in the page mode, 256, with both directions cleared.
        EXPECT_EQ(256u, flipbook->GetMode());
        EXPECT_FALSE(flipbook->IsForward());
        EXPECT_FALSE(flipbook->IsBackward());
    }
}

TEST_F(FlipbookTest, PlayToPageEdges)
{
    // To the page shown: stopped at once.
    std::unique_ptr<Flipbook> flipbook = MakeOf(4);
    EXPECT_EQ("0 1 2", Run(*flipbook, 2));
    // No tick is needed for this: the mode is already 256 when PlayToPage returns.
    flipbook->PlayToPage(2, 16);
    EXPECT_EQ(256u, flipbook->GetMode());
    EXPECT_FALSE(flipbook->IsForward());
    EXPECT_EQ("2 2", Run(*flipbook, 1));

    // Another mode keeps the direction it had.
    flipbook->SetMode(Flipbook::kLoopReverse);
    // Mode 0 chooses no way of its own, so the backward direction of loop_reverse stays. SetMode
    // had moved the page to 3, which leaves two steps down to 1.
    flipbook->PlayToPage(1, 0);
    EXPECT_TRUE(flipbook->IsBackward());
    EXPECT_EQ("3 2 1 1", Run(*flipbook, 3));
    flipbook->SetMode(Flipbook::kLoop);
    // Play, 4, does not choose a way either. Forward comes from the loop mode set just before,
    // which also restarted at page 0.
    flipbook->PlayToPage(2, 4);
    EXPECT_TRUE(flipbook->IsForward());
    EXPECT_EQ("0 1 2", Run(*flipbook, 2));
}

TEST_F(FlipbookTest, SetModeAndGotoPage)
{
    std::unique_ptr<Flipbook> flipbook = MakeOf(4);
    EXPECT_EQ("0 1 2", Run(*flipbook, 2));
    // The current mode again keeps the page.
    flipbook->SetMode(Flipbook::kLoop);
    EXPECT_EQ(2u, flipbook->GetPage());
    EXPECT_TRUE(flipbook->IsForward());

    // GotoPage does more than change the page: it ends the loop and clears the direction, so the
    // flipbook rests until a mode is set.
    flipbook->GotoPage(1);
    EXPECT_EQ(256u, flipbook->GetMode());
    EXPECT_FALSE(flipbook->IsForward());
    flipbook->SetMode(256);
    EXPECT_EQ(1u, flipbook->GetPage());
    EXPECT_EQ("1 1", Run(*flipbook, 1));
    // A page beyond the last shows the last.
    flipbook->GotoPage(7);
    EXPECT_EQ(3u, flipbook->GetPage());
    // A mode without a word keeps page and directions.
    flipbook->SetMode(Flipbook::kLoop);
    // The loop mode before this has reset the page to 0 and set forward. The step from 0 to 1
    // afterwards shows that the direction survived.
    flipbook->SetMode(1000);
    EXPECT_EQ(0u, flipbook->GetPage());
    EXPECT_EQ("0 1", Run(*flipbook, 1));
}

TEST_F(FlipbookTest, NewPageSetResetsThePageByMode)
{
    struct Case
    {
        char const* what;
        unsigned mode;
        unsigned oldCount;
        unsigned start; // the page shown before the mode is set
        // The steps move the page away from where the mode would put it, so that a reset can be
        // told from a page that was merely kept: loop is on page 2 when the set changes and must
        // return to 0.
        unsigned ticks; // then stepped this often
        unsigned newCount;
        // last, reverse and loop_reverse go to the new last page and the other named modes to 0.
        // The directions stay as they were, except for play-to-page, which loses its own:
        // loop_pingpong lands on 0 still running backward.
        unsigned page;
        bool forward;
        bool backward;
    } const cases[] = {
        {"last", Flipbook::kLast, 4, 2, 0, 6, 5, false, false},
        {"reverse", Flipbook::kReverse, 4, 2, 1, 6, 5, false, true},
        {"loop_reverse", Flipbook::kLoopReverse, 4, 2, 1, 6, 5, false, true},
        {"first", Flipbook::kFirst, 4, 2, 0, 6, 0, false, false},
        {"play", Flipbook::kPlay, 4, 2, 2, 6, 0, true, false},
        {"loop", Flipbook::kLoop, 4, 2, 2, 6, 0, true, false},
        {"loop_pingpong", Flipbook::kLoopPingPong, 4, 2, 1, 6, 0, false, true},
        {"pingpong", Flipbook::kPingPong, 4, 2, 1, 6, 0, false, true},
        {"page", Flipbook::kPage, 4, 2, 0, 6, 0, false, false},
        {"play-to-page", Flipbook::kPlayToPage, 8, 6, 0, 4, 0, false, false},
        {"same count keeps the page", Flipbook::kLoopReverse, 4, 2, 1, 4, 2, false, true},
        {"mode 0 keeps the page", 0, 4, 2, 0, 6, 2, false, false},
        {"mode 0 on fewer pages is clamped", 0, 8, 6, 0, 4, 3, false, false},
        {"last on fewer pages", Flipbook::kLast, 9, 2, 0, 4, 3, false, false},
        {"one page", Flipbook::kLast, 4, 2, 0, 1, 0, false, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Flipbook> flipbook = MakeOf(c.oldCount, "mode=\"first\"");
        flipbook->GotoPage(c.start);
        // GotoPage already left the page mode, so that row sets nothing. Play-to-page is entered
        // through its own method, with 7 as the target to be cleared by the new set.
        if (c.mode == Flipbook::kPlayToPage)
            flipbook->PlayToPage(7, Flipbook::kLoop);
        else if (c.mode != Flipbook::kPage)
            flipbook->SetMode(c.mode);
        Run(*flipbook, c.ticks);
        flipbook->SetPages(FlipbookPages::Get("objects", "p" + std::to_string(c.newCount)));
        EXPECT_EQ(c.newCount, flipbook->GetNumPages());
        EXPECT_EQ(c.page, flipbook->GetPage());
        EXPECT_EQ(c.forward, flipbook->IsForward());
        EXPECT_EQ(c.backward, flipbook->IsBackward());
        EXPECT_EQ(0u, flipbook->GetTargetPage());
        SpriteDrawData data;
        EXPECT_TRUE(flipbook->GetCurrentDrawData(data));
        // A play-to-page flipbook so reset stops at its next step.
        if (c.mode == Flipbook::kPlayToPage)
        {
            EXPECT_EQ(512u, flipbook->GetMode());
            // Page and target are both 0 after the reset, so this tick finds the target reached
            // and changes the mode from 512 to 256 without moving.
            EXPECT_EQ("0 0", Run(*flipbook, 1));
            EXPECT_EQ(256u, flipbook->GetMode());
        }
    }
}

TEST_F(FlipbookTest, NewPageSetTakesItsBoundsAndRenderMode)
{
    // Three pages of 20 × 10 texels at speed 1, drawn additively, so that size and render mode
    // both differ from those of p4.
    WritePageSet(m_folders, "objects", "wide", 3, 1, "additive", 20, 10);
    std::unique_ptr<Flipbook> flipbook = MakeOf(4, "click_mode=\"firstlast\"");
    // 16 × 8 texels span 15 × 7 about (50, 40); the centre becomes (49.5, 39.5).
    EXPECT_EQ(QuorlRect<int>(42, 57, 36, 43), flipbook->GetBounds());
    EXPECT_EQ(2u, flipbook->GetNumMasks());
    EXPECT_EQ(SpriteDrawData::kNormal, flipbook->GetRenderMode());
    flipbook->SetPages(FlipbookPages::Get("objects", "wide"));
    // 19 × 9 about (49.5, 39.5).
    EXPECT_EQ(QuorlRect<int>(40, 59, 35, 44), flipbook->GetBounds());
    EXPECT_EQ(2u, flipbook->GetNumMasks());
    EXPECT_EQ(SpriteDrawData::kAdditive, flipbook->GetRenderMode());

    struct Case
    {
        char const* clickMode;
        // pixel has a mask for each page, here four, and firstlast has two. An empty word counts
        // as a one-mask mode, while bounds, none and updown have no masks.
        std::size_t masks;
    } const cases[] = {{"pixel", 4}, {"first", 1}, {"last", 1}, {"onion", 1}, {"", 1},
                       {"firstlast", 2}, {"bounds", 0}, {"none", 0}, {"updown", 0}};
    for (Case const& c : cases)
        EXPECT_EQ(c.masks, MakeOf(4, std::string("click_mode=\"") + c.clickMode + "\"")
                               ->GetNumMasks())
            << c.clickMode;
}

TEST_F(FlipbookTest, WithoutPagesItStaysPutDrawsNothingAndNeverSteps)
{
    std::unique_ptr<Flipbook> flipbook = MakeOf(4, "mode=\"loop\" click_mode=\"bounds\"");
    Run(*flipbook, 2);
    // A centre between two units shows that the exact value survives the loss of the pages, though
    // the integer bounds collapse to a point at 50.
    flipbook->SetCenter(QuorlPoint<float>(50.5f, 40.0f));
    // A set that cannot be found and a null pointer must leave the flipbook in the same state.
    for (SharedPtr<FlipbookPages> const& empty :
         {FlipbookPages::Get("objects", "missing"), SharedPtr<FlipbookPages>()})
    {
        flipbook->SetPages(empty);
        EXPECT_EQ(0u, flipbook->GetNumPages());
        EXPECT_EQ(QuorlPoint<float>(50.5f, 40.0f), flipbook->GetCenter());
        EXPECT_EQ(QuorlRect<int>(50, 50, 40, 40), flipbook->GetBounds());
        EXPECT_EQ(0u, flipbook->GetNumMasks());
        EXPECT_EQ(0u, flipbook->GetPage());
        SpriteDrawData data;
        EXPECT_FALSE(flipbook->GetCurrentDrawData(data));
        EXPECT_FALSE(flipbook->HitTest(QuorlPoint<int>(50, 40)));
        EXPECT_EQ("0 0 0", Run(*flipbook, 2));
        // SetMode still stores the mode without pages, but GotoPage and PlayToPage do nothing,
        // which is why the mode is still kLast after both.
        flipbook->SetMode(Flipbook::kLast);
        EXPECT_EQ(0u, flipbook->GetPage());
        flipbook->GotoPage(2);
        flipbook->PlayToPage(3, Flipbook::kLoop);
        EXPECT_EQ(unsigned(Flipbook::kLast), flipbook->GetMode());
        EXPECT_EQ(0u, flipbook->GetPage());
        // Puts back a mode that would step, so the second pass does not hold still merely because
        // of kLast.
        flipbook->SetMode(Flipbook::kLoop);
    }
}

TEST_F(FlipbookTest, CodeBuiltAndCopied)
{
    Clock* const clock = Clock::Get("copy");
    Flipbook plain(clock);
    EXPECT_EQ(0u, plain.GetMode());
    EXPECT_EQ(Sprite::kClickNone, plain.GetClickMode());
    EXPECT_EQ(QuorlRect<int>(0, 0, 0, 0), plain.GetBounds());
    EXPECT_EQ(0u, plain.GetNumMasks());
    EXPECT_EQ(0u, plain.GetNumPages());
    EXPECT_EQ(clock, plain.GetClock());
    // Gaining pages does not start a flipbook built in code: mode 0 has no direction and the tick
    // leaves page 0.
    plain.SetPages(FlipbookPages::Get("objects", "p4"));
    EXPECT_EQ(0u, plain.GetMode());
    EXPECT_EQ("0 0", Run(plain, 1));

    std::unique_ptr<Flipbook> flipbook = MakeOf(8, "click_mode=\"pixel\" red=\"255\"");
    flipbook->GotoPage(6);
    // From 6 to 1 on eight pages the shorter way is forward, and the one tick reaches 7. The copy
    // is thus taken in the middle of a run.
    flipbook->PlayToPage(1, Flipbook::kLoopPingPong);
    Run(*flipbook, 1);
    std::unique_ptr<Sprite> copy(flipbook->Copy(clock));
    auto& same = static_cast<Flipbook&>(*copy);
    EXPECT_EQ(303u, copy->GetType());
    EXPECT_EQ(flipbook->GetPages().get(), same.GetPages().get());
    EXPECT_EQ(7u, same.GetPage());
    EXPECT_EQ(1u, same.GetTargetPage());
    EXPECT_EQ(512u, same.GetMode());
    EXPECT_TRUE(same.IsForward());
    EXPECT_FALSE(same.IsBackward());
    EXPECT_EQ(8u, same.GetNumMasks());
    // With pixel masks the active mask follows the page, 7.
    EXPECT_EQ(7, same.GetActiveMask());
    EXPECT_EQ(clock, same.GetClock());
    // The base copy: the colour is not taken.
    EXPECT_EQ(0xFFFFFFFFu, same.GetColor());
    // The copy has to finish the run after its source is gone, so it may not depend on the
    // original object.
    flipbook.reset();
    EXPECT_EQ("7 0 1 1", Run(same, 3));
}
