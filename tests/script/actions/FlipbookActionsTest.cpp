// The flipbook actions on flipbooks of generated page sets without images, driven frame by
// frame as the core class does (frame count, layer ticks, the action pass): the page a play
// aims at, the moment a play or a wait lets its list go on, modes and page sets given by
// scripts, attached flipbooks, the queue of tickets they share with the fades, flipbooks
// without pages, names through markers, and targets that die while an action watches them.
#include "script/actions/FlipbookActions.h"

#include "core/Quorl.h"
#include "scene/AttachedObject.h"
#include "scene/sprites/Flipbook.h"
#include "scene/sprites/FlipbookPages.h"
#include "scene/sprites/Marker.h"
#include "script/SpriteActionTestSupport.h"
#include "support/PageFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorl;
using quorl::test::Probes;
using quorl::test::TestLayer;
using quorl::test::TestSprite;
using sprites::Flipbook;
using sprites::Marker;

namespace
{

// Tests start lists with Run and then move time on by Frame, or by Pass when the flipbooks should
// stand still. A trace entry is the number of passes already finished, a colon and the id, so
// actions visited in Run and those visited in the first pass after it both read 0. Tickets count
// turns on a sprite: the last ticket is the newest one taken, the serving ticket the one whose
// turn it is.
class FlipbookActions : public test::SpriteActionTest
{
protected:
    void SetUp() override
    {
        SpriteActionTest::SetUp();
        Quorl::s_frameCount = 0;
        // The name of a set tells its page count: "p9" has nine pages, numbered 0 to 8.
        for (unsigned pages : {1u, 4u, 8u, 9u, 10u, 200u})
            test::WritePageSet(m_folders, "objects", "p" + std::to_string(pages), pages);
        // This set exists in "other" alone, so getting six pages proves that the path of an action
        // was used.
        test::WritePageSet(m_folders, "other", "p6", 6);
    }
    void TearDown() override
    {
        SpriteActionTest::TearDown();
        // Checked after the base class has torn down, so each test in this file also tests that no
        // play or wait record and no cached page set outlives its lists and layers.
        EXPECT_EQ(0u, actions::PlayFlipbook::s_playDataPool.Live());
        EXPECT_EQ(0u, actions::PlayToPage::s_playDataPool.Live());
        EXPECT_EQ(0u, actions::SpriteWait::s_waitDataPool.Live());
        EXPECT_EQ(0u, FlipbookPages::GetCachedCount());
        Quorl::s_frameCount = 0;
    }

    // The sprite of the element, named and added to the layer.
    template <typename T>
    static T* AddElement(Layer* layer, std::string const& name, std::string const& xml)
    {
        XmlDocument document(test::ParseXml(xml));
        // The cast is not checked: the element's tag must be one that creates a T.
        auto* const added =
            static_cast<T*>(Sprite::CreateSprite(layer, "L", document.Get(), "", nullptr));
        added->SetName(name);
        layer->AddSprite(added);
        return added;
    }
    // A flipbook of the element's attributes.
    static Flipbook* AddFlipbook(Layer* layer, std::string const& name,
                                 std::string const& attributes)
    {
        return AddElement<Flipbook>(layer, name,
                                    "<flipbook x=\"50\" y=\"40\" " + attributes + "/>");
    }
    // A marker "jar" on the screen showing a copy of the sprite.
    Marker* AddJar(Sprite* shown)
    {
        auto* const jar = AddElement<Marker>(screen, "jar", "<marker x=\"5\" y=\"5\"/>");
        jar->SetSprite(shown);
        return jar;
    }
    // A flipbook of that many pages of the "objects" folder in the mode given.
    Flipbook* AddPages(unsigned pages, std::string const& mode = "loop",
                       std::string const& name = "f")
    {
        // Counts other than those written in SetUp name a set that does not exist.
        return AddFlipbook(screen, name,
                           "path=\"objects\" object=\"p" + std::to_string(pages) + "\" mode=\"" +
                               mode + "\"");
    }
    // One frame: the frame counter, the layers' ticks, then the action pass.
    static void Frame()
    {
        // The order matters to the expected traces: the ticks turn the pages before the action
        // pass looks at them, so a list waiting for a page goes on in the same frame the page is
        // reached.
        ++Quorl::s_frameCount;
        Layer::Tick();
        Pass();
    }
    static void Frames(unsigned n)
    {
        for (unsigned i = 0; i < n; ++i)
            Frame();
    }
    // Steps a looping flipbook forward to the page, leaving it in its mode.
    static void StepTo(Flipbook* flipbook, unsigned page)
    {
        // The loop ends just when the page comes up, so the flipbook must be in a mode that
        // reaches it and the page must be below the page count. The frame counter moves with each
        // tick, as it does in Frame.
        while (flipbook->GetPage() != page)
        {
            ++Quorl::s_frameCount;
            flipbook->Tick();
        }
    }

