// Names with the run-time tokens: their flags, their resolution over a generated stack
// (including a bottom layer, a locked topmost layer and a resource layer, which have no
// parent), hostile texts, and colour names read through the colour attributes.
#include "script/ActionVarName.h"

#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "game/Registration.h"
#include "scene/Layer.h"
#include "scene/SceneTestSupport.h"
#include "script/ActionList.h"
#include "script/ActionSet.h"
#include "script/TargetActionList.h"
#include "script/TargetActionSet.h"
#include "script/TargetLayer.h"
#include "script/TargetSprite.h"
#include "script/TargetSpriteSet.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorl;
using quorl::test::SceneTest;
using quorl::test::TestSprite;

namespace
{

// A text that is exactly one token gets a kIs flag, and a token inside a longer text gets a kHas
// flag, even if only brackets surround it as in "((layer))". Several contained tokens combine
// their flags. Tokens are case sensitive and need both brackets.
TEST(ActionVarName, FlagsTellExactTokensFromContainedOnes)
{
    struct Case
    {
        char const* text;
        unsigned flags;
    };
    Case const cases[] = {
        {"", 0},
        {"door", 0},
        {"(layer)", ActionVarName::kIsLayer},
        {"(parent)", ActionVarName::kIsParent},
        {"(sprite)", ActionVarName::kIsSprite},
        {"(layer)_on", ActionVarName::kHasLayer},
        {"((layer))", ActionVarName::kHasLayer},
        {"(parent)(sprite)", ActionVarName::kHasParent | ActionVarName::kHasSprite},
        {"(sprite)(layer)(parent)",
         ActionVarName::kHasLayer | ActionVarName::kHasParent | ActionVarName::kHasSprite},
        {"(Layer)", 0},
        {"(layer", 0},
        {"layer)", 0},
    };
    for (Case const& c : cases)
    {
        ActionVarName const name(c.text);
        EXPECT_EQ(c.flags, name.GetFlags()) << c.text;
        EXPECT_EQ(c.text, name.GetText());
    }
    // One object can be reused: Clear drops the text together with its flags, and Parse then sets
    // flags for the new text alone.
    ActionVarName name("(layer)");
    name.Clear();
    EXPECT_EQ(0u, name.GetFlags());
    EXPECT_TRUE(name.IsEmpty());
    name.Parse("x(sprite)");
    EXPECT_EQ(ActionVarName::kHasSprite, name.GetFlags());
}

// Builds the stack bottom, screen, dialog, so the parent of "dialog" is "screen" and "bottom" has
// none. "top" and "res" are kept outside that stack but are still found by name, which lets the
// table below use them as contexts.
class ActionVarNameResolution : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        for (char const* name : {"bottom", "screen", "dialog"})
            Layer::AddLayer(new Layer(name));
        Layer::s_topmostLayer = new Layer("top");
        Layer::AddResourceLayer(new Layer("res"));
    }
};

// A missing value is treated in two ways. A text that is only the token resolves to an empty
// string, so "(layer)" without a layer gives "". A token inside a longer text stays as written, so
// "(layer)_on" without a layer is unchanged.
TEST_F(ActionVarNameResolution, TokensTakeTheirContextValues)
{
    struct Case
    {
        char const* text;
        char const* layer; // "" for none
        char const* sprite;
        char const* expect;
    };
    Case const cases[] = {
        {"door", "screen", "key", "door"},
        {"(layer)", "screen", "", "screen"},
        {"(layer)", "", "", ""},
        {"(parent)", "dialog", "", "screen"},
        {"(parent)", "bottom", "", ""}, // the bottom layer has no parent
        {"(parent)", "top", "", ""},    // nor has the locked topmost layer
        {"(parent)", "res", "", ""},    // nor a resource layer
        {"(parent)", "", "", ""},
        {"(sprite)", "screen", "key", "key"},
        {"(sprite)", "screen", "", ""},
        {"(layer)_(sprite)", "dialog", "ok", "dialog_ok"},
        {"(parent)/(layer)/(parent)", "dialog", "", "screen/dialog/screen"},
        // Missing values leave their tokens as written.
        {"(layer)_on", "", "ok", "(layer)_on"},
        {"(parent)_on", "bottom", "", "(parent)_on"},
        {"a(sprite)b", "screen", "", "a(sprite)b"},
        {"(sprite)(layer)(parent)", "", "", "(sprite)(layer)(parent)"},
        {"((layer))", "screen", "", "(screen)"},
        {"(layer(sprite))", "screen", "x", "(layerx)"},
        {"(sprite)(sprite)", "", "k", "kk"},
    };
    for (Case const& c : cases)
    {
        Layer* const layer = *c.layer ? Layer::GetLayer(c.layer) : nullptr;
        // A misspelt layer name would otherwise turn the row into a case without a layer and could
        // pass for the wrong reason.
        ASSERT_TRUE(!*c.layer || layer) << c.layer;
        // Starts with other text to show that the result replaces the old content, also when it is
        // empty.
        std::string out = "stale";
        ActionVarName(c.text).GetVarName(layer, std::string(c.sprite), out);
        EXPECT_EQ(c.expect, out) << c.text << " in " << c.layer;
    }
}

