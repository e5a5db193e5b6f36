// A hidden-object block whose found list and all-found actions check the solve state again:
// the nested checks answer from the screen's guard, the all-found actions run once, and the
// block passes once, whatever later checks come.
#include "game/profileSections/ItemList.h"

#include "../SolveTestSupport.h"
#include "game/Registration.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorl;
using Section = quorl::profileSections::ItemList;

namespace
{

std::string const kSprites =
    "<sprites><t_sprite name=\"a\"/><t_sprite name=\"b\"/><t_sprite name=\"c\"/></sprites>";

// The found list and the all-found actions both run check_solve_state, as a hidden-object
// screen's data does; "c" is not listed.
std::string const kLogic =
    "<action_set name=\"pick\"><click gesture=\"click\" cursor_mode=\"any\"><find_item/>"
    "</click></action_set>"
    "<action_list name=\"found\"><note id=\"found\"/><check_solve_state/></action_list>"
    "<solve_state><solve_block name=\"hidden\" item_count=\"all\">"
    "<item_list action_set=\"pick\" found=\"found\"><i sprite=\"a\"/><i sprite=\"b\"/>"
    "</item_list>"
    "<all_found_actions><note id=\"all\"/><check_solve_state/><note id=\"all-after\"/>"
    "</all_found_actions>"
    "<solve_actions><note id=\"solved\"/><check_solve_state/></solve_actions>"
    "</solve_block></solve_state>";

class ItemListAllFound : public test::SolveFixture
{
protected:
    void SetUp() override
    {
        RegisterAll();
        SolveFixture::SetUp();
    }
};

TEST_F(ItemListAllFound, AllFoundActionsThatCheckTheSolveStateRunOnce)
{
    WriteLayer("S", kSprites, "<screen>" + kLogic + "</screen>");
    Screen::AddScreen("S");
    auto* const screen = static_cast<Screen*>(Layer::GetTopLayer());
    ASSERT_NE(nullptr, screen);
    // The first check activates the block: the listed items get the click set.
    EXPECT_FALSE(screen->CheckSolveState());
    Sprite* const a = screen->GetSprite("a");
    Sprite* const b = screen->GetSprite("b");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->GetActionSet());
    EXPECT_TRUE(b->GetActionSet());
    EXPECT_FALSE(screen->GetSprite("c")->GetActionSet());
    test::ScreenJournal::notes.clear(); // the profile hooks' notes of the block

    ASSERT_NE(nullptr, Section::GetActive());
    Section::GetActive()->Find(a);
    EXPECT_EQ("found@S+sprite", test::ScreenJournal::Text());
    test::ScreenJournal::notes.clear();

    // The last find: its found list checks, the check runs the all-found actions, which
    // check again inside it; the block's solve actions check once more.
    Section::GetActive()->Find(b);
    EXPECT_EQ("found@S+sprite all@S all-after@S solved@S", test::ScreenJournal::Text());
    EXPECT_FALSE(b->GetActionSet());
    ASSERT_NE(nullptr, Section::GetActive());
    EXPECT_TRUE(Section::GetActive()->AllFound(false));

    test::ScreenJournal::notes.clear();
    EXPECT_TRUE(screen->CheckSolveState());
    EXPECT_TRUE(screen->CheckSolveState());
    EXPECT_EQ("", test::ScreenJournal::Text()) << "nothing runs twice";
}

} // namespace