    test::TempFolders m_folders;
};

// --- play_to_page ---------------------------------------------------------------------------

struct TargetRow
{
    char const* what;
    unsigned pages;
    unsigned start; // reached by looping
    char const* attributes;
    unsigned mode; // right after the start
    // The page aimed at while the play runs, or the page shown when it stopped at once.
    unsigned target;
};

class PlayToPageTargets : public FlipbookActions, public ::testing::WithParamInterface<TargetRow>
{
};

// GoogleTest finds this function by argument lookup and prints the row's name in its messages;
// without it the parameter would appear as raw bytes.
void PrintTo(TargetRow const& row, std::ostream* os)
{
    *os << row.what;
}

// A sign as the first character makes the page relative to the current one: "-1" from page 5 aims
// at 4, while " -5" with a leading space is an absolute number below the range and gives 0.
// Targets are clamped to the set, so 99 in eight pages is 7. Fifty percent of nine pages is 4, and
// as a relative step from page 2 it gives 2 + 4 = 6.
TEST_P(PlayToPageTargets, AimAtThePage)
{
    TargetRow const& row = GetParam();
    Flipbook* const f = AddPages(row.pages);
    StepTo(f, row.start);
    Run(std::string("<l><play_to_page flipbook=\"f\" ") + row.attributes + "/></l>");
    EXPECT_EQ(row.mode, f->GetMode());
    // A target equal to the current page leaves no play running, so the row then names the page on
    // show and not a target.
    if (row.mode == Flipbook::kPlayToPage)
        EXPECT_EQ(row.target, f->GetTargetPage());
    else
        EXPECT_EQ(row.target, f->GetPage());
    // A ticket is taken even when the flipbook is already on the page.
    EXPECT_EQ(1u, f->GetLastTicket());
}

constexpr unsigned kToPage = Flipbook::kPlayToPage;
constexpr unsigned kShown = Flipbook::kPage;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, PlayToPageTargets, ::testing::Values(
    TargetRow{"relative -1 from 5", 10, 5, "page=\"-1\"", kToPage, 4},
    TargetRow{"50 percent of 9 pages", 9, 0, "page=\"50\" percent=\"1\"", kToPage, 4},
    TargetRow{"relative +50 percent from 2", 9, 2, "page=\"+50\" percent=\"1\"", kToPage, 6},
    TargetRow{"beyond the last", 8, 0, "page=\"99\"", kToPage, 7},
    TargetRow{"a sign after a space is no relative page", 8, 3, "page=\" -5\"", kToPage, 0},
    TargetRow{"relative -0 is the current page", 8, 3, "page=\"-0\"", kShown, 3},
    TargetRow{"the current page stops at once", 8, 3, "page=\"3\"", kShown, 3},
    TargetRow{"relative +0 is the current page", 8, 3, "page=\"+0\"", kShown, 3},
    TargetRow{"no number reads as page 0", 8, 3, "page=\"abc\"", kToPage, 0},
    TargetRow{"absent page is page 0", 8, 3, "", kToPage, 0},
    TargetRow{"relative far below clamps to 0", 8, 3, "page=\"-2147483648\"", kToPage, 0},
    TargetRow{"relative far above clamps to the last", 8, 3, "page=\"+2147483647\"", kToPage, 7},
    TargetRow{"saturated text clamps", 8, 3, "page=\"99999999999999\"", kToPage, 7},
    TargetRow{"a percent product past the int range", 200, 5, "page=\"2147483647\" percent=\"1\"", kToPage, 199},
    TargetRow{"a relative percent product past the int range", 200, 5, "page=\"+2147483647\" percent=\"1\"", kToPage, 199},
    TargetRow{"a negative percent product past the int range", 200, 5, "page=\"-2147483648\" percent=\"1\"", kToPage, 0}
));
// clang-format on

TEST(PlayToPageArithmetic, TargetPageClampsEveryExtreme)
{
    using actions::PlayToPage;
    // The arguments are the number, whether it is relative, whether it is a percentage, the
    // current page and the page count. In the last case of this test the product is held at
    // -2147483648, and adding the current page 4294967295 gives 2147483647, which is inside the
    // set and needs no clamping.
    EXPECT_EQ(4u, PlayToPage::TargetPage(50, false, true, 0, 9));
    EXPECT_EQ(6u, PlayToPage::TargetPage(50, true, true, 2, 9));
    EXPECT_EQ(0u, PlayToPage::TargetPage(-1, false, false, 0, 1));
    EXPECT_EQ(0u, PlayToPage::TargetPage(5, false, false, 0, 1));
    // The sum does not fit in 32 bits. Wrapped round it would be 2147483646, a page that exists,
    // so clamping alone would not catch it; the exact sum clamps to the last page, 4294967294.
    EXPECT_EQ(4294967294u, PlayToPage::TargetPage(2147483647, true, false, 4294967295u,
                                                  4294967295u));
    // The product saturates at the int range before the current page is added.
    EXPECT_EQ(2147483647u,
              PlayToPage::TargetPage(-2147483647 - 1, true, true, 4294967295u, 4294967295u));
}

// One tick takes the flipbook from page 5 back to 4, and the pass of the same frame finds it there
// and lets the list go on.
TEST_F(FlipbookActions, PlayToPageWithWaitGoesOnInTheTickItArrives)
{
    Flipbook* const f = AddPages(10);
    StepTo(f, 5);
    Run(R"(<l><play_to_page flipbook="f" page="-1" wait="1"/><t_log id="after"/></l>)");
    EXPECT_TRUE(f->IsBackward());
    EXPECT_EQ("", Probes::Trace());
    Frame();
    EXPECT_EQ("0:after", Probes::Trace());
    EXPECT_EQ(4u, f->GetPage());
    EXPECT_EQ(kShown, f->GetMode());
    // The play held ticket 1; serving 2 means that it has given up its turn.
    EXPECT_EQ(2u, f->GetServingTicket());
}

