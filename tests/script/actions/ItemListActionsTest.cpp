// find_item, if_found_item and if_found_all_in_view against the real item-list section.
#include "core/Clock.h"
#include "core/Event.h"
#include "core/EventRecords.h"
#include "game/Profile.h"
#include "game/ProfileTestSupport.h"
#include "game/profileSections/ItemList.h"
#include "scene/SceneTestSupport.h"
#include "script/ActionList.h"
#include "script/ActionSet.h"
#include "support/CallbackAction.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace quorl;
using quorl::test::Callbacks;
using quorl::test::ParseXml;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

namespace
{

using FoundAllEvent = Event<EventFoundAllInViewArgListType, Dispatcher>;

// The tests parse short action lists and run them on a plain layer, against a solve block
// activated in the real item-list section. SetUp registers the sprites a and b as items and leaves
// the sprite loose outside the block. Found state is either read directly from the section or seen
// through the branches, whose callbacks append t or f to m_trace. The trace is not cleared within
// a test, so each expectation covers all the runs before it.
class ItemListActions : public quorl::test::ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        quorl::test::RegisterCallbackAction();
        Profile::Init();
        m_layer = std::make_unique<TestLayer>("room");
        for (char const* name : {"a", "b", "loose"})
        {
            auto* sprite = new TestSprite();
            sprite->SetName(name);
            m_layer->AddSprite(sprite);
        }
        // The block goes through its whole sequence here: start, add the items, end, then start
        // and finish its activation. The block name "b" is separate from the item b. The element
        // stays open until the sequence is over, since the section was handed a pointer to it.
        auto& section = *profileSections::ItemList::GetActive();
        XmlNode const* element = ParseXml("<solve_block item_count=\"all\"/>");
        section.StartSolveBlock("b", element, m_layer.get());
        for (char const* name : {"a", "b"})
            section.AddItem(name, SharedPtr<ActionSet>(new ActionSet()), SharedPtr<ActionList>(),
                            "", false, false);
        section.EndSolveBlock("b");
        section.StartActivateSolveBlock("b");
        section.FinishActivateSolveBlock("b");
        XmlNode::CloseFile(element);
        Callbacks()["t"] = [this](Layer*, Sprite*) { m_trace += "t"; };
        Callbacks()["f"] = [this](Layer*, Sprite*) { m_trace += "f"; };
    }
    void TearDown() override
    {
        // The callbacks capture this and must not outlive the fixture. The profile goes before the
        // layer because its section was given the raw layer pointer.
        Callbacks().clear();
        Profile::Shutdown();
        m_layer.reset();
        Clock::Shutdown();
        ProfileTest::TearDown();
    }

    Sprite* Get(char const* name) { return m_layer->GetSprite(name); }

    void Run(std::string const& body, Sprite* acting)
    {
        // The list is complete once created, so the XML can be closed before it runs.
        XmlNode const* root = ParseXml("<list>" + body + "</list>");
        SharedPtr<ActionList> list = ActionList::Create(root, true);
        XmlNode::CloseFile(root);
        ActionList::Execute(list, m_layer.get(), acting);
    }

    // Needs an active profile; a test that has shut the profile down must not call it.
    static profileSections::ItemList& Section() { return *profileSections::ItemList::GetActive(); }

    std::unique_ptr<TestLayer> m_layer;
    std::string m_trace;
};

// The percent sign marks where IfFound puts the sprite name. It must stay in the text, because the
// replacement does not check that it was found.
char const* const kIfFound = "<if_found_item sprite=\"%\"><true><test_call name=\"t\"/></true>"
                             "<false><test_call name=\"f\"/></false></if_found_item>";

std::string IfFound(std::string const& sprite)
{
    std::string text = kIfFound;
    text.replace(text.find('%'), 1, sprite);
    return text;
}

TEST_F(ItemListActions, FindItemAndIfFoundItemResolveTheirSprites)
{
    Run("<find_item/>", Get("a"));
    EXPECT_TRUE(Section().FoundItem(Get("a"))) << "empty: the acting sprite";
    // The acting sprite is loose, so finding b shows that a given name wins over the acting
    // sprite.
    Run("<find_item item=\"b\"/>", Get("loose"));
    EXPECT_TRUE(Section().FoundItem(Get("b")));
    Run("<find_item item=\"nobody\"/>", nullptr);

    // The four conditionals give t for the acting a, t for b, f for loose, which is a sprite but
    // was never found, and nothing for nobody. A missing sprite thus differs from one not found.
    Run(IfFound("") + IfFound("b") + IfFound("loose") + IfFound("nobody"), Get("a"));
    EXPECT_EQ("ttf", m_trace) << "an unresolved sprite runs no branch";
}

TEST_F(ItemListActions, FindItemWithoutAnActiveListDoesNothing)
{
    Profile::Shutdown();
    // The sprite a still resolves in the layer, but there is no section to ask, so the condition
    // is false and the false branch runs, unlike for an unresolved name.
    Run("<find_item item=\"a\"/>" + IfFound("a"), nullptr);
    EXPECT_EQ("f", m_trace);
}

TEST_F(ItemListActions, IfFoundAllInViewAsksEveryDisplay)
{
    char const* const test = "<if_found_all_in_view><true><test_call name=\"t\"/></true>"
                             "<false><test_call name=\"f\"/></false></if_found_all_in_view>";
    Run(test, nullptr);
    EXPECT_EQ("t", m_trace) << "no display: true";

    // The two listeners stand for two displays and take turns at clearing the result: the first in
    // one run, the second in the next. Either way a single false must decide, whatever the order
    // of the calls.
    bool firstClears = true;
    unsigned calls = 0;
    unsigned const first = FoundAllEvent::AddListener(
        [&](EventFoundAllInViewArgListType const& e)
        {
            ++calls;
            if (firstClears)
                *e.result = false;
        });
    unsigned const second = FoundAllEvent::AddListener(
        [&](EventFoundAllInViewArgListType const& e)
        {
            ++calls;
            if (!firstClears)
                *e.result = false;
        });
    Run(test, nullptr);
    firstClears = false;
    Run(test, nullptr);
    // Both listeners hold references to locals of this test, so they have to go before it returns.
    FoundAllEvent::RemoveListener(first);
    FoundAllEvent::RemoveListener(second);
    EXPECT_EQ("tff", m_trace);
    // Two listeners in two runs make four calls, so a false from one display does not stop the
    // others from being asked.
    EXPECT_EQ(4u, calls);
}

} // namespace
