// The logic file's `if` elements nested inside one another: followed to a depth of 64, a
// deeper one skipped with its children, quietly, and a hostile file of a few megabytes of
// nesting loaded without exhausting the stack.
#include "scene/Layer.h"

#include "SceneTestSupport.h"
#include "core/XmlNode.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using quorl::test::SceneTest;
using quorl::test::TempFolders;

namespace
{

// Records the name of every element handed to ProcessNode.
class JournalLayer : public Layer
{
public:
    JournalLayer(std::string const& name, std::vector<std::string>* names)
        : Layer(name), m_names(names)
    {
    }
    bool ProcessNode(XmlNode const* node, char const*) override
    {
        m_names->push_back(node->GetName());
        return true;
    }

private:
    std::vector<std::string>* m_names;
};

// `depth` `if` elements, each the false branch's only child of the one around it, with
// `<d1/>`... marking the entry into each branch and `<inner/>` in the deepest one; flags
// read clear, so every false branch is taken.
std::string NestedIfs(unsigned depth, bool markers)
{
    std::string text;
    for (unsigned i = 1; i <= depth; ++i)
    {
        text += "<if flag=\"(layer)_f\"><false>";
        if (markers)
            text += "<d" + std::to_string(i) + "/>";
    }
    text += "<inner/>";
    for (unsigned i = 0; i < depth; ++i)
        text += "</false></if>";
    return text;
}

class LayerIfNesting : public SceneTest
{
protected:
    std::vector<std::string> Load(std::string const& body)
    {
        TempFolders folders;
        folders.WriteEncipheredResource("L/L.xml", "<screen>" + body + "<after/></screen>");
        std::vector<std::string> names;
        JournalLayer* const layer = new JournalLayer("L", &names);
        Layer::AddLayer(layer);
        EXPECT_TRUE(layer->LoadXml("L", true, false, false));
        Layer::RemoveTopLayer(Layer::s_layers);
        return names;
    }
};

TEST_F(LayerIfNesting, SixtyFourLevelsAreFollowed)
{
    std::vector<std::string> const names = Load(NestedIfs(64, true));
    ASSERT_EQ(66u, names.size());
    EXPECT_EQ("d1", names.front());
    EXPECT_EQ("d64", names[63]);
    EXPECT_EQ("inner", names[64]);
    EXPECT_EQ("after", names[65]);
}

TEST_F(LayerIfNesting, ADeeperIfIsSkippedWithItsChildren)
{
    std::vector<std::string> const names = Load(NestedIfs(65, true));
    // The 65th `if` and everything in it is skipped; the rest of the file is not.
    ASSERT_EQ(65u, names.size());
    EXPECT_EQ("d64", names[63]);
    EXPECT_EQ("after", names[64]);

    // Siblings of a skipped `if` inside the 64th level are still handled, and the nesting
    // count starts afresh for the next top-level `if`.
    std::string body = NestedIfs(64, false);
    body.replace(body.find("<inner/>"), 8, "<a/>" + NestedIfs(1, false) + "<b/>");
    std::vector<std::string> const siblings = Load(body + NestedIfs(64, false));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "inner", "after"}), siblings);
}

TEST_F(LayerIfNesting, AHostileDepthLoadsWithoutExhaustingTheStack)
{
    std::vector<std::string> const names = Load(NestedIfs(200000, false));
    EXPECT_EQ((std::vector<std::string>{"after"}), names);
}

} // namespace