// The flipbook stops during Run, yet the waiting play is finished at its next visit. A pass
// without any tick is enough for that.
TEST_F(FlipbookActions, PlayToTheCurrentPageCompletesAtItsNextCall)
{
    Flipbook* const f = AddPages(8);
    StepTo(f, 3);
    Run(R"(<l><play_to_page flipbook="f" page="3" wait="1"/><t_log id="after"/></l>)");
    EXPECT_EQ("", Probes::Trace());
    Pass();
    EXPECT_EQ("0:after", Probes::Trace());
    EXPECT_EQ(3u, f->GetPage());
}

// Without wait the list goes on beside the play, hence "forked" at once. The new mode ends the
// play well short of page 6: its complete branch runs in the next pass and the mode set by the
// other list stays.
TEST_F(FlipbookActions, PlayToPageCompletesWhenSomethingElseSetsAMode)
{
    Flipbook* const f = AddPages(8);
    Run(R"(<l><play_to_page flipbook="f" page="6"><complete><t_log id="c"/></complete></play_to_page>
              <t_log id="forked"/></l>)");
    Frames(2);
    EXPECT_EQ("0:forked", Probes::Trace());
    Run(R"(<l><set_flipbook_mode flipbook="f" mode="loop"/></l>)");
    Frame();
    EXPECT_EQ("0:forked 2:c", Probes::Trace());
    EXPECT_EQ(unsigned(Flipbook::kLoop), f->GetMode());
}

TEST_F(FlipbookActions, PlayToPageLoadsTheNamedSetFirst)
{
    Flipbook* const f = AddPages(4);
    // An empty path is the default folder; the page counts in the new set.
    Run(R"(<l><play_to_page flipbook="f" path="" object="p9" page="50" percent="1"/></l>)");
    EXPECT_EQ(9u, f->GetNumPages());
    EXPECT_EQ(4u, f->GetTargetPage());
    // The first play is still under way and holds the turn. With force the second one acts inside
    // this Run instead of queueing behind it, and page 99 is clamped to the last of six pages, 5.
    Run(R"(<l><play_to_page flipbook="f" path="other" object="p6" page="99" force="1"/></l>)");
    EXPECT_EQ("other", f->GetPages()->GetFolder());
    EXPECT_EQ(5u, f->GetTargetPage());
}

// --- play_flipbook --------------------------------------------------------------------------

struct PlayRow
{
    char const* what;
    char const* attributes;
    char const* pages; // the page after each frame until the play is done
    // A play that ends leaves the flipbook resting on its end page: the last one going forward,
    // the first one in reverse.
    unsigned finalMode;
};

class PlayFlipbookRuns : public FlipbookActions, public ::testing::WithParamInterface<PlayRow>
{
};

void PrintTo(PlayRow const& row, std::ostream* os)
{
    *os << row.what;
}

// The play starts from its own end of the set, not from page 2 where the flipbook stands. Four
// pages take three frames to turn and a fourth to finish, which is why the last page appears twice
// in "0 1 2 3 3". By the same count a single page gives "0 0".
TEST_P(PlayFlipbookRuns, PlayToTheEndAndLetTheListGoOn)
{
    PlayRow const& row = GetParam();
    Flipbook* const f = AddPages(4);
    StepTo(f, 2);
    Run(std::string("<l><play_flipbook flipbook=\"f\" wait=\"1\" ") + row.attributes +
        "/><t_log id=\"done\"/></l>");
    std::string pages = std::to_string(f->GetPage());
    // The limit on the ticks keeps a play that does not end from hanging the test.
    while (Probes::trace.empty() && Probes::tick < 20)
    {
        Frame();
        pages += " " + std::to_string(f->GetPage());
    }
    EXPECT_EQ(row.pages, pages);
    EXPECT_EQ(row.finalMode, f->GetMode());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, PlayFlipbookRuns, ::testing::Values(
    PlayRow{"forward from page 0", "", "0 1 2 3 3", Flipbook::kLast},
    PlayRow{"reverse from the last page", "reverse=\"1\"", "3 2 1 0 0", Flipbook::kFirst},
    PlayRow{"reverse 0 is forward", "reverse=\"0\"", "0 1 2 3 3", Flipbook::kLast},
    PlayRow{"a new set first", "object=\"p1\"", "0 0", Flipbook::kLast},
    PlayRow{"a new set in another folder", "path=\"other\" object=\"p6\"", "0 1 2 3 4 5 5", Flipbook::kLast}
));
// clang-format on

