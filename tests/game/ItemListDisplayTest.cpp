// The item-list display against the real section and real string sprites on the layer
// stack: the line states, overflow, the empty list, the nothing-left-in-view answer with its
// no-current actions, and the display's end with its screen.
#include "game/ItemListDisplay.h"
#include "core/Clock.h"
#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Font.h"
#include "game/Profile.h"
#include "game/ProfileTestSupport.h"
#include "game/profileSections/ItemList.h"
#include "scene/SceneTestSupport.h"
#include "scene/SpriteSet.h"
#include "scene/sprites/String.h"
#include "script/ActionList.h"
#include "script/ActionSet.h"
#include "support/CallbackAction.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace quorl;
using quorl::test::Callbacks;
using quorl::test::ParseXml;
using quorl::test::SetLayer;
using quorl::test::TestLayer;
using quorl::test::TestSprite;
using Section = quorl::profileSections::ItemList;

namespace
{

// One entry for Build. Items with the same display key share a line, so several of these can end
// up as one entry on the display.
struct Item
{
    std::string name; // "sprite" in the room or "lower:sprite"
    // Left empty, the line shows the sprite's name instead.
    std::string displayKey;
    // Gives the line its alternative colour, even when the item lies in a lower layer.
    bool alt = false;
};

// Two layers are on the stack, lower beneath and room on top, and the display belongs to room.
// Items in room count as in view, those in lower as listed but out of view. Usually MakeDisplay
// comes before Build, so that the display hears the block being activated.
class ItemListDisplayTest : public quorl::test::ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        quorl::test::RegisterCallbackAction();
        Profile::Init();
        m_lower = new TestLayer("lower");
        m_room = new TestLayer("room");
        // The order of adding is the stack order: room is at the back of the layer list, and tests
        // that destroy the back layer rely on that.
        Layer::AddLayer(m_lower);
        Layer::AddLayer(m_room);
    }
    void TearDown() override
    {
        // Callbacks go first because they capture locals of the test body by reference, and those
        // are gone by now; nothing run during the shutdowns below may reach them.
        Callbacks().clear();
        Layer::Shutdown();
        Profile::Shutdown();
        Clock::Shutdown();
        ProfileTest::TearDown();
    }

    TestSprite* Add(Layer* layer, std::string const& name)
    {
        auto* sprite = new TestSprite();
        sprite->SetName(name);
        layer->AddSprite(sprite);
        return sprite;
    }
    Sprite* Get(std::string const& name)
    {
        // For lower:b the colon is at 5 and the name starts at 6, giving b. Whatever stands before
        // the colon is not checked, so the name is then looked up in the lower layer. The layer
        // asked must still exist.
        std::size_t const colon = name.find(':');
        if (colon == std::string::npos)
            return m_room->GetSprite(name);
        return m_lower->GetSprite(name.substr(colon + 1));
    }

    // `lines` string sprites l0, l1, ... in the room and a display reading `children`.
    ItemListDisplay* MakeDisplay(unsigned lines, std::string const& attributes,
                                 std::string const& children)
    {
        // The string sprites are added to the room before the display is built, because its
        // constructor looks its lines up by name. The caller's children follow the line elements,
        // so they can add colours or further lines.
        std::string xml = "<item_list_display " + attributes + ">";
        for (unsigned i = 0; i < lines; ++i)
        {
            XmlNode const* node = ParseXml("<string name=\"l" + std::to_string(i) +
                                           "\" left=\"0\" right=\"100\" "
                                           "top=\"0\" bottom=\"20\"/>");
            auto* line = new sprites::String(m_room, "", node, nullptr);
            line->SetName("l" + std::to_string(i));
            m_room->AddSprite(line);
            XmlNode::CloseFile(node);
            xml += "<string name=\"l" + std::to_string(i) + "\"/>";
        }
        xml += children + "</item_list_display>";
        XmlNode const* element = ParseXml(xml);
        // The display is not deleted by the tests: it lives until its layer is destroyed, and a
        // pointer to it is dead from then on.
        auto* display = new ItemListDisplay(m_room, element);
        XmlNode::CloseFile(element);
        return display;
    }
    sprites::String* Line(unsigned i)
    {
        return static_cast<sprites::String*>(m_room->GetSprite("l" + std::to_string(i)));
    }

    // Builds block "b" of the room with every item listed, in the given order.
    void Build(std::vector<Item> const& items)
    {
        // Sprites must exist before the section takes the items. Those already present are kept,
        // so a test can prepare one of its own.
        for (Item const& item : items)
        {
            if (!Get(item.name))
            {
                std::size_t const colon = item.name.find(':');
                if (colon == std::string::npos)
                    Add(m_room, item.name);
                else
                    Add(m_lower, item.name.substr(colon + 1));
            }
        }
        Section& section = *Section::GetActive();
        XmlNode const* element = ParseXml("<solve_block item_count=\"all\"/>");
        // The calls have a fixed order: open the block, add its items, close it, then activate it
        // in two steps. With item_count set to all, the whole list becomes active instead of a
        // selection from it. The element stays open until the activation is over.
        section.StartSolveBlock("b", element, m_room);
        for (Item const& item : items)
            section.AddItem(item.name, SharedPtr<ActionSet>(new ActionSet()),
                            SharedPtr<ActionList>(), item.displayKey.c_str(), false, item.alt);
        section.EndSolveBlock("b");
        section.StartActivateSolveBlock("b");
        section.FinishActivateSolveBlock("b");
        XmlNode::CloseFile(element);
        // The section may order its entries differently from the caller, so the order is read back
        // from the saved progress. Tests that depend on positions go by m_order and not by what
        // they passed in.
        m_order.clear();
        for (auto const& saved : *section.GetSavedProgress("b"))
            m_order.push_back(saved.name);
    }

    // The line's key and literal suffix.
    std::string Text(unsigned line)
    {
        sprites::String* const s = Line(line);
        // The suffix is a wide string and is narrowed character by character, which is enough for
        // plain text such as " x2".
        std::string suffix(s->GetLiteralSuffix().begin(), s->GetLiteralSuffix().end());
        return s->GetKey() + suffix;
    }

    // The layer stack owns both layers. A test that destroys one sets its pointer to null, so that
    // a later use fails plainly instead of touching freed memory.
    TestLayer* m_lower = nullptr;
    TestLayer* m_room = nullptr;
    std::vector<std::string> m_order; // the saved order, members after their heads
};