// The overload for a sprite pointer takes the sprite's name. A null sprite counts as a missing
// value, so its token stays in the text while "(layer)" is still replaced.
TEST_F(ActionVarNameResolution, SpriteFormUsesTheSpritesName)
{
    TestSprite sprite;
    sprite.SetName("knob");
    Layer* const screen = Layer::GetLayer("screen");
    std::string out;
    ActionVarName("(sprite)_(layer)").GetVarName(screen, &sprite, out);
    EXPECT_EQ("knob_screen", out);
    ActionVarName("(sprite)_(layer)").GetVarName(screen, static_cast<Sprite*>(nullptr), out);
    EXPECT_EQ("(sprite)_screen", out);
}

// Replacement is a single pass over the original text. The layer named "(parent)" lies on one
// named "(sprite)", so a second look at the output would replace the inserted names again and give
// a different string.
TEST_F(ActionVarNameResolution, InsertedNamesAreNeverScannedAgain)
{
    // Names that hold tokens themselves are inserted as they are.
    Layer* const parent = new Layer("(sprite)");
    Layer::AddLayer(parent);
    Layer* const layer = new Layer("(parent)");
    Layer::AddLayer(layer);
    std::string out;
    ActionVarName("(layer)|(parent)|(sprite)").GetVarName(layer, std::string("(layer)"), out);
    EXPECT_EQ("(parent)|(sprite)|(layer)", out);

    // A long text with many tokens and long names grows only by what it inserts.
    std::string const longName(10000, 'n');
    Layer* const big = new Layer(longName);
    Layer::AddLayer(big);
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "(layer)(parent)";
    ActionVarName(text).GetVarName(big, std::string(), out);
    // Each of the 1000 repeats inserts the 10000 letters of the layer's name and the 8 characters
    // of its parent's name "(parent)", which makes 10,008,000 characters in all.
    EXPECT_EQ(1000u * (longName.size() + std::string("(parent)").size()), out.size());
    EXPECT_EQ(std::string::npos, out.find("(layer)"));
}