TEST_F(FlipbookActions, PlayFlipbookCompletesWhenSomethingElseSetsAMode)
{
    Flipbook* const f = AddPages(8);
    // Children written without a complete element are run on completion. The play starts on page
    // 7, so one frame shows page 6.
    Run(R"(<l><play_flipbook flipbook="f" reverse="1"><t_log id="c"/></play_flipbook></l>)");
    Frame();
    EXPECT_EQ(6u, f->GetPage());
    // The play watches for the mode it set itself. Another one, even another playing mode, ends it
    // at its next visit and frees its turn.
    Run(R"(<l><set_flipbook_mode flipbook="f" mode="play"/></l>)");
    Pass();
    EXPECT_EQ("1:c", Probes::Trace());
    EXPECT_EQ(2u, f->GetServingTicket());
}

// --- wait_for_sprite and the queue of tickets -----------------------------------------------

TEST_F(FlipbookActions, WaitForSpriteOnAnUntouchedSpriteEndsAtOnce)
{
    // No ticket has been taken on this sprite, so there is no turn to wait for and the list goes
    // on inside Run.
    Run(R"(<l><wait_for_sprite sprite="s"/><t_log id="after"/></l>)");
    EXPECT_EQ("0:after", Probes::Trace());
    // An empty name is the acting sprite; a name that finds nothing waits for nothing.
    Run(R"(<l><wait_for_sprite/><wait_for_sprite sprite="nobody"/><t_log id="acting"/></l>)",
        screen, sprite);
    EXPECT_EQ("0:after 0:acting", Probes::Trace());
}

TEST_F(FlipbookActions, WaitForSpriteWaitsForADefaultPlay)
{
    Flipbook* const f = AddPages(4);
    // The play does not hold its own list, so the wait is reached in the same Run and takes the
    // play's ticket as the one to wait for.
    Run(R"(<l><play_flipbook flipbook="f"/><wait_for_sprite sprite="f"/><t_log id="after"/></l>)");
    Frames(3);
    EXPECT_EQ("", Probes::Trace());
    EXPECT_EQ(3u, f->GetPage());
    Frame(); // the play is served in this pass, then the waiting list goes on
    EXPECT_EQ("3:after", Probes::Trace());
}

TEST_F(FlipbookActions, WaitForSpriteAfterAFadeGoesOnInThePassTheFadeCompletes)
{
    Run(R"(<l><fade_alpha sprite="s" alpha="0" duration="1"/><wait_for_sprite sprite="s"/>
              <t_log id="after"/></l>)");
    Tick(500);
    Tick(500);
    EXPECT_EQ("", Probes::Trace());
    Tick(500); // the fade's forked record is visited first
    EXPECT_EQ("2:after", Probes::Trace());
    // Alpha is the top byte of the colour, so the shift leaves just the alpha, here faded to 0.
    EXPECT_EQ(0u, sprite->GetColor() >> 24);
}

TEST_F(FlipbookActions, WaitForSpriteAfterANonBlockingFadeDoesNotWait)
{
    // With block="0" the fade does not hold up a wait on the sprite, but it still runs: after
    // three ticks the alpha has reached 0.
    Run(R"(<l><fade_alpha sprite="s" alpha="0" duration="1" block="0"/><wait_for_sprite sprite="s"/>
              <t_log id="after"/></l>)");
    EXPECT_EQ("0:after", Probes::Trace());
    Ticks(3, 500);
    EXPECT_EQ(0u, sprite->GetColor() >> 24);
}

TEST_F(FlipbookActions, WaitForSpritePassesOverTicketsAbandonedByATransition)
{
    Layer* const survivor = PushLayer(new TestLayer("keep"));
    // The lock keeps this layer, and with it the sprite "k", through the removal of all layers
    // below, while the runs acting for the other layer end.
    Layer::LockTopmostLayer();
    TestSprite* const kept = AddSprite(survivor, "k");
    // The first fade takes ticket 1 and is far from finished, so the second waits with ticket 2.
    // After the transition neither is left to serve its turn, and a wait that counted the old
    // tickets would hold its list for good.
    Run(R"(<l><fade_alpha sprite="keep:k" alpha="0" duration="100"/>
              <fade_alpha sprite="keep:k" alpha="9" duration="1" wait="1"/></l>)");
    Tick(500);
    EXPECT_EQ(2u, kept->GetLastTicket());
    EXPECT_EQ(1u, kept->GetServingTicket());
    Layer::RemoveAllLayers(); // a screen change ends the stepping and the waiting run
    auto* const next = PushLayer(new TestLayer("next"));
    // The acting layer is the new one because the screen that the other lists act for has been
    // removed.
    ActionList::Execute(test::ParseList(R"(<l><wait_for_sprite sprite="keep:k"/><t_log id="after"/></l>)"),
                        next, nullptr);
    EXPECT_EQ("1:after", Probes::Trace());
}

// --- wait_flipbook_mode and if_flipbook_mode ------------------------------------------------

TEST_F(FlipbookActions, WaitFlipbookModeHoldsItsListUntilTheModeHasABit)
{
    AddPages(4);
    // Three waits in a row: "play|loop" is met at once by the loop bit, "spin" names no mode and
    // so waits for nothing, and "first|last" holds the list until the play comes to rest on the
    // last page.
    Run(R"(<l><wait_flipbook_mode flipbook="f" mode="play|loop"/><t_log id="at-once"/>
              <wait_flipbook_mode flipbook="f" mode="spin"/><t_log id="no-mode"/>
              <play_flipbook flipbook="f"/><wait_flipbook_mode flipbook="f" mode="first|last"/>
              <t_log id="ended"/></l>)");
    EXPECT_EQ("0:at-once 0:no-mode", Probes::Trace());
    EXPECT_EQ(1u, actions::SpriteWait::s_waitDataPool.Live());
    // Three frames bring the last page, but the mode becomes "last" in the fourth, so the list is
    // still held here.
    Frames(3);
    EXPECT_EQ("0:at-once 0:no-mode", Probes::Trace());
    Frame();
    EXPECT_EQ("0:at-once 0:no-mode 3:ended", Probes::Trace());
}