TEST_F(ItemListDisplayTest, LineStates)
{
    ItemListDisplay* const display =
        MakeDisplay(4, "", "<found_color strike_through=\"1\"/><current_layer red=\"1\"/>");
    // Five items make three entries, since the three in the room share the key trio. The other two
    // lie in the lower layer, one of them as an alternative item.
    Build({{"g1", "trio"},
           {"g2", "trio"},
           {"g3", "trio"},
           {"lower:o", "other"},
           {"lower:a", "alt", true}});
    Section& section = *Section::GetActive();
    // Two of the three are left after this, which gives the suffix x2: it counts what is still to
    // be found and not the size of the group.
    section.Find(Get("g1"));
    // Entries in list order; find each line by its key.
    auto lineOf = [this](std::string const& key) -> sprites::String*
    {
        for (unsigned i = 0; i < 4; ++i)
            if (Line(i)->GetKey() == key)
                return Line(i);
        return nullptr;
    };
    sprites::String* const trio = lineOf("trio");
    sprites::String* const other = lineOf("other");
    sprites::String* const alt = lineOf("alt");
    // The lookups can come back null, and everything below dereferences them, so the test has to
    // stop here.
    ASSERT_TRUE(trio && other && alt);
    EXPECT_EQ(L" x2", trio->GetLiteralSuffix());
    EXPECT_TRUE(trio->IsEnabled());
    // An item in the lower layer gets the default grey and cannot be clicked. The alternative item
    // is in that layer as well, yet its own colour takes precedence over the grey.
    EXPECT_EQ(0xFF808080u, other->GetColor());
    EXPECT_FALSE(other->IsEnabled());
    EXPECT_EQ(0xFF8080FFu, alt->GetColor());
    EXPECT_EQ(0u, alt->GetFontOptions());
    unsigned const current = trio->GetColor();
    EXPECT_NE(0xFF808080u, current);

    section.Find(Get("g2"));
    EXPECT_EQ(L"", trio->GetLiteralSuffix()) << "one left: no suffix";
    EXPECT_EQ(current, trio->GetColor());
    section.Find(Get("g3"));
    EXPECT_EQ(0u, trio->GetColor()) << "a colour child without colour attributes gives 0";
    EXPECT_EQ(Font::kStrikeThrough, trio->GetFontOptions());
    EXPECT_FALSE(trio->IsEnabled());
    EXPECT_EQ(4u, display->GetNumLines());
    // Three entries leave the last of the four lines over, and its key has to be empty.
    Sprite* const unused = Line(3);
    EXPECT_EQ("", static_cast<sprites::String*>(unused)->GetKey());
}