// The first half only requires that each target class returns for odd or very long texts, with and
// without a context. The second half pins down where the texts are split.
TEST_F(ActionVarNameResolution, HostileNamesResolveToSomethingOrNothing)
{
    TestSprite* const door = new TestSprite();
    door->SetName("door");
    Layer* const screen = Layer::GetLayer("screen");
    screen->AddSprite(door);
    std::string const huge(200000, ':');
    std::string const tildes(200000, '~');
    std::string const brackets = std::string(50000, '(') + "layer" + std::string(50000, ')');
    char const* const texts[] = {"", ":", "*", "~", "::", "~~", "*:", ":*", "~:", "a~b:door",
                                 "a:b:c", "door~x~y", "((layer))", "(layer", "(parent)(",
                                 "*(sprite)~", "*:~"};
    // The results are dropped on purpose, since any answer is accepted here, null included.
    auto const resolveAll = [&](std::string const& text)
    {
        Layer* out = nullptr;
        TargetLayer(text).GetTarget(screen, door);
        TargetSprite(text).GetTarget(screen, door, &out);
        TargetSprite(text, 301).GetTypedTarget(screen, door, &out);
        TargetSprite(text).GetTarget(screen, std::string("door"), &out);
        TargetSpriteSet(text).GetTarget(screen, door, &out);
        TargetActionList(text, true).GetTarget(screen, door, &out);
        TargetActionList(text, false).GetTarget(nullptr, nullptr, &out);
        TargetActionSet(text, true).GetTarget(screen, door, &out);
        TargetActionSet(text, false).GetTarget(nullptr, std::string(), &out);
    };
    for (char const* text : texts)
        resolveAll(text);
    resolveAll(huge);
    resolveAll(tildes);
    resolveAll(brackets);

    // A '~' before the ':' starts no attached part: it is part of the layer's name.
    TargetSprite const early("a~b:door");
    EXPECT_EQ("a~b", early.GetLayerPart().GetName().GetText());
    EXPECT_EQ("door", early.GetSpriteName().GetText());
    EXPECT_TRUE(early.GetAttachedName().IsEmpty());
    Layer::AddLayer(new Layer("a~b"));
    Layer* const ab = Layer::GetLayer("a~b");
    ab->AddSprite([] {
        TestSprite* s = new TestSprite();
        s->SetName("door");
        return s;
    }());
    // "screen" has a sprite named "door" as well, so getting the one from "a~b" proves that the
    // layer part was used and not the base layer.
    EXPECT_EQ(ab->GetSprite("door"), early.GetTarget(screen, nullptr, nullptr));

    // Several ':' or '~': each split at the first.
    TargetSprite const many("l:s:t~a~b");
    EXPECT_EQ("l", many.GetLayerPart().GetName().GetText());
    EXPECT_EQ("s:t", many.GetSpriteName().GetText());
    EXPECT_EQ("a~b", many.GetAttachedName().GetText());
    TargetActionList const list("l:a:b", false);
    EXPECT_EQ("l", list.GetLayerPart().GetName().GetText());
    EXPECT_EQ("a:b", list.GetListName().GetText());
    TargetSpriteSet const set("l:a:b");
    EXPECT_EQ("a:b", set.GetSetName().GetText());
    // Only the first '*' is taken as a marker, and the second stays in the sprite's name.
    TargetActionSet const starred("**x", false);
    EXPECT_EQ("*x", starred.GetSpritePart().GetSpriteName().GetText());

    // "((layer))" names the sprite "(screen)", which is not there: nothing, and not the base.
    EXPECT_EQ(nullptr, TargetSprite("((layer))").GetTarget(screen, door, nullptr));
}

// A scene fixture: the layer's default clock is ended with it.
class ActionVarNameColor : public SceneTest
{
};

// The name goes to the colour table only after its tokens are replaced, so "(layer)_(sprite)" is
// asked for as "hall_dim". The colour found is then changed by the blue attribute: 0xFF102030 with
// "+1" is 0xFF102031.
TEST_F(ActionVarNameColor, ColourNamesResolveTheirTokensBeforeTheLookup)
{
    RegisterAll(); // installs the resolver
    std::string asked;
    // The lookup captures `asked` by reference, so it must be removed before this test returns, as
    // the last line does.
    Utilities::SetColorLookup(
        [&](std::string const& name, unsigned& color)
        {
            asked = name;
            color = 0xFF102030u;
            // The colour is written for every name, but only "hall_dim" is reported as found. The
            // second case thus shows that a colour left by a failed lookup is ignored.
            return name == "hall_dim";
        });
    Layer hall("hall");
    TestSprite sprite;
    sprite.SetName("dim");
    // The raw string needs its own delimiter because the text contains a bracket followed by a
    // quote, which would end a plain raw literal too early.
    XmlDocument doc(test::ParseXml(R"x(<c color="(layer)_(sprite)" blue="+1"/>)x"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(0xFF102031u, Utilities::ParseColor(doc.Get(), &hall, &sprite, 7));
    EXPECT_EQ("hall_dim", asked);

    // Without a context the tokens stay, and the table has no such name: 0, then modified.
    EXPECT_EQ(0x00000001u, Utilities::ParseColor(doc.Get(), nullptr, nullptr, 7));
    EXPECT_EQ("(layer)_(sprite)", asked);
    Utilities::SetColorLookup(nullptr);
}

} // namespace