struct IfRow
{
    char const* mode;
    char const* flipbook;
    char const* trace;
};

class IfFlipbookModeBranches : public FlipbookActions, public ::testing::WithParamInterface<IfRow>
{
};

// Any shared bit takes the true branch, while "loop_pingpong" is a mode of its own and does not
// match "pingpong". The true branch waits one pass, which shows that the outer list holds until
// the branch is done. A missing flipbook runs neither branch, unlike an empty or unknown mode,
// which runs the false one.
TEST_P(IfFlipbookModeBranches, TestTheModeBits)
{
    AddPages(4, "pingpong");
    IfRow const& row = GetParam();
    Run(std::string("<l><if_flipbook_mode flipbook=\"") + row.flipbook + "\" mode=\"" + row.mode +
        "\"><true><t_wait id=\"yes\" n=\"1\"/></true><false><t_log id=\"no\"/></false>"
        "</if_flipbook_mode><t_log id=\"after\"/></l>");
    Pass();
    EXPECT_EQ(row.trace, Probes::Trace()) << row.mode << " " << row.flipbook;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, IfFlipbookModeBranches, ::testing::Values(
    IfRow{"pingpong", "f", "0:yes. 0:after"},
    IfRow{"play|pingpong", "f", "0:yes. 0:after"},
    IfRow{"loop_pingpong", "f", "0:no 0:after"},
    IfRow{"", "f", "0:no 0:after"},
    IfRow{"wobble", "f", "0:no 0:after"},
    IfRow{"pingpong", "nobody", "0:after"},
    IfRow{"pingpong", "s", "0:after"} // a sprite that is no flipbook
));
// clang-format on

// --- Modes, pages and page sets set by scripts ----------------------------------------------

struct PageRow
{
    unsigned pages;
    unsigned start;
    char const* page;
    unsigned expectedPage;
    unsigned expectedMode;
};

class SetFlipbookPages : public FlipbookActions, public ::testing::WithParamInterface<PageRow>
{
};

// A relative step to before the first page is ignored, mode included: "-2" from page 1 leaves the
// flipbook looping on 1, where play_to_page would clamp to 0. Steps past the end do clamp, so
// "+2147483647" in ten pages shows page 9.
TEST_P(SetFlipbookPages, ShowThePageAndStop)
{
    PageRow const& row = GetParam();
    Flipbook* const f = AddPages(row.pages);
    StepTo(f, row.start);
    Run(std::string("<l><set_flipbook_page flipbook=\"f\" page=\"") + row.page + "\"/></l>");
    EXPECT_EQ(row.expectedPage, f->GetPage()) << row.page;
    EXPECT_EQ(row.expectedMode, f->GetMode()) << row.page;
    // Setting a page is immediate and takes no turn in the queue.
    EXPECT_EQ(0u, f->GetLastTicket());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SetFlipbookPages, ::testing::Values(
    PageRow{4, 1, "-2", 1, Flipbook::kLoop},
    PageRow{4, 1, "-1", 0, kShown},
    PageRow{10, 0, "99", 9, kShown},
    PageRow{10, 3, "+2", 5, kShown},
    PageRow{10, 3, "+2147483647", 9, kShown},
    PageRow{10, 3, "2", 2, kShown},
    PageRow{10, 3, "x", 0, kShown}
));
// clang-format on

TEST_F(FlipbookActions, SetFlipbookModeTakesOneWord)
{
    Flipbook* const f = AddPages(4);
    StepTo(f, 2);
    // Page 2 tells the two outcomes apart, since starting the loop afresh would go back to page 0.
    Run(R"(<l><set_flipbook_mode flipbook="f" mode="loop"/></l>)");
    EXPECT_EQ(2u, f->GetPage()); // the mode it has: nothing changes
    // Entering reverse jumps to the last page, 3 of the four.
    Run(R"(<l><set_flipbook_mode flipbook="f" mode="reverse"/></l>)");
    EXPECT_EQ(unsigned(Flipbook::kReverse), f->GetMode());
    EXPECT_EQ(3u, f->GetPage());
    // The bar is not split here as it is in waits and tests. The whole text is no known word, so
    // the mode becomes 0 and the page stays.
    Run(R"(<l><set_flipbook_mode flipbook="f" mode="reverse|loop"/></l>)");
    EXPECT_EQ(0u, f->GetMode());
    EXPECT_EQ(3u, f->GetPage());
}