TEST_F(ItemListDisplayTest, OverflowListsTheFirstUnfinishedEntries)
{
    // Two lines for three items. As long as all entries fit, a found one keeps its line in the
    // found colour; here they do not fit, so the found one makes room.
    MakeDisplay(2, "", "");
    Build({{"a", ""}, {"b", ""}, {"c", ""}});
    Section& section = *Section::GetActive();
    // After the activation's update: the first two entries listed, the third not clickable.
    EXPECT_EQ(m_order[0], Text(0));
    EXPECT_EQ(m_order[1], Text(1));
    // An item without a line has no action set, so the player cannot click something the list does
    // not show. It gets its set as soon as it moves up to a line.
    EXPECT_FALSE(Get(m_order[2])->GetActionSet());
    EXPECT_TRUE(Get(m_order[1])->GetActionSet());
    section.Find(Get(m_order[0]));
    EXPECT_EQ(m_order[1], Text(0)) << "a finished entry drops out";
    EXPECT_EQ(m_order[2], Text(1));
    EXPECT_TRUE(Get(m_order[2])->GetActionSet());
}

TEST_F(ItemListDisplayTest, AnEmptyListClearsTheLinesAndShowsTheNoItemsSprite)
{
    TestSprite* const none = Add(m_room, "none");
    none->SetVisible(false);
    // The additional child names a string that does not exist. It is dropped and takes no line, so
    // two remain.
    ItemListDisplay* const display =
        MakeDisplay(2, "no_items=\"none\"", "<string name=\"missing\"/>");
    EXPECT_EQ(2u, display->GetNumLines());
    Build({{"a", ""}});
    EXPECT_FALSE(none->IsVisible());
    // The transition empties the list, and the update event after it makes the display refresh.
    Event<EventLayerTransitionArgListType, SafeDispatcher>::Dispatch(
        EventLayerTransitionArgListType());
    Event<EventUpdateItemListArgListType, SafeDispatcher>::Dispatch(
        EventUpdateItemListArgListType());
    EXPECT_TRUE(none->IsVisible());
    EXPECT_EQ("", Text(0));
    EXPECT_FALSE(Line(0)->IsEnabled());
    // An empty list is not the same as nothing left in view, so this flag stays false although no
    // item can be seen.
    EXPECT_FALSE(display->GetNothingLeftInView());
}

TEST_F(ItemListDisplayTest, NothingLeftInViewAnswersTheFoundAllQuestion)
{
    ItemListDisplay* const display = MakeDisplay(2, "", "");
    // The answer is true before the first refresh.
    bool all = true;
    // The question carries a pointer to the caller's variable, and the answer is there when
    // Dispatch returns. It starts as true and a listener with items left in view lowers it, so it
    // has to be set to true again before the next question.
    Event<EventFoundAllInViewArgListType, Dispatcher>::Dispatch(
        EventFoundAllInViewArgListType{&all});
    EXPECT_TRUE(all);
    Build({{"a", ""}, {"lower:b", ""}});
    all = true;
    Event<EventFoundAllInViewArgListType, Dispatcher>::Dispatch(
        EventFoundAllInViewArgListType{&all});
    EXPECT_FALSE(all) << "a is left in view";
    Section::GetActive()->Find(Get("a"));
    EXPECT_TRUE(display->GetNothingLeftInView()) << "only b is left, in the lower layer";
    all = true;
    Event<EventFoundAllInViewArgListType, Dispatcher>::Dispatch(
        EventFoundAllInViewArgListType{&all});
    EXPECT_TRUE(all);
}

