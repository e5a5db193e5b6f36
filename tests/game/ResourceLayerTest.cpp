// Resource layers: appended before they are read, both files optional and read at once, the
// newest searched first, the vocabulary that later subsystems fill.
#include "game/ResourceLayer.h"

#include "ScreenTestSupport.h"
#include "core/Event.h"
#include "core/EventRecords.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorl;
using quorl::test::ScreenJournal;

namespace
{

// Loads resource folders and checks which layers land in Layer::s_resourceLayers and which of them
// answers a search for an action list. WriteLayer lays down the sprite and logic texts,
// LoadResources reads them, and ListHolder runs the list it finds on the layer that held it. A
// result such as "new@res" therefore names both the note and the layer.
class ResourceLayerTest : public test::ScreenFixture
{
protected:
    // Returns the whole journal, not just the notes of this run, so a test that looks up several
    // lists must clear the notes in between.
    static std::string ListHolder(std::string const& name)
    {
        Layer* holder = nullptr;
        SharedPtr<ActionList> const list = Layer::FindResourceActionList(name, &holder);
        if (!list)
            return "none";
        ActionList::Execute(list, holder, nullptr);
        return ScreenJournal::Text();
    }
};

TEST_F(ResourceLayerTest, TheSameNameLoadedTwiceIsFoundInTheNewerLayer)
{
    WriteLayer("res", "",
               "<resources><action_list name=\"a\"><note id=\"old\"/></action_list>"
               "<action_list name=\"only_old\"><note id=\"kept\"/></action_list>"
               "</resources>");
    EXPECT_TRUE(ResourceLayer::LoadResources("res"));
    // Overwrites the folder's logic file. The first layer has already read its content and keeps
    // it, so "a" now exists in both layers and "only_old" in the older one alone.
    WriteLayer("res", "",
               "<resources><action_list name=\"a\"><note id=\"new\"/></action_list>"
               "</resources>");
    EXPECT_TRUE(ResourceLayer::LoadResources("res"));
    ASSERT_EQ(2u, Layer::s_resourceLayers.size());
    EXPECT_EQ("new@res", ListHolder("a"));
    Layer* holder = nullptr;
    Layer::FindResourceActionList("a", &holder);
    EXPECT_EQ(Layer::s_resourceLayers[1], holder);
    // A name only the older one defines is still found there.
    Layer::FindResourceActionList("only_old", &holder);
    EXPECT_EQ(Layer::s_resourceLayers[0], holder);
    // Resource layers are no stack layers.
    EXPECT_TRUE(Layer::s_layers.empty());
    EXPECT_TRUE(DocumentsBalanced());
}

TEST_F(ResourceLayerTest, BothFilesAreOptional)
{
    struct Case
    {
        char const* what;
        char const* name;
        char const* qrl;
        char const* xml;
        bool result; // the logic file was read
        std::size_t sprites;
        char const* list; // "none" or what the list "l" notes
    };
    // The result follows the logic file alone: the case without one loads two sprites and still
    // answers false.
    Case const cases[] = {
        {"both", "both", "<sprites><t_sprite/></sprites>",
         "<resources><action_list name=\"l\"><note id=\"l\"/></action_list></resources>", true, 1,
         "l@both"},
        {"no sprite file", "noqrl", "",
         "<resources><action_list name=\"l\"><note id=\"l\"/></action_list></resources>", true, 0,
         "l@noqrl"},
        {"no logic file", "noxml", "<sprites><t_sprite/><t_sprite/></sprites>", "", false, 2,
         "none"},
        {"neither", "neither", "", "", false, 0, "none"},
        {"a logic file that is no XML", "broken", "", "<resources><action_list", false, 0, "none"},
        {"a name leaving the resource folder", "../res", "", "", false, 0, "none"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteLayer(c.name, c.qrl, c.xml);
        ScreenJournal::notes.clear();
        std::size_t const before = Layer::s_resourceLayers.size();
        EXPECT_EQ(c.result, ResourceLayer::LoadResources(c.name));
        // Appended even when nothing could be read.
        ASSERT_EQ(before + 1, Layer::s_resourceLayers.size());
        Layer* const layer = Layer::s_resourceLayers.back();
        EXPECT_EQ(c.name, layer->GetName());
        EXPECT_EQ(c.sprites, layer->GetSprites().size());
        // The search also covers the layers of earlier cases. If their lists stayed, the case
        // without a logic file would find "l" in the layer noqrl instead of none.
        EXPECT_EQ(c.list, ListHolder("l"));
        // Each case's list is its own: drop it before the next.
        layer->SetActionList("l", SharedPtr<ActionList>());
        EXPECT_TRUE(DocumentsBalanced());
    }
}

TEST_F(ResourceLayerTest, VocabularyTakesElementsThatOthersRegister)
{
    // The handler is called once for each matching element, with the layer being filled, the node
    // and the folder name.
    ResourceLayer::GetVocabulary().Register(
        "t_data",
        [](ResourceLayer& layer, XmlNode const* node, char const* folder)
        {
            std::string value;
            node->GetAttribute("value", value);
            ScreenJournal::notes.push_back(value + "@" + layer.GetName() + " in " + folder);
        });
    // The two action elements stand between the data elements to show that an element without a
    // handler is passed over, contents included, and reading goes on behind it.
    WriteLayer("res", "",
               "<resources><t_data value=\"1\"/><load_actions><note id=\"never\"/></load_actions>"
               "<start_actions><note id=\"never\"/></start_actions><t_data value=\"2\"/>"
               "</resources>");
    EXPECT_TRUE(ResourceLayer::LoadResources("res"));
    // The screen's elements mean nothing here.
    EXPECT_EQ("1@res in res 2@res in res", ScreenJournal::Text());
    // The vocabulary is static, so the test's handler is replaced by null before other tests load
    // resources.
    ResourceLayer::GetVocabulary().Register("t_data", nullptr);
}

TEST_F(ResourceLayerTest, TheLoadResourcesEventLoadsAtOnce)
{
    WriteLayer("res", "",
               "<resources><action_list name=\"a\"><note id=\"a\"/></action_list>"
               "</resources>");
    // Dispatched rather than queued, so the layer must exist as soon as the call returns, without
    // a run of the event queue.
    Event<EventLoadResourcesArgListType, SafeDispatcher>::Dispatch(
        EventLoadResourcesArgListType("res"));
    ASSERT_EQ(1u, Layer::s_resourceLayers.size());
    EXPECT_EQ("a@res", ListHolder("a"));
}

} // namespace