// Leaving out the path means the folder "objects", and leaving out the mode keeps the current one.
TEST_F(FlipbookActions, SetFlipbookGivesASetAndANamedMode)
{
    Flipbook* const f = AddPages(4);
    Run(R"(<l><set_flipbook flipbook="f" object="p8"/></l>)");
    EXPECT_EQ("objects", f->GetPages()->GetFolder());
    EXPECT_EQ(8u, f->GetNumPages());
    EXPECT_EQ(unsigned(Flipbook::kLoop), f->GetMode());
    Run(R"(<l><set_flipbook flipbook="f" path="other" object="p6" mode="last"/></l>)");
    EXPECT_EQ(6u, f->GetNumPages());
    EXPECT_EQ(unsigned(Flipbook::kLast), f->GetMode());
    EXPECT_EQ(5u, f->GetPage());
    // An unknown mode is ignored here and "last" stays, whereas set_flipbook_mode turns an unknown
    // word into mode 0.
    Run(R"(<l><set_flipbook flipbook="f" object="p4" mode="fast"/></l>)");
    EXPECT_EQ(unsigned(Flipbook::kLast), f->GetMode());
    // Without an object the set of "objects/" is loaded, which has no pages.
    QuorlPoint<float> const centre = f->GetCenter();
    // Swapping to a set without pages must not move the sprite, so its centre was noted just
    // before.
    Run(R"(<l><set_flipbook flipbook="f"/></l>)");
    ASSERT_TRUE(f->GetPages());
    EXPECT_EQ("", f->GetPages()->GetName());
    EXPECT_EQ(0u, f->GetNumPages());
    EXPECT_EQ(centre, f->GetCenter());
}

TEST_F(FlipbookActions, NamesResolveAgainstTheRun)
{
    Flipbook* const f = AddPages(4, "loop", "s_book");
    // With "s" as the acting sprite the first name becomes "s_book". The object becomes "pscreen",
    // which has no files, yet the set is installed under that name with no pages.
    Run(R"x(<l><set_flipbook flipbook="(sprite)_book" object="p(layer)"/></l>)x", screen, sprite);
    EXPECT_EQ("pscreen", f->GetPages()->GetName());
    EXPECT_EQ(0u, f->GetNumPages());
    Run(R"x(<l><set_flipbook flipbook="(sprite)_book" path="(layer)" object="(sprite)"/></l>)x",
        screen, sprite);
    EXPECT_EQ("screen", f->GetPages()->GetFolder());
    EXPECT_EQ("s", f->GetPages()->GetName());
    Run(R"(<l><set_flipbook flipbook="s_book" object="p4"/></l>)");
    EXPECT_EQ(4u, f->GetNumPages());
}

// --- attach_flipbook ------------------------------------------------------------------------

TEST_F(FlipbookActions, AttachFlipbookWithoutASetLoopsAndIsReachedThroughItsHost)
{
    // The host is given a clock of its own so that the test can tell that the attached flipbook
    // runs on its host's clock.
    Clock* const clock = Clock::Get("host");
    auto* const host = new TestSprite(clock);
    host->SetName("host");
    screen->AddSprite(host);
    Run(R"(<l><attach_flipbook attach_to="host" name="(layer)_glow"/></l>)");
    // The tilde leads from a host to an object attached to it. The token in the name was resolved
    // to "screen" when the action ran.
    Sprite* const attached = TargetSprite("host~screen_glow").GetTarget(screen, nullptr, nullptr);
    ASSERT_NE(nullptr, attached);
    ASSERT_EQ(Flipbook::s_classID, attached->GetType());
    auto* const glow = static_cast<Flipbook*>(attached);
    EXPECT_EQ(unsigned(Flipbook::kLoop), glow->GetMode());
    EXPECT_FALSE(glow->GetPages());
    EXPECT_EQ(clock, glow->GetClock());
    EXPECT_EQ(Sprite::kClickNone, glow->GetClickMode());

    // Every page and play action on it changes nothing and completes at once.
    Run(R"(<l><play_flipbook flipbook="host~screen_glow" wait="1"/>
              <play_to_page flipbook="host~screen_glow" page="3" wait="1"/>
              <play_flipbook flipbook="host~screen_glow" reverse="1"/>
              <set_flipbook_page flipbook="host~screen_glow" page="2"/>
              <wait_for_sprite sprite="host~screen_glow"/><t_log id="after"/></l>)");
    EXPECT_EQ("0:after", Probes::Trace());
    EXPECT_EQ(unsigned(Flipbook::kLoop), glow->GetMode());
    EXPECT_EQ(0u, glow->GetPage());
    // The three plays each took a ticket and served it at once, so the next turn is 4. Setting the
    // page and waiting took none.
    EXPECT_EQ(3u, glow->GetLastTicket());
    EXPECT_EQ(4u, glow->GetServingTicket());
}