TEST_F(ItemListDisplayTest, TheNoCurrentActionsRunOncePerRefreshAndMayEndTheDisplay)
{
    using UpdateEvent = Event<EventUpdateItemListArgListType, SafeDispatcher>;
    unsigned runs = 0;
    bool destroy = false;
    Callbacks()["none_here"] = [&](Layer*, Sprite*)
    {
        ++runs;
        if (destroy)
        {
            Layer::DestroyLayer(Layer::s_layers.back());
            Layer::s_layers.pop_back();
            m_room = nullptr;
            return;
        }
        // This asks for another refresh from inside the list that a refresh is running. It must
        // not start the list again: the count would go past 1 and the calls would nest without
        // end.
        UpdateEvent::Dispatch(EventUpdateItemListArgListType()); // as a hide_layer would
    };
    // The list is put on the room before the display that names it is built.
    m_room->SetActionList("none_here", quorl::test::MakeCallList("none_here"));
    ItemListDisplay* const display = MakeDisplay(2, "no_current_actions=\"none_here\"", "");
    Build({{"a", ""}, {"lower:b", ""}});
    EXPECT_EQ(0u, runs) << "a is in view";
    Section::GetActive()->Find(Get("a"));
    EXPECT_EQ(1u, runs);
    EXPECT_TRUE(display->GetNothingLeftInView());
    // Nothing has changed since the last refresh, yet the list runs again: it goes by the state at
    // a refresh and not by the moment the view becomes empty.
    UpdateEvent::Dispatch(EventUpdateItemListArgListType());
    EXPECT_EQ(2u, runs);
    // From here the list destroys the room, and with it the display whose refresh is running. That
    // refresh must touch nothing of the display afterwards, and neither may the test, so only the
    // counter is checked.
    destroy = true;
    UpdateEvent::Dispatch(EventUpdateItemListArgListType());
    EXPECT_EQ(3u, runs);
}

TEST_F(ItemListDisplayTest, WithASetTheLinesAreItsStringMembersInTheSetsOrder)
{
    auto* const shelf = new SetLayer("shelf");
    Layer::AddLayer(shelf);
    auto addString = [shelf](std::string const& name)
    {
        XmlNode const* node =
            ParseXml("<string left=\"0\" right=\"100\" top=\"0\" bottom=\"20\"/>");
        auto* line = new sprites::String(shelf, "", node, nullptr);
        XmlNode::CloseFile(node);
        line->SetName(name);
        shelf->AddSprite(line);
        return line;
    };
    sprites::String* const s0 = addString("s0");
    sprites::String* const s1 = addString("s1");
    auto* const plain = new TestSprite();
    plain->SetName("plain");
    shelf->AddSprite(plain);
    // The set lists s1 before s0, the reverse of the layer's order, to tell apart which of the two
    // decides. The plain sprite between them must leave no gap.
    shelf->sets["lines"].AddSprite(s1);
    shelf->sets["lines"].AddSprite(plain); // not a string: no line
    shelf->sets["lines"].AddSprite(s0);

    auto make = [shelf](std::string const& xml)
    {
        XmlNode const* element = ParseXml(xml);
        auto* display = new ItemListDisplay(shelf, element);
        XmlNode::CloseFile(element);
        return display;
    };
    // The set's lines; the `string` children are not read beside a set.
    ItemListDisplay* const display =
        make("<item_list_display set=\"lines\"><string name=\"s0\"/></item_list_display>");
    // The string child repeats s0; if it were read beside the set there would be three lines. A
    // set that does not exist gives a display without lines.
    EXPECT_EQ(2u, display->GetNumLines());
    EXPECT_EQ(0u, make("<item_list_display set=\"nothing\"/>")->GetNumLines());

    Build({{"a", ""}, {"b", ""}, {"c", ""}});
    auto text = [](sprites::String const* line)
    {
        std::string suffix(line->GetLiteralSuffix().begin(), line->GetLiteralSuffix().end());
        return line->GetKey() + suffix;
    };
    // Three entries for two lines: the first goes to s1 and the second to s0, as in the set.
    EXPECT_EQ(m_order[0], text(s1));
    EXPECT_EQ(m_order[1], text(s0));
}

