// The layer actions: visibility, names and colours of a layer, the two conditionals, and the
// stack changes, at once or in the next tick's event step; and the tags of the layer and
// screen actions.
#include "script/actions/LayerActions.h"

#include "core/Event.h"
#include "core/EventQueue.h"
#include "core/EventRecords.h"
#include "game/GameData.h"
#include "scene/Layer.h"
#include "script/ActionRegistration.h"
#include "script/ActionTestSupport.h"
#include "script/actions/ScreenActions.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

using namespace quorl;

namespace
{

// The tests build a stack of named layers, run layer actions parsed from XML and compare the stack
// as text or the layer's own properties. Locking and removing the top layer are queued and take
// effect in EventStep, while floating, unlocking, visibility, names and colours change within Run.
// A test of a queued action therefore checks the stack before and after the step. Conditionals are
// observed through the t_log probes in Probes::trace.
class LayerActionsTest : public test::ActionTest
{
protected:
    void TearDown() override
    {
        test::ActionTest::TearDown();
        GameData::Shutdown();
    }

    // Pushes plain layers named by the space-separated words, bottom first.
    static void Push(std::string const& names)
    {
        std::istringstream in(names);
        for (std::string name; in >> name;)
            Layer::AddLayer(new Layer(name));
    }
    // The stack's names, bottom first, then "| locked" and the locked layer's name.
    static std::string Stack()
    {
        // A locked layer is held apart from s_layers, so it never appears among the names before
        // the bar. With a and b stacked and c locked the text is "a b | c"; with only a, locked,
        // it is "| a".
        std::string text;
        for (Layer const* layer : Layer::s_layers)
            text += (text.empty() ? "" : " ") + layer->GetName();
        if (Layer::s_topmostLayer)
            text += (text.empty() ? "| " : " | ") + Layer::s_topmostLayer->GetName();
        return text;
    }
    // Parses and runs the list on the layer, to its end.
    static void Run(std::string const& xml, Layer* layer)
    {
        // Execute gives 1 for a list that has finished and 0 for one still waiting, so a list that
        // waits fails here.
        EXPECT_EQ(1, ActionList::Execute(test::ParseList(xml), layer, nullptr));
    }
    static void EventStep() { EventQueue::GetInstance()->RunEvents(); }
};

} // namespace

// --- lock_top_layer ----------------------------------------------------------------------