TEST_F(FlipbookActions, AttachFlipbookWithASetAndAMode)
{
    Run(R"(<l><attach_flipbook attach_to="s" object="p4" mode="pingpong" name="a"/>
              <attach_flipbook attach_to="s" path="other" object="p6" name="b"/>
              <attach_flipbook attach_to="s" object="p4" mode="" name="c"/>
              <attach_flipbook attach_to="nobody" object="p4" name="d"/></l>)");
    // Three of the four are attached to the sprite; the host "nobody" is not found and its
    // flipbook goes nowhere.
    ASSERT_EQ(3u, sprite->GetAttachedObjects().size());
    // The class id makes the lookup accept flipbooks alone, which is what the unchecked cast
    // relies on.
    auto const attached = [&](char const* name) {
        return static_cast<Flipbook*>(
            TargetSprite(std::string("s~") + name, Flipbook::s_classID).GetTypedTarget(screen, nullptr, nullptr));
    };
    ASSERT_TRUE(attached("a") && attached("b") && attached("c"));
    EXPECT_EQ(4u, attached("a")->GetNumPages());
    EXPECT_EQ(unsigned(Flipbook::kPingPong), attached("a")->GetMode());
    EXPECT_EQ(6u, attached("b")->GetNumPages());
    EXPECT_EQ(unsigned(Flipbook::kLoop), attached("b")->GetMode());
    EXPECT_EQ(0u, attached("c")->GetMode()); // a mode written but empty is none
    // The host ticks them.
    Frame();
    EXPECT_EQ(1u, attached("b")->GetPage());
}

// --- Flipbooks without pages, unresolved and mistyped names ---------------------------------

TEST_F(FlipbookActions, PlaysOnAFlipbookWithoutPagesCompleteAndServeTheirTurns)
{
    Flipbook* const f = AddPages(4);
    StepTo(f, 2);
    // A play naming a set that cannot be read installs it, then has nothing to play.
    Run(R"(<l><play_flipbook flipbook="f" object="missing"><t_log id="c1"/></play_flipbook>
              <play_to_page flipbook="f" page="2" wait="1"><t_log id="c2"/></play_to_page>
              <set_flipbook_page flipbook="f" page="+1"/><t_log id="after"/>
              <play_flipbook flipbook="f" object="p4" wait="1"/><t_log id="played"/></l>)");
    // With no pages even the play with wait="1" completes in the visit that starts it, so the list
    // gets as far as the last play inside Run. That one loads four pages and takes the usual four
    // frames.
    EXPECT_EQ("0:c1 0:c2 0:after", Probes::Trace());
    EXPECT_EQ(4u, f->GetNumPages()); // the last play gave it pages again
    Frames(4);
    EXPECT_EQ("0:c1 0:c2 0:after 3:played", Probes::Trace());
}

TEST_F(FlipbookActions, NamesThatFindNoFlipbookDoNothingAndTakeNoTicket)
{
    Flipbook* const f = AddPages(4);
    StepTo(f, 1);
    // The names fail in three ways: no such sprite, a sprite that is no flipbook, and an existing
    // name looked for in a layer that is not there. Neither the starting nor the complete branch
    // of the play runs, and each list goes straight on.
    for (char const* name : {"nobody", "s", "other:f"})
    {
        Run(std::string("<l><play_flipbook flipbook=\"") + name +
            "\"><starting><t_log id=\"s\"/></starting><complete><t_log id=\"c\"/></complete>"
            "</play_flipbook><play_to_page flipbook=\"" + name + "\" page=\"3\"/>"
            "<set_flipbook flipbook=\"" + name + "\" object=\"p8\" mode=\"play\"/>"
            "<set_flipbook_mode flipbook=\"" + name + "\" mode=\"last\"/>"
            "<set_flipbook_page flipbook=\"" + name + "\" page=\"2\"/>"
            "<wait_flipbook_mode flipbook=\"" + name + "\" mode=\"first\"/>"
            "<attach_flipbook attach_to=\"" + std::string(name) + "~x\" name=\"y\"/>"
            "<t_log id=\"after\"/></l>");
    }
    EXPECT_EQ("0:after 0:after 0:after", Probes::Trace());
    EXPECT_EQ(0u, sprite->GetLastTicket());
    EXPECT_EQ(0u, f->GetLastTicket());
    EXPECT_EQ(1u, f->GetPage());
    EXPECT_EQ(4u, f->GetNumPages());
    EXPECT_EQ(unsigned(Flipbook::kLoop), f->GetMode());
    EXPECT_TRUE(sprite->GetAttachedObjects().empty());
}

// The marker shows a copy, so the page and the ticket change on that copy while the original
// flipbook and the marker stay untouched. From page 5 to 7 takes two frames, hence the arrival at
// 1.
TEST_F(FlipbookActions, ANameOfAMarkerActsOnTheFlipbookItShows)
{
    Flipbook* const f = AddPages(8);
    Marker* const jar = AddJar(f);
    auto* const copy = static_cast<Flipbook*>(jar->GetShownSprite());
    Run(R"(<l><set_flipbook_page flipbook="jar" page="5"/>
              <play_to_page flipbook="jar" page="7" wait="1"/><t_log id="arrived"/></l>)");
    EXPECT_EQ(5u, copy->GetPage());
    EXPECT_EQ(0u, f->GetPage());
    EXPECT_EQ(1u, copy->GetLastTicket());
    EXPECT_EQ(0u, jar->GetLastTicket());
    Frames(2); // the marker ticks its copy
    EXPECT_EQ("1:arrived", Probes::Trace());
    EXPECT_EQ(7u, copy->GetPage());

    // A marker showing a sprite that is no flipbook is no flipbook name.
    jar->SetSprite(sprite);
    // The marker has replaced its copy, so the earlier pointer must not be used from here on. With
    // a plain sprite on show all three actions pass over the name, even the wait.
    Run(R"(<l><set_flipbook_page flipbook="jar" page="1"/><play_flipbook flipbook="jar"/>
              <wait_flipbook_mode flipbook="jar" mode="first"/><t_log id="nothing"/></l>)");
    EXPECT_EQ("1:arrived 2:nothing", Probes::Trace());
    EXPECT_EQ(0u, jar->GetShownSprite()->GetLastTicket());
}

