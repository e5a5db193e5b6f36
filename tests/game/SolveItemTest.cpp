// Solve items: the tag registry and its numbers, and the simple items evaluated against a
// screen, its sprites, other layers and the active profile's flags.
#include "game/SolveItem.h"

#include "SolveTestSupport.h"
#include "game/solveItems/FlagItems.h"
#include "game/solveItems/FlipbookMode.h"
#include "game/solveItems/LightPuzzle.h"
#include "game/solveItems/RotateBlockPuzzle.h"
#include "game/solveItems/SolveItemRegistration.h"
#include "game/solveItems/VisibilityItems.h"
#include "scene/sprites/Flipbook.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace quorl;

namespace
{

class SolveItems : public test::SolveFixture
{
};

// The parsed document is a local that ends with this call, so an item has to take what it needs
// from its element while it is being made. The result is null when the tag makes nothing;
// otherwise the caller owns it, hence the unique_ptr around the results below.
SolveItem* Make(std::string const& xml, Screen* screen)
{
    XmlDocument const element(test::ParseXml(xml));
    return SolveItem::CreateSolveItem(element.Get(), screen);
}

// --- Registration ---------------------------------------------------------------------------

TEST_F(SolveItems, TheEightTagsTakeTheirNumbers)
{
    char const* const tags[] = {"flag_cleared", "flag_set",     "flipbook_mode",       "hidden",
                                "item_list",    "light_puzzle", "rotate_block_puzzle", "shown"};
    // The tags above stand in alphabetical order and the numbers follow that order without a gap:
    // flag_cleared is 201 and shown, seven places on, is 208. A tag inserted in between would
    // shift every number after it.
    unsigned number = 201;
    for (char const* tag : tags)
    {
        EXPECT_EQ(number, GetSolveItemClassId(tag)) << tag;
        EXPECT_EQ(1u, GetSolveItemFactoryMap().count(tag)) << tag;
        ++number;
    }
    // A tag outside the eight answers 0, which cannot be confused with a real number because those
    // begin at 201.
    EXPECT_EQ(0u, GetSolveItemClassId("t_item"));
    EXPECT_EQ(201u, solveItems::FlagCleared::s_classID);
    EXPECT_EQ(202u, solveItems::FlagSet::s_classID);
    EXPECT_EQ(203u, solveItems::FlipbookMode::s_classID);
    EXPECT_EQ(204u, solveItems::Hidden::s_classID);
    EXPECT_EQ(206u, solveItems::LightPuzzle::s_classID);
    EXPECT_EQ(207u, solveItems::RotateBlockPuzzle::s_classID);
    EXPECT_EQ(&solveItems::LightPuzzle::MakeLightPuzzle, GetSolveItemFactoryMap()["light_puzzle"]);
    EXPECT_EQ(&solveItems::RotateBlockPuzzle::MakeRotateBlockPuzzle,
              GetSolveItemFactoryMap()["rotate_block_puzzle"]);
    EXPECT_EQ(208u, solveItems::Shown::s_classID);
}

TEST_F(SolveItems, WhatEachTagMakes)
{
    Screen* const screen = AddScreen("S", "");
    struct Case
    {
        // solve_block is refused although it is a legal element of a solve state: it is structure,
        // not an item. Elements with no attributes or children, such as a bare light_puzzle, still
        // make an item.
        char const* xml;
        bool makes;
    } const cases[] = {
        {"<flag_cleared flag=\"f\"/>", true},
        {"<flag_set flag=\"f\"/>", true},
        {"<flipbook_mode flipbook=\"fb\" mode=\"loop\"/>", true},
        {"<hidden layer=\"S\"/>", true},
        {"<item_list action_set=\"a\" found=\"f\"><i sprite=\"s\"/></item_list>", true},
        {"<light_puzzle/>", true},
        {"<rotate_block_puzzle/>", true},
        {"<shown layer=\"S\"/>", true},
        {"<solve_block/>", false},
        {"<unknown/>", false},
    };
    for (Case const& c : cases)
    {
        std::unique_ptr<SolveItem> const item(Make(c.xml, screen));
        EXPECT_EQ(c.makes, item != nullptr) << c.xml;
    }
    // A null element is answered with null instead of being read for its tag.
    EXPECT_EQ(nullptr, SolveItem::CreateSolveItem(nullptr, screen));
}

TEST_F(SolveItems, RegisteringATagAgainReplacesItsFactoryAndTakesTheNextNumber)
{
    Screen* const screen = AddScreen("S", "");
    // Read before registering, because registering moves the counter. The number handed out is one
    // past the counter's present value.
    unsigned const next = SolveItem::s_nextClassID + 1;
    EXPECT_EQ(next, SolveItem::RegisterSolveItemClass("t_again", &test::RecordingItem::Make));
    std::unique_ptr<SolveItem> const made(Make("<t_again id=\"a\"/>", screen));
    EXPECT_NE(nullptr, made);
    // A null factory is accepted and still uses up a number. The tag then makes nothing, so the
    // journal below holds "make:a" and no "make:b".
    EXPECT_EQ(next + 1, SolveItem::RegisterSolveItemClass("t_again", nullptr));
    EXPECT_EQ(nullptr, Make("<t_again id=\"b\"/>", screen));
    EXPECT_EQ("make:a", test::ScreenJournal::Text());
}

// --- The simple items --------------------------------------------------------------------------

// The world every case is evaluated in: screen S at the bottom (sprites "up_s" visible,
// "down_s" hidden, flipbook "fb" looping), layer "other" visible above it (sprites "o_up",
// "o_down"), layer "gone" hidden; flags "up" and "S" raised.
struct ItemCase
{
    char const* xml;
    // The answer and the counts are separate: an item whose target cannot be found answers true
    // but adds 0 to both counters, so it neither holds up a solution nor shows in the totals.
    bool result;
    unsigned counted;
    unsigned solved;
};

// Each row gives the answer and what is added to the counters. A flag item counts 1 even when no
// flag is written, while a layer, sprite or flipbook item counts its target only if the name
// resolves. "(layer)" stands for the screen's own name, so it asks for flag "S". A flipbook mode
// has to match one whole mode name: "loop|play" does not match a looping flipbook.
ItemCase const kItemCases[] = {
    // Flags.
    {"<flag_set flag=\"up\"/>", true, 1, 1},
    {"<flag_set flag=\"down\"/>", false, 1, 0},
    {"<flag_cleared flag=\"up\"/>", false, 1, 0},
    {"<flag_cleared flag=\"down\"/>", true, 1, 1},
    {"<flag_set flag=\"(layer)\"/>", true, 1, 1},
    {"<flag_cleared flag=\"(layer)\"/>", false, 1, 0},
    {"<flag_set flag=\"(parent)\"/>", false, 1, 0}, // the bottom layer's parent is ""
    {"<flag_cleared flag=\"(parent)\"/>", true, 1, 1},
    {"<flag_set/>", false, 1, 0},
    {"<flag_cleared/>", true, 1, 1},
    // Layers.
    {"<hidden layer=\"gone\"/>", true, 1, 1},
    {"<hidden layer=\"other\"/>", false, 1, 0},
    {"<hidden layer=\"nowhere\"/>", true, 0, 0},
    {"<shown layer=\"other\"/>", true, 1, 1},
    {"<shown layer=\"gone\"/>", false, 1, 0},
    {"<shown layer=\"(layer)\"/>", true, 1, 1},
    {"<shown layer=\"nowhere\"/>", true, 0, 0},
    // Sprites, in the screen and through a layer part.
    {"<hidden sprite=\"down_s\"/>", true, 1, 1},
    {"<hidden sprite=\"up_s\"/>", false, 1, 0},
    {"<hidden sprite=\"nowhere\"/>", true, 0, 0},
    {"<shown sprite=\"up_s\"/>", true, 1, 1},
    {"<shown sprite=\"down_s\"/>", false, 1, 0},
    {"<shown sprite=\"other:o_up\"/>", true, 1, 1},
    {"<hidden sprite=\"other:o_up\"/>", false, 1, 0},
    {"<hidden sprite=\"other:o_down\"/>", true, 1, 1},
    {"<shown sprite=\"o_up\"/>", true, 0, 0}, // not in the screen
    // The layer is tried first when both are written, and decides even when unresolved.
    {"<hidden layer=\"other\" sprite=\"down_s\"/>", false, 1, 0},
    {"<hidden layer=\"nowhere\" sprite=\"up_s\"/>", true, 0, 0},
    {"<shown layer=\"\" sprite=\"up_s\"/>", true, 1, 1},
    // Sprite sets: an unknown one; nothing written at all.
    {"<hidden sprite_set=\"set\"/>", true, 0, 0},
    {"<shown sprite_set=\"S:set\"/>", true, 0, 0},
    {"<shown/>", true, 0, 0},
    // Flipbook modes.
    {"<flipbook_mode flipbook=\"fb\" mode=\"loop\"/>", true, 1, 1},
    {"<flipbook_mode flipbook=\"fb\" mode=\"play\"/>", false, 1, 0},
    {"<flipbook_mode flipbook=\"fb\" mode=\"loop|play\"/>", false, 1, 0},
    {"<flipbook_mode flipbook=\"fb\"/>", false, 1, 0},
    {"<flipbook_mode flipbook=\"up_s\" mode=\"loop\"/>", true, 0, 0}, // not a flipbook
    {"<flipbook_mode flipbook=\"nowhere\" mode=\"loop\"/>", true, 0, 0},
    {"<flipbook_mode mode=\"loop\"/>", true, 0, 0},
};

// GoogleTest finds this overload by argument lookup and prints the element for a failing row
// instead of the raw bytes of the struct.
void PrintTo(ItemCase const& c, std::ostream* os)
{
    *os << c.xml;
}

// The fixture already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class SimpleItems : public SolveItems, public ::testing::WithParamInterface<ItemCase>
{
};

TEST_P(SimpleItems, AnswerAndCount)
{
    ItemCase const& c = GetParam();
    // Added before the other layers so that it is the bottom of the stack, which the "(parent)"
    // rows need: with a layer beneath it, the token would give that layer's name.
    Screen* const screen = AddScreen("S", "");
    for (char const* name : {"up_s", "down_s"})
    {
        auto* const sprite = new test::TestSprite;
        sprite->SetName(name);
        // The first letter carries the visibility: "up_s" is shown, "down_s" hidden.
        sprite->SetVisible(name[0] == 'u');
        screen->AddSprite(sprite);
    }
    auto* const flipbook = new sprites::Flipbook(nullptr);
    flipbook->SetName("fb");
    flipbook->SetMode(sprites::Flipbook::kLoop);
    screen->AddSprite(flipbook);
    Layer* const other = test::PushScreen("other", "<l/>");
    for (char const* name : {"o_up", "o_down"})
    {
        auto* const sprite = new test::TestSprite;
        sprite->SetName(name);
        // Here the letter that decides stands after the "o_" prefix, at index 2.
        sprite->SetVisible(name[2] == 'u');
        other->AddSprite(sprite);
    }
    test::PushScreen("gone", "<l/>")->SetVisible(false);
    Raise("up");
    // The flag has the screen's name, so the rows that write "(layer)" find it raised.
    Raise("S");

    std::unique_ptr<SolveItem> const item(Make(c.xml, screen));
    ASSERT_NE(nullptr, item);
    // The counters are added to, never reset.
    unsigned counted = 10;
    // The two starting values differ, so counters that were reset or swapped would both show up
    // below.
    unsigned solved = 20;
    EXPECT_EQ(c.result, item->IsSolved(screen, counted, solved));
    EXPECT_EQ(10 + c.counted, counted);
    EXPECT_EQ(20 + c.solved, solved);
}

// The rows are named by index because an element's text holds characters that a GoogleTest name
// may not contain.
INSTANTIATE_TEST_SUITE_P(Table, SimpleItems, ::testing::ValuesIn(kItemCases),
                         [](::testing::TestParamInfo<ItemCase> const& info)
                         { return std::to_string(info.index); });

TEST_F(SolveItems, ASetCountsEveryLiveMemberAndHoldsOnlyWhenAllAre)
{
    // Pushed before the screen, so it is the first entry of the stack; the end of this test relies
    // on that when it takes the layer out.
    Layer* const other = test::PushScreen("other", "<l/>");
    Screen* const screen = AddScreen("S", "");
    for (char const* name : {"up", "down", "far"})
    {
        auto* const sprite = new test::TestSprite;
        sprite->SetName(name);
        // "up" and "far" are visible, "down" is hidden. "far" goes to the other layer, the other
        // two to the screen.
        sprite->SetVisible(name[0] != 'd');
        (name[0] == 'f' ? other : static_cast<Layer*>(screen))->AddSprite(sprite);
    }
    // "both" names "up" twice on purpose, to show that a repeated member is counted again. "ups"
    // reaches into the other layer with "other:far".
    XmlDocument const sets(test::ParseXml(
        "<l><sprite_set name=\"both\"><sprite name=\"up\"/><sprite name=\"down\"/>"
        "<sprite name=\"up\"/></sprite_set><sprite_set name=\"ups\"><sprite name=\"up\"/>"
        "<sprite name=\"other:far\"/></sprite_set></l>"));
    // The sets are handed to the screen one element at a time, in place of a logic file that would
    // hold them.
    for (XmlNode const* set = sets.Get()->begin(); set; set = set->GetNextSibling())
        screen->ProcessNode(set, "S");
    struct Row
    {
        char const* xml;
        bool result;
        unsigned counted, solved;
    };
    // "both" has the members up, down, up: three counted, of which one is hidden and two are
    // shown, so neither question holds. In "ups" both are visible: shown gives 2 of 2, hidden 0 of
    // 2.
    for (Row const& row : {Row{"<hidden sprite_set=\"both\"/>", false, 3, 1},
                           Row{"<shown sprite_set=\"both\"/>", false, 3, 2},
                           Row{"<shown sprite_set=\"ups\"/>", true, 2, 2},
                           Row{"<hidden sprite_set=\"S:ups\"/>", false, 2, 0}})
    {
        std::unique_ptr<SolveItem> const item(Make(row.xml, screen));
        unsigned counted = 0;
        unsigned solved = 0;
        EXPECT_EQ(row.result, item->IsSolved(screen, counted, solved)) << row.xml;
        EXPECT_EQ(row.counted, counted) << row.xml;
        EXPECT_EQ(row.solved, solved) << row.xml;
    }
    // A member that dies is no longer counted.
    Layer::s_layers.erase(Layer::s_layers.begin());
    // The layer was taken off the stack first, so nothing that walks the stack can meet it once it
    // is destroyed. Its sprite "far" goes with it and leaves "up" as the one live member of "ups".
    Layer::DestroyLayer(other);
    std::unique_ptr<SolveItem> const item(Make("<shown sprite_set=\"ups\"/>", screen));
    unsigned counted = 0;
    unsigned solved = 0;
    EXPECT_TRUE(item->IsSolved(screen, counted, solved));
    // One instead of two: the dead member is passed over, and it does not turn the answer to false
    // either.
    EXPECT_EQ(1u, counted);
}

TEST_F(SolveItems, NamesAreResolvedAtEveryEvaluation)
{
    Screen* const screen = AddScreen("S", "");
    // Both items are made before the flag is raised and before the layer exists, so a name looked
    // up at creation would give the wrong answers further down.
    std::unique_ptr<SolveItem> const flag(Make("<flag_set flag=\"f\"/>", screen));
    std::unique_ptr<SolveItem> const layer(Make("<hidden layer=\"later\"/>", screen));
    unsigned counted = 0;
    unsigned solved = 0;
    EXPECT_FALSE(flag->IsSolved(screen, counted, solved));
    EXPECT_TRUE(layer->IsSolved(screen, counted, solved)); // not there yet: not counted
    EXPECT_EQ(1u, counted);
    Raise("f");
    test::PushScreen("later", "<l/>");
    EXPECT_TRUE(flag->IsSolved(screen, counted, solved));
    EXPECT_FALSE(layer->IsSolved(screen, counted, solved));
    // The counters run on through all four calls: the flag adds 1 in each round, the layer 0 in
    // the first and 1 in the second, which makes 3. The one solved is the raised flag.
    EXPECT_EQ(3u, counted);
    EXPECT_EQ(1u, solved);
    // Without a profile no flag is raised.
    Profile::Shutdown();
    EXPECT_FALSE(flag->IsSolved(screen, counted, solved));
    Profile::Init();
}

} // namespace