struct LockRow
{
    char const* what;
    char const* stack;     // bottom first
    char const* floating;  // pushed last and floated, or ""
    char const* resources; // resource layers' names
    char const* locked;    // the locked layer before, or ""
    char const* named;     // the `layer` attribute, absent when null
    char const* after;     // Stack() after the event step
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of LockRow.
// It makes a failure show the row's description instead of the raw bytes of the struct.
void PrintTo(LockRow const& row, std::ostream* os)
{
    *os << row.what;
}

class LockTable : public LayerActionsTest, public ::testing::WithParamInterface<LockRow>
{
};

// The layers are set up in a fixed order: the plain stack, the floating layer, the resource layers
// and last the one to be locked, since locking takes whatever is on top at that moment. One event
// step must then carry out all the queued removals and the lock.
TEST_P(LockTable, RemovesTheLayersAboveTheNamedOneThenLocksTheTop)
{
    LockRow const& row = GetParam();
    Push(row.stack);
    if (*row.floating)
    {
        Push(row.floating);
        Layer::FloatTopLayer();
    }
    std::istringstream in(row.resources);
    for (std::string name; in >> name;)
        Layer::AddResourceLayer(new Layer(name));
    if (*row.locked)
    {
        Push(row.locked);
        Layer::LockTopmostLayer();
    }
    std::string const before = Stack();
    std::string const xml =
        row.named ? "<l><lock_top_layer layer=\"" + std::string(row.named) + "\"/></l>"
                  : std::string("<l><lock_top_layer/></l>");
    Run(xml, Layer::GetTopLayer());
    EXPECT_EQ(before, Stack()) << "queued, not done at once";
    EventStep();
    EXPECT_EQ(row.after, Stack());
}

// The removals are counted from the layers above the named one. Naming a in "a b c" gives two,
// leaving a to be locked. Naming b below the floating f gives one, but f keeps the top, so b
// itself is removed and f is locked. A resource layer is found before a stack layer of the same
// name and gives no removals; had the stack's b been taken, the result would be "a | b" and not "a
// b | c".
INSTANTIATE_TEST_SUITE_P(
    Rows, LockTable,
    ::testing::Values(
        LockRow{"a, b, c naming a: two removals, then the lock", "a b c", "", "", "", "a", "| a"},
        LockRow{"naming the top: no removal", "a b c", "", "", "", "c", "a b | c"},
        LockRow{"no name: the top is locked", "a b c", "", "", "", nullptr, "a b | c"},
        LockRow{"the removal takes the layer under a floating one, which is locked", "a b", "f", "",
                "", "b", "a | f"},
        LockRow{"a resource layer: no removals, the lock stands", "a b c", "", "r", "", "r",
                "a b | c"},
        LockRow{"a stack name that a resource layer also bears", "a b c", "", "b", "", "b",
                "a b | c"},
        LockRow{"the locked layer itself: it is replaced", "a b c", "", "", "old", "old",
                "a b | c"},
        LockRow{"a name that finds nothing: the lock alone", "a b c", "", "", "", "nowhere",
                "a b | c"}),
    [](::testing::TestParamInfo<LockRow> const& info)
    {
        // GoogleTest allows only letters, digits and underscores in these names and requires them
        // to be unique, so two descriptions must not differ in punctuation alone. "naming the top:
        // no removal" becomes "naming_the_top__no_removal".
        std::string name;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (char const* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(LayerActionsTest, IfHasLockedLayerRightAfterALockTakesTheFalseBranch)
{
    Push("a b");
    std::string const xml = "<l><lock_top_layer/><if_has_locked_layer>"
                            "<true><t_log id=\"locked\"/></true>"
                            "<false><t_log id=\"none\"/></false></if_has_locked_layer></l>";
    // The lock is still in the queue when the condition is tested, so nothing is locked yet. After
    // the step b is locked, and the second run takes the true branch because of that first lock,
    // not the one it has just queued.
    Run(xml, Layer::GetTopLayer());
    EXPECT_EQ("0:none", test::Probes::Trace());
    EventStep();
    test::Probes::trace.clear();
    Run(xml, Layer::GetTopLayer());
    EXPECT_EQ("0:locked", test::Probes::Trace());
}

TEST_F(LayerActionsTest, TwoRemovalsBothRunInTheNextEventStep)
{
    Push("a b c");
    Layer* const top = Layer::GetTopLayer();
    // The list runs on the top layer, which its own removal deletes after the list is done.
    Run("<l><remove_top_layer/><remove_top_layer/><t_log id=\"after\"/></l>", top);
    EXPECT_EQ("a b c", Stack());
    EXPECT_EQ("0:after", test::Probes::Trace());
    // Both removals run in this one step, taking c and then b. The second step shows that nothing
    // was left in the queue to take a as well.
    EventStep();
    EXPECT_EQ("a", Stack());
    EventStep();
    EXPECT_EQ("a", Stack());
    // On an empty stack the queued removal removes nothing.
    Layer::Shutdown();
    Run("<l><remove_top_layer/></l>", nullptr);
    EventStep();
    EXPECT_EQ("", Stack());
}

TEST_F(LayerActionsTest, FloatAndUnlockActAtOnce)
{
    Push("a b");
    // The action works on the top of the stack and not on the layer the list runs on, so a null
    // layer will do.
    Run("<l><float_top_layer/></l>", nullptr);
    Push("c");
    EXPECT_EQ("a c b", Stack()); // b stays on top
    Layer::LockTopmostLayer();
    EXPECT_EQ("a c | b", Stack());
    // The first unlock puts b back on top of the stack; the second finds nothing locked and
    // changes nothing.
    Run("<l><unlock_top_layer/><unlock_top_layer/></l>", nullptr);
    EXPECT_EQ("a c b", Stack());
    Layer::RemoveAllLayers(Layer::s_layers);
    Run("<l><float_top_layer/></l>", nullptr);
    EXPECT_FALSE(Layer::s_floatingTopLayer); // an empty stack clears the flag
}

// --- Visibility, names, colours ----------------------------------------------------------

TEST_F(LayerActionsTest, HideAndShowRefreshTheItemLists)
{
    using ItemListEvent = Event<EventUpdateItemListArgListType, SafeDispatcher>;
    int updates = 0;
    unsigned const id =
        ItemListEvent::AddListener([&](EventUpdateItemListArgListType const&) { ++updates; });
    Push("a b");
    Layer* const a = Layer::s_layers[0];
    Layer* const b = Layer::s_layers[1];
    Run("<l><hide_layer/></l>", b); // no name: the layer the list runs on
    EXPECT_FALSE(b->IsVisible());
    EXPECT_TRUE(a->IsVisible());
    EXPECT_EQ(1, updates);
    // Here "(layer)" stands for the name of the layer the list runs on, so b is shown again. Each
    // of the two actions sends one update, which takes the count from 1 to 3.
    Run("<l><hide_layer layer=\"a\"/><show_layer layer=\"(layer)\"/></l>", b);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_TRUE(b->IsVisible());
    EXPECT_EQ(3, updates);
    Run("<l><show_layer layer=\"nowhere\"/><hide_layer/></l>", nullptr);
    EXPECT_EQ(3, updates); // nothing resolves: nothing is done
    // The listener refers to the local counter, so it must be removed before the test returns.
    ItemListEvent::RemoveListener(id);
}

TEST_F(LayerActionsTest, SetLayerNameResolvesItsNewNameAtEachVisit)
{
    Push("a b");
    Layer* const a = Layer::s_layers[0];
    Layer* const b = Layer::s_layers[1];
    // One parsed list is run twice, so the token has to be resolved at each run. The new name is
    // built from b, the layer the list runs on, and given to a, the layer named by current.
    SharedPtr<ActionList> const list =
        test::ParseList("<l><set_layer_name current=\"a\" new=\"(layer)_x\"/></l>");
    ActionList::Execute(list, b, nullptr);
    EXPECT_EQ("b_x", a->GetName());
    EXPECT_EQ(a, Layer::GetLayer("b_x"));
    ActionList::Execute(list, b, nullptr); // "a" is gone: nothing
    EXPECT_EQ("b_x", a->GetName());
    Run("<l><set_layer_name new=\"renamed\"/></l>", b);
    EXPECT_EQ("renamed", b->GetName());
    Run("<l><set_layer_name/></l>", b); // `new` is required: absent reads as empty
    EXPECT_EQ("", b->GetName());
}

TEST_F(LayerActionsTest, ColoursAndTheirDefaults)
{
    test::TempFolders folders;
    // The file has to be in place before the game data is first used, since the colour name hover
    // is looked up there.
    folders.WriteEncipheredResource("gamedata.xml",
                                    R"(<g><colors><c name="hover" red="10"/></colors></g>)");
    Push("a");
    Layer* const a = Layer::s_layers[0];
    struct Row
    {
        char const* action;
        unsigned background;
        unsigned color;
    };
    // The rows build on each other: they all act on the same layer, and each expects the colour it
    // does not set to be as the row before left it. Without attributes a background becomes
    // 0x00FFFFFF and a colour 0xFFFFFFFF. Once channels are given, missing red, green and blue
    // count as 0 and a missing alpha as 255, so alpha 128 with red 255 is 0x80FF0000. The hover
    // row takes red 10 from the table and its "*0" brings the alpha to 0.
    Row const rows[] = {
        {R"(<set_layer_background red="1" green="2" blue="3"/>)", 0xFF010203, 0xFFFFFFFF},
        {R"(<set_layer_background/>)", 0x00FFFFFF, 0xFFFFFFFF}, // draws no background
        {R"(<set_layer_color alpha="128" red="255"/>)", 0x00FFFFFF, 0x80FF0000},
        {R"(<set_layer_color/>)", 0x00FFFFFF, 0xFFFFFFFF},
        {R"(<set_layer_color color="hover" alpha="*0"/>)", 0x00FFFFFF, 0x000A0000},
        {R"(<set_layer_background layer="nowhere" red="9"/>)", 0x00FFFFFF, 0x000A0000},
    };
    for (Row const& row : rows)
    {
        Run(std::string("<l>") + row.action + "</l>", a);
        EXPECT_EQ(row.background, a->GetBackgroundColor()) << row.action;
        EXPECT_EQ(row.color, a->GetColor()) << row.action;
    }
}

TEST_F(LayerActionsTest, AColourNamedInTheGameDataBeforeItsTableReadsZero)
{
    test::TempFolders folders;
    folders.WriteEncipheredResource(
        "gamedata.xml",
        R"(<g><action_list name="early"><set_layer_color color="hover"/></action_list>)"
        R"(<colors><c name="hover" red="10" alpha="200"/></colors>)"
        R"(<action_list name="late"><set_layer_color color="hover"/></action_list></g>)");
    Push("a");
    Layer* const a = Layer::s_layers[0];
    GameData* const data = GameData::GetInstance();
    // The late list runs first to show that the table is loaded: alpha 200 and red 10 give
    // 0xC80A0000. The early list still gives 0 afterwards, so a colour name is looked up when the
    // list is read, not when it runs, and the order of elements in the game data matters.
    ActionList::Execute(data->GetActionList("late"), a, nullptr);
    EXPECT_EQ(0xC80A0000u, a->GetColor());
    ActionList::Execute(data->GetActionList("early"), a, nullptr);
    EXPECT_EQ(0u, a->GetColor());
}

TEST_F(LayerActionsTest, IfLayerExistsTestsTheResolution)
{
    Push("a");
    Layer::AddResourceLayer(new Layer("r"));
    struct Row
    {
        char const* attribute;
        bool withLayer;
        char const* trace;
    };
    // A resource layer counts as existing. A name that finds nothing is false even when there is a
    // current layer, which stands in only for an absent name.
    Row const rows[] = {
        {R"(layer="a")", false, "0:yes/nolayer"},
        {R"(layer="r")", false, "0:yes/nolayer"},
        {R"(layer="nowhere")", true, "0:no"},
        {"", true, "0:yes"},         // the current layer
        {"", false, "0:no/nolayer"}, // no current layer
    };
    for (Row const& row : rows)
    {
        test::Probes::trace.clear();
        Run(std::string("<l><if_layer_exists ") + row.attribute +
                "><true><t_log id=\"yes\"/></true><false><t_log id=\"no\"/></false>"
                "</if_layer_exists></l>",
            row.withLayer ? Layer::s_layers[0] : nullptr);
        EXPECT_EQ(row.trace, test::Probes::Trace()) << row.attribute << row.withLayer;
    }
    // A branch that waits holds the list until it ends.
    test::Probes::trace.clear();
    // The wait inside the branch makes the whole list return 0, and "after" is logged only once
    // Pass has let the wait end.
    EXPECT_EQ(0, ActionList::Execute(
                     test::ParseList("<l><if_layer_exists layer=\"a\"><t_wait id=\"w\" n=\"1\"/>"
                                     "</if_layer_exists><t_log id=\"after\"/></l>"),
                     nullptr, nullptr));
    Pass();
    EXPECT_EQ("0:w./nolayer 0:after/nolayer", test::Probes::Trace());
}

// Three things must agree for each tag: the number in the table, the id held by the class and the
// id the tag is looked up under. Changing one of them alone fails the row.
TEST_F(LayerActionsTest, TheLayerAndScreenActionsHoldTheirTagsIds)
{
    struct Row
    {
        char const* tag;
        unsigned id;
        unsigned classId;
    };
    Row const rows[] = {
        {"add_screen", 107, actions::AddScreen::s_classID},
        {"float_top_layer", 133, actions::FloatTopLayer::s_classID},
        {"hide_layer", 136, actions::HideLayer::s_classID},
        {"if_has_locked_layer", 146, actions::IfHasLockedLayer::s_classID},
        {"if_layer_exists", 149, actions::IfLayerExists::s_classID},
        {"lock_top_layer", 160, actions::LockTopLayer::s_classID},
        {"play_screen_sequence", 166, actions::PlayScreenSequence::s_classID},
        {"remove_top_layer", 176, actions::RemoveTopLayer::s_classID},
        {"set_layer_background", 208, actions::SetLayerBackground::s_classID},
        {"set_layer_color", 209, actions::SetLayerColor::s_classID},
        {"set_layer_name", 210, actions::SetLayerName::s_classID},
        {"set_next_screen", 216, actions::SetNextScreen::s_classID},
        {"set_screen", 223, actions::SetScreen::s_classID},
        {"show_layer", 234, actions::ShowLayer::s_classID},
        {"unlock_top_layer", 251, actions::UnlockTopLayer::s_classID},
    };
    for (Row const& row : rows)
    {
        EXPECT_EQ(row.id, row.classId) << row.tag;
        EXPECT_EQ(row.id, GetActionClassId(row.tag)) << row.tag;
        // The document owns the parsed element and outlives the action made from it. The element
        // has no attributes, so every action listed must be creatable without them.
        XmlDocument document(test::ParseXml(std::string("<") + row.tag + "/>"));
        Action* const action = Action::CreateAction(document.Get());
        EXPECT_NE(nullptr, action) << row.tag;
        // CreateAction hands over ownership, and deleting null is harmless when the expectation
        // above has failed.
        delete action;
    }
}