// --- Targets that die while an action watches them ------------------------------------------

// A flipbook "t" in a layer "other" on top of the screen, which can be removed alone.
class FlipbookLiveness : public FlipbookActions
{
protected:
    void SetUp() override
    {
        FlipbookActions::SetUp();
        other = PushLayer(new TestLayer("other"));
        // In the mode "first" the flipbook rests on its page, so a wait for "last" cannot end by
        // itself.
        target = AddFlipbook(other, "t", "path=\"objects\" object=\"p8\" mode=\"first\"");
    }
    // Works because SetUp pushed this layer last, which makes it the top one. Both pointers below
    // are dangling after the call.
    static void RemoveOther() { Layer::RemoveTopLayer(Layer::s_layers); }

    TestLayer* other = nullptr;
    Flipbook* target = nullptr;
};

TEST_F(FlipbookLiveness, WaitsAndPlaysOnAFlipbookRemovedWithItsLayerEnd)
{
    // Each action gets a list of its own, so all four watch the same flipbook at once, and none
    // can end by itself within the single frame that follows.
    for (char const* action :
         {R"(<play_flipbook flipbook="other:t" wait="1"><t_log id="never"/></play_flipbook>)",
          R"(<play_to_page flipbook="other:t" page="7" wait="1"><t_log id="never"/></play_to_page>)",
          R"(<wait_flipbook_mode flipbook="other:t" mode="last"/>)",
          R"(<wait_for_sprite sprite="other:t"/>)"})
    {
        Run(std::string("<l>") + action + "<t_log id=\"went-on\"/></l>");
    }
    // The first play holds the turn; the second waits for it, and the first wait for them.
    EXPECT_EQ(2u, target->GetLastTicket());
    Frame();
    EXPECT_EQ("", Probes::Trace());
    EXPECT_EQ(2u, actions::SpriteWait::s_waitDataPool.Live());
    RemoveOther();
    // Every list goes on in this pass, but the completion children, logged as "never", are left
    // out: losing the target ends a play without completing it. The last four checks show that all
    // records were given back.
    Pass();
    EXPECT_EQ("1:went-on 1:went-on 1:went-on 1:went-on", Probes::Trace());
    EXPECT_EQ(0u, actions::SpriteWait::s_waitDataPool.Live());
    EXPECT_EQ(0u, actions::PlayFlipbook::s_playDataPool.Live());
    EXPECT_EQ(0u, actions::PlayToPage::s_playDataPool.Live());
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords());
}

// Detaching ends the watchers just as removing a layer does. Two frames are too few for eight
// pages, so both lists are still held when the flipbook goes. The play itself holds no list, and
// its record must go as well.
TEST_F(FlipbookLiveness, WaitsAndPlaysOnADetachedFlipbookEnd)
{
    Run(R"(<l><attach_flipbook attach_to="s" object="p8" mode="first" name="spark"/></l>)");
    Run(R"(<l><play_flipbook flipbook="s~spark"/><wait_for_sprite sprite="s~spark"/>
              <t_log id="a"/></l>)");
    Run(R"(<l><wait_flipbook_mode flipbook="s~spark" mode="last"/><t_log id="b"/></l>)");
    Frames(2);
    EXPECT_EQ("", Probes::Trace());
    EXPECT_TRUE(sprite->DetachObject("spark"));
    Pass();
    EXPECT_EQ("2:a 2:b", Probes::Trace());
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords());
}

// The name "jar" still finds a marker after the change, but the wait is tied to the copy it found
// at the start and ends with it. It does not move on to the newly shown sprite.
TEST_F(FlipbookLiveness, AWaitOnAMarkersCopyEndsWhenTheMarkerShowsAnotherSprite)
{
    Marker* const jar = AddJar(target);
    Run(R"(<l><wait_flipbook_mode flipbook="jar" mode="last"/><t_log id="a"/></l>)");
    Pass();
    EXPECT_EQ("", Probes::Trace());
    jar->SetSprite(sprite);
    Pass();
    EXPECT_EQ("1:a", Probes::Trace());
}

// Both kinds of wait, one for a mode and one for a turn, draw their records from the same pool.
// Terminating gives them back at once, without another pass to visit the lists.
TEST_F(FlipbookLiveness, TerminationGivesTheWaitRecordsBack)
{
    Run(R"(<l><wait_flipbook_mode flipbook="other:t" mode="last"/></l>)");
    Run(R"(<l><play_flipbook flipbook="other:t"/><wait_for_sprite sprite="other:t"/></l>)");
    EXPECT_EQ(2u, actions::SpriteWait::s_waitDataPool.Live());
    ActionList::TerminateAll();
    EXPECT_EQ(0u, actions::SpriteWait::s_waitDataPool.Live());
    EXPECT_EQ(0u, actions::PlayFlipbook::s_playDataPool.Live());
}

} // namespace