TEST_F(ItemListDisplayTest, TheDisplayEndsWithItsScreen)
{
    using UpdateEvent = Event<EventUpdateItemListArgListType, SafeDispatcher>;
    // Others may listen to this event too, so the count is compared with the one before the
    // display was made.
    std::size_t const before = UpdateEvent::GetDispatcher().Count();
    MakeDisplay(1, "", "");
    EXPECT_EQ(before + 1, UpdateEvent::GetDispatcher().Count());
    Build({{"a", ""}});
    Layer::DestroyLayer(Layer::s_layers.back());
    Layer::s_layers.pop_back();
    m_room = nullptr;
    EXPECT_EQ(before, UpdateEvent::GetDispatcher().Count());
    // With the display gone this must reach no listener that belonged to the room; a subscription
    // left behind would be called on freed memory.
    UpdateEvent::Dispatch(EventUpdateItemListArgListType());
}

TEST_F(ItemListDisplayTest, ALayerRemovedAloneLeavesItsItemsWithoutSpritesAtTheNextRefresh)
{
    using UpdateEvent = Event<EventUpdateItemListArgListType, SafeDispatcher>;
    ItemListDisplay* const display = MakeDisplay(2, "", "");
    Build({{"a", ""}, {"lower:b", ""}});
    Section& section = *Section::GetActive();
    Sprite* const a = Get("a");
    // The section decides which entry comes first, so the line of b is worked out as 0 or 1, and a
    // has the other, 1 - bLine.
    unsigned const bLine = m_order[0] == "a" ? 1u : 0u;
    EXPECT_EQ("b", Text(bLine)) << "the sprite's name while it lives";

    // The lower layer goes alone, with no transition: the list keeps its entries.
    auto const lower = std::find(Layer::s_layers.begin(), Layer::s_layers.end(), m_lower);
    // The iterator is dereferenced by the erase below, so a missing layer has to stop the test
    // here.
    ASSERT_NE(Layer::s_layers.end(), lower);
    Layer::s_layers.erase(lower);
    Layer::DestroyLayer(m_lower);
    m_lower = nullptr;
    UpdateEvent::Dispatch(EventUpdateItemListArgListType());
    EXPECT_EQ(2u, display->GetNumLines());
    EXPECT_EQ("lower:b", Text(bLine)) << "an item without a sprite shows its name as written";
    EXPECT_FALSE(Line(bLine)->IsEnabled());
    EXPECT_TRUE(Line(1 - bLine)->IsEnabled());
    EXPECT_EQ(1u, section.CountItemsInLayer(m_room, nullptr));
    // The item that lost its sprite has no layer, but asking for the null layer must not count it
    // as a match.
    EXPECT_EQ(0u, section.CountItemsInLayer(nullptr, nullptr));
    EXPECT_EQ(0u, section.CountVisibleActiveItemsInLayer(nullptr));

    section.Find(a);
    EXPECT_TRUE(section.FoundItem(a));
    EXPECT_FALSE(Line(1 - bLine)->IsEnabled()) << "a is found";
    EXPECT_FALSE(Line(bLine)->IsEnabled());
    unsigned items = 0;
    // The number found is returned and the total comes back through the argument: one of two, so
    // the item without a sprite still belongs to the total.
    EXPECT_EQ(1u, section.GetNumFound(items));
    EXPECT_EQ(2u, items);
    EXPECT_FALSE(section.AllFound(true)) << "b still counts: its block cannot pass";
    // A last refresh with one item found and the other without a sprite: it has to get through
    // without using the destroyed sprite.
    UpdateEvent::Dispatch(EventUpdateItemListArgListType());
}

} // namespace

