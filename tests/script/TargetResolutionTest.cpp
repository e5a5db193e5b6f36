// The run-time name classes resolved over one generated arrangement of layers: resource
// layers, a stack with a character layer, a screen with a dialog above it and, in some rows,
// a locked topmost layer; sprites with attached and bound sprites. Every row gives a text,
// the context (current layer and acting sprite) and the set-up, and expects the object found
// and the layer reported through outLayer.
#include "scene/AttachedObject.h"
#include "scene/Character.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "scene/SceneTestSupport.h"
#include "script/ActionList.h"
#include "script/ActionSet.h"
#include "script/TargetActionList.h"
#include "script/TargetActionSet.h"
#include "script/TargetCharacter.h"
#include "script/TargetLayer.h"
#include "script/TargetSprite.h"
#include "script/TargetSpriteSet.h"

#include "game/Registration.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace quorl;
using quorl::test::SceneTest;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

namespace
{

// What was asked of the layers' sprite sets, as "layer:set"; screens alone hold sets, so a
// plain layer answers null and the asking is what the tests see.
std::vector<std::string> s_setQuestions;

class NamesLayer : public TestLayer
{
public:
    explicit NamesLayer(std::string const& name) : TestLayer(name) {}
    SpriteSet* GetSpriteSet(std::string const& name) override
    {
        s_setQuestions.push_back(GetName() + ":" + name);
        return nullptr;
    }
};

enum Setup : unsigned
{
    kPlain = 0,
    kTopmost = 1,       // a locked topmost layer "top" holds the lists and sets "shared"
    kAllowGlobal = 2,   // the name's user allows the global search of plain names
    kDefaultGlobal = 4, // sysconfig.xml switches the global search of plain names on
};

enum Kind
{
    kLayer,
    kLayerByName,
    kSprite,
    kBaseSprite,
    kSpriteByName,
    kTypedSprite, // required class: the test sprites' own
    kWrongType,   // required class: one the test sprites do not have
    kSpriteSet,
    kCharacter,
    kList,
    kListByName,
    kSet,
    kSetByName,
};

struct Row
{
    Kind kind;
    char const* text;
    char const* layer;  // the current layer's label, "" for none
    char const* sprite; // the acting sprite's label ("layer/sprite"), or its name for the
                        // name forms; "" for none
    unsigned setup;
    char const* expect; // the label of the object found, "" for none
    char const* out;    // the outLayer's label: "" null, "-" left unchanged
};

// The arrangement: labels every object it makes, and reads a result back as a label.
class World
{
public:
    explicit World(unsigned setup)
    {
        TargetActionList::s_allowDefaultGlobal = (setup & kDefaultGlobal) != 0;
        TargetActionSet::s_allowDefaultGlobal = (setup & kDefaultGlobal) != 0;

        // Resource layers in order of addition; "twin" also names a stack layer.
        Layer* const res1 = Resource("res1", {"shared", "res"});
        Resource("twin", {"which"});
        Resource("res2", {"shared", "res", "low"});
        (void)res1;

        // The stack, bottom first.
        Stacked(new NamesLayer("bottom"), {"shared", "low"});
        Stacked(new NamesLayer("twin"), {"which"});
        Character* const hero = new Character("hero", nullptr);
        Label(hero, "hero");
        Layer::AddCharacter(hero);
        hero->SetDefaultSprite(AddSprite(hero, "hero")); // the character's flipbook
        Layer* const screen = Stacked(new NamesLayer("screen"), {"shared", "screen_own"});
        Layer* const dialog = Stacked(new NamesLayer("dialog"), {"shared", "dlg"});

        Sprite* const door = AddSprite(screen, "door");
        Sprite* const key = AddSprite(screen, "key");
        AddSprite(screen, "screen"); // bears its layer's name
        AddSprite(dialog, "door");
        AddSprite(dialog, "ok");

        // The screen's door: an attached knob, the bound key, and a record of another kind.
        TestSprite* const knob = new TestSprite();
        knob->SetName("knob");
        Label(knob, "knob");
        door->AttachSprite(knob, "knob", false);
        door->BindSprite(key, "key", false);
        door->AttachObject(&m_otherRecord);
        // Their own action sets.
        OwnSet(door, "screen/door");
        OwnSet(knob, "knob");

        if (setup & kTopmost)
        {
            Layer* const top = new NamesLayer("top");
            Label(top, "top");
            Entries(top, {"shared"});
            Layer::s_topmostLayer = top;
        }
        Label(&m_sentinel, "-");
    }
    World(World const&) = delete;
    World& operator=(World const&) = delete;

    ~World()
    {
        Layer::Shutdown();
        TargetActionList::s_allowDefaultGlobal = false;
        TargetActionSet::s_allowDefaultGlobal = false;
    }

    // The object of that label (a layer, or a sprite as "layer/sprite"); null for "".
    template <typename T> T* Get(std::string const& label) const
    {
        for (auto const& [object, name] : m_labels)
            if (name == label)
                return static_cast<T*>(const_cast<void*>(object));
        return nullptr;
    }
    std::string LabelOf(void const* object) const
    {
        if (!object)
            return "";
        auto const it = m_labels.find(object);
        return it == m_labels.end() ? "<unlabelled>" : it->second;
    }
    Layer* Sentinel() { return &m_sentinel; }

private:
    void Label(void const* object, std::string const& label) { m_labels[object] = label; }

    Sprite* AddSprite(Layer* layer, std::string const& name)
    {
        TestSprite* const sprite = new TestSprite();
        sprite->SetName(name);
        layer->AddSprite(sprite);
        Label(sprite, layer->GetName() + "/" + name);
        return sprite;
    }
    void OwnSet(Sprite* sprite, std::string const& label)
    {
        SharedPtr<ActionSet> set(new ActionSet());
        Label(set.get(), label + "*");
        sprite->SetActionSet(set);
    }
    // A list and a set under each name, labelled "layer#name" and "layer*name"; resource
    // layers' labels start with "res:".
    void Entries(Layer* layer, std::vector<std::string> const& names, std::string const& prefix = "")
    {
        for (std::string const& name : names)
        {
            SharedPtr<ActionList> list(new ActionList());
            SharedPtr<ActionSet> set(new ActionSet());
            Label(list.get(), prefix + layer->GetName() + "#" + name);
            Label(set.get(), prefix + layer->GetName() + "*" + name);
            layer->SetActionList(name, list);
            layer->SetActionSet(name, set);
        }
    }
    Layer* Stacked(Layer* layer, std::vector<std::string> const& names)
    {
        Label(layer, layer->GetName());
        Entries(layer, names);
        Layer::AddLayer(layer);
        return layer;
    }
    Layer* Resource(std::string const& name, std::vector<std::string> const& names)
    {
        Layer* const layer = new NamesLayer(name);
        Label(layer, "res:" + name);
        Entries(layer, names, "res:");
        Layer::AddResourceLayer(layer);
        return layer;
    }

    std::map<void const*, std::string> m_labels;
    AttachedObject m_otherRecord{0, "filter", nullptr, {}, {}, {}, {}};
    Layer m_sentinel{"sentinel"};
};

// The label of what the row's text resolves to; outLayer's label goes to `out`.
std::string Resolve(World& world, Row const& row, std::string& out)
{
    Layer* const layer = world.Get<Layer>(row.layer);
    // The name forms take the sprite column as a name, the others as a sprite's label.
    bool const byName = row.kind == kLayerByName || row.kind == kSpriteByName ||
                        row.kind == kListByName || row.kind == kSetByName;
    Sprite* const sprite = byName ? nullptr : world.Get<Sprite>(row.sprite);
    std::string const spriteName = byName ? row.sprite : "";
    bool const allowGlobal = (row.setup & kAllowGlobal) != 0;
    Layer* outLayer = world.Sentinel();
    std::string found;
    switch (row.kind)
    {
    case kLayer:
        found = world.LabelOf(TargetLayer(row.text).GetTarget(layer, sprite));
        break;
    case kLayerByName:
        found = world.LabelOf(TargetLayer(row.text).GetTarget(layer, spriteName));
        break;
    case kSprite:
        found = world.LabelOf(TargetSprite(row.text).GetTarget(layer, sprite, &outLayer));
        break;
    case kBaseSprite:
        found = world.LabelOf(TargetSprite(row.text).GetBaseTarget(layer, sprite, &outLayer));
        break;
    case kSpriteByName:
        found = world.LabelOf(TargetSprite(row.text).GetTarget(layer, spriteName, &outLayer));
        break;
    case kTypedSprite:
        found = world.LabelOf(
            TargetSprite(row.text, TestSprite().GetType()).GetTypedTarget(layer, sprite, &outLayer));
        break;
    case kWrongType:
        found = world.LabelOf(TargetSprite(row.text, 301).GetTypedTarget(layer, sprite, &outLayer));
        break;
    case kSpriteSet:
        s_setQuestions.clear();
        found = world.LabelOf(TargetSpriteSet(row.text).GetTarget(layer, sprite, &outLayer));
        for (std::string const& question : s_setQuestions)
            found += "?" + question;
        break;
    case kCharacter:
        found = world.LabelOf(TargetCharacter(row.text).GetTarget(layer, sprite));
        break;
    case kList:
        found = world.LabelOf(
            TargetActionList(row.text, allowGlobal).GetTarget(layer, sprite, &outLayer).get());
        break;
    case kListByName:
        found = world.LabelOf(
            TargetActionList(row.text, allowGlobal).GetTarget(layer, spriteName, &outLayer).get());
        break;
    case kSet:
        found = world.LabelOf(
            TargetActionSet(row.text, allowGlobal).GetTarget(layer, sprite, &outLayer).get());
        break;
    case kSetByName:
        found = world.LabelOf(
            TargetActionSet(row.text, allowGlobal).GetTarget(layer, spriteName, &outLayer).get());
        break;
    }
    out = world.LabelOf(outLayer);
    return found;
}

// Rows whose kind reports no outLayer expect "-" there.
Row const kRows[] = {
    // --- Layers -------------------------------------------------------------------------
    {kLayer, "", "screen", "", kPlain, "screen", "-"},
    {kLayer, "", "", "", kPlain, "", "-"},
    {kLayer, "(layer)", "dialog", "", kPlain, "dialog", "-"},
    {kLayer, "(sprite)", "dialog", "screen/screen", kPlain, "screen", "-"},
    {kLayer, "(sprite)", "dialog", "", kPlain, "", "-"},
    {kLayer, "(parent)", "dialog", "", kPlain, "screen", "-"},
    {kLayer, "(parent)", "bottom", "", kPlain, "", "-"},
    {kLayer, "dialog", "", "", kPlain, "dialog", "-"},
    {kLayer, "res1", "screen", "", kPlain, "res:res1", "-"},
    {kLayer, "twin", "screen", "", kPlain, "res:twin", "-"}, // resource layers before the stack
    {kLayer, "top", "screen", "", kTopmost, "top", "-"},
    {kLayer, "(layer)x", "", "", kPlain, "", "-"},
    {kLayerByName, "(sprite)", "", "dialog", kPlain, "dialog", "-"},
    {kLayerByName, "(sprite)", "", "", kPlain, "", "-"},

    // --- Sprites --------------------------------------------------------------------------
    {kSprite, "", "screen", "screen/key", kPlain, "screen/key", "screen"},
    {kSprite, "", "screen", "", kPlain, "", "screen"},
    {kSprite, "", "", "screen/key", kPlain, "", ""},
    {kSprite, "(sprite)", "dialog", "screen/key", kPlain, "screen/key", "dialog"},
    {kSprite, "(layer)", "screen", "", kPlain, "screen/screen", "screen"},
    {kSprite, "door", "screen", "", kPlain, "screen/door", "screen"},
    {kSprite, "door", "dialog", "", kPlain, "dialog/door", "dialog"},
    {kSprite, "missing", "screen", "", kPlain, "", "screen"},
    {kSprite, "dialog:door", "screen", "", kPlain, "dialog/door", "dialog"},
    {kSprite, "(layer):door", "dialog", "", kPlain, "dialog/door", "dialog"},
    {kSprite, "(parent):door", "dialog", "", kPlain, "screen/door", "screen"},
    {kSprite, "(sprite):door", "dialog", "screen/screen", kPlain, "screen/door", "screen"},
    {kSprite, "screen:(sprite)", "screen", "screen/key", kPlain, "screen/key", "screen"},
    {kSprite, "screen:(sprite)", "dialog", "dialog/door", kPlain, "screen/door", "screen"},
    {kSprite, "dialog:", "screen", "", kPlain, "", "dialog"},     // no default sprite
    {kSprite, "hero:", "screen", "", kPlain, "hero/hero", "hero"}, // the character's flipbook
    {kSprite, "hero:missing", "screen", "", kPlain, "hero/hero", "hero"},
    {kSprite, "missing", "hero", "", kPlain, "hero/hero", "hero"},
    {kSprite, "nowhere:door", "screen", "", kPlain, "", ""},
    {kSprite, "door~knob", "screen", "", kPlain, "knob", "screen"},
    {kSprite, "door~key", "screen", "", kPlain, "screen/key", "screen"}, // bound
    {kSprite, "door~filter", "screen", "", kPlain, "", "screen"},        // another kind
    {kSprite, "door~none", "screen", "", kPlain, "", "screen"},          // not the base
    {kSprite, "~knob", "screen", "screen/door", kPlain, "knob", "screen"},
    {kSprite, "screen:door~knob", "dialog", "", kPlain, "knob", "screen"},
    {kSprite, "dialog:door~knob", "screen", "", kPlain, "", "dialog"},
    {kSprite, "door~(sprite)", "screen", "knob", kPlain, "knob", "screen"}, // by the actor's name
    {kSprite, "door~(sprite)", "screen", "", kPlain, "", "screen"},         // the token stays
    {kBaseSprite, "door~none", "screen", "", kPlain, "screen/door", "screen"},
    {kTypedSprite, "door~knob", "screen", "", kPlain, "knob", "screen"},
    {kWrongType, "door", "screen", "", kPlain, "", "screen"},
    {kWrongType, "missing", "screen", "", kPlain, "", "screen"},
    // The name forms: the acting sprite is only a name, found in the current layer.
    {kSpriteByName, "", "screen", "key", kPlain, "screen/key", "screen"},
    {kSpriteByName, "(sprite)", "screen", "key", kPlain, "screen/key", "screen"},
    {kSpriteByName, "screen:(sprite)", "screen", "key", kPlain, "screen/key", "screen"},
    {kSpriteByName, "dialog:(sprite)", "screen", "door", kPlain, "dialog/door", "dialog"},
    {kSpriteByName, "door~knob", "screen", "", kPlain, "knob", "screen"},
    {kSpriteByName, "door~key", "screen", "", kPlain, "", "screen"}, // bound: not here

    // --- Sprite sets: the layer asked, and for which name ----------------------------------
    {kSpriteSet, "cards", "screen", "", kPlain, "?screen:cards", "screen"},
    {kSpriteSet, "(layer)", "screen", "", kPlain, "?screen:screen", "screen"},
    {kSpriteSet, "(layer):(sprite)s", "screen", "screen/key", kPlain, "?screen:keys", "screen"},
    {kSpriteSet, "dialog:(layer)", "screen", "", kPlain, "?dialog:screen", "dialog"},
    {kSpriteSet, "nowhere:cards", "screen", "", kPlain, "", ""},
    {kSpriteSet, "cards", "", "", kPlain, "", ""},

    // --- Characters -----------------------------------------------------------------------
    {kCharacter, "", "hero", "", kPlain, "hero", "-"},
    {kCharacter, "(layer)", "hero", "", kPlain, "hero", "-"},
    {kCharacter, "", "screen", "", kPlain, "", "-"},
    {kCharacter, "", "", "", kPlain, "", "-"},
    {kCharacter, "(sprite)", "screen", "hero/hero", kPlain, "hero", "-"},
    {kCharacter, "(sprite)", "screen", "", kPlain, "", "-"},
    {kCharacter, "(parent)", "screen", "", kPlain, "hero", "-"},
    {kCharacter, "hero", "", "", kPlain, "hero", "-"},
    {kCharacter, "nobody", "hero", "", kPlain, "", "-"},

    // --- Action lists ---------------------------------------------------------------------
    // A plain name from the screen: the screen and below, never the dialog above it.
    {kList, "shared", "screen", "", kTopmost, "screen#shared", "screen"},
    {kList, "shared", "screen", "", kTopmost | kAllowGlobal, "screen#shared", "screen"},
    {kList, "shared", "screen", "", kTopmost | kDefaultGlobal, "screen#shared", "screen"},
    {kList, "shared", "screen", "", kTopmost | kAllowGlobal | kDefaultGlobal, "top#shared", "top"},
    {kList, ":shared", "screen", "", kTopmost, "top#shared", "top"},
    {kList, ":shared", "screen", "", kPlain, "dialog#shared", "dialog"},
    {kList, "shared", "screen", "", kAllowGlobal | kDefaultGlobal, "dialog#shared", "dialog"},
    {kList, "dlg", "screen", "", kPlain, "", ""},
    {kList, ":dlg", "screen", "", kPlain, "dialog#dlg", "dialog"},
    {kList, "low", "screen", "", kPlain, "bottom#low", "bottom"},
    {kList, "res", "screen", "", kPlain, "res:res2#res", "res:res2"},   // newest first
    {kList, ":res", "screen", "", kTopmost, "res:res2#res", "res:res2"}, // after the stack
    {kList, "res", "", "", kPlain, "res:res2#res", "res:res2"},
    {kList, "shared", "", "", kTopmost, "res:res2#shared", "res:res2"}, // no layer: resources only
    {kList, "shared", "top", "", kTopmost, "top#shared", "top"},
    {kList, "low", "top", "", kTopmost, "res:res2#low", "res:res2"},      // the stack is skipped
    {kList, "shared", "res:res1", "", kPlain, "res:res2#shared", "res:res2"}, // from a resource layer
    {kList, "missing", "screen", "", kPlain, "", ""},
    {kList, "dialog:shared", "screen", "", kPlain, "dialog#shared", "dialog"},
    {kList, "dialog:low", "screen", "", kPlain, "", "dialog"}, // that layer only
    {kList, "nowhere:shared", "screen", "", kPlain, "", ""},
    {kList, "(layer):shared", "dialog", "", kPlain, "dialog#shared", "dialog"},
    {kList, "(parent):shared", "dialog", "", kPlain, "screen#shared", "screen"},
    {kList, "res1:res", "screen", "", kPlain, "res:res1#res", "res:res1"},
    {kList, "twin:which", "screen", "", kPlain, "res:twin#which", "res:twin"},
    {kList, "(layer)_own", "screen", "", kPlain, "screen#screen_own", "screen"},
    {kList, "(layer)_own", "", "", kPlain, "", ""},
    {kListByName, "(sprite)_own", "dialog", "screen", kPlain, "screen#screen_own", "screen"},
    {kListByName, "(sprite):dlg", "screen", "dialog", kPlain, "dialog#dlg", "dialog"},

    // --- Action sets ----------------------------------------------------------------------
    {kSet, "*door", "screen", "", kPlain, "screen/door*", "-"},
    // A lone '*' has an empty sprite part: a set name, empty, that nothing bears.
    {kSet, "*", "screen", "screen/door", kPlain, "", ""},
    {kSet, "*(sprite)", "screen", "screen/door", kPlain, "screen/door*", "-"},
    {kSet, "*door~knob", "screen", "", kPlain, "knob*", "-"},
    {kSet, "*key", "screen", "", kPlain, "", "-"},          // a sprite without a set
    {kSet, "*dialog:door", "screen", "", kPlain, "", "-"},  // likewise
    {kSet, "*missing", "screen", "", kPlain, "", "-"},
    {kSet, "*shared", "screen", "", kAllowGlobal | kDefaultGlobal, "", "-"},
    {kSet, "shared", "screen", "", kTopmost, "screen*shared", "screen"},
    {kSet, "shared", "screen", "", kTopmost | kAllowGlobal | kDefaultGlobal, "top*shared", "top"},
    {kSet, ":dlg", "screen", "", kPlain, "dialog*dlg", "dialog"},
    {kSet, "dlg", "screen", "", kPlain, "", ""},
    {kSet, "dialog:shared", "screen", "", kPlain, "dialog*shared", "dialog"},
    {kSet, "nowhere:shared", "screen", "", kPlain, "", ""},
    {kSet, "res", "", "", kPlain, "res:res2*res", "res:res2"},
    {kSetByName, "*(sprite)", "screen", "door", kPlain, "screen/door*", "-"},
    {kSetByName, "(sprite)", "screen", "shared", kPlain, "screen*shared", "screen"},
};

class TargetResolution : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        RegisterAll(); // the attach and bind kinds
    }
};

TEST_F(TargetResolution, EveryFormAndLookupOrderFindsItsObjectAndLayer)
{
    for (Row const& row : kRows)
    {
        World world(row.setup);
        std::string out;
        std::string const found = Resolve(world, row, out);
        EXPECT_EQ(row.expect, found) << "kind " << row.kind << " \"" << row.text << "\" in \""
                                     << row.layer << "\" by \"" << row.sprite << "\"";
        EXPECT_EQ(row.out, out) << "outLayer of kind " << row.kind << " \"" << row.text
                                << "\" in \"" << row.layer << "\"";
    }
}

TEST_F(TargetResolution, GlobalFlagIsFixedWhenTheNameIsParsed)
{
    World world(kTopmost);
    Layer* const screen = world.Get<Layer>("screen");
    TargetActionList::s_allowDefaultGlobal = true;
    TargetActionSet::s_allowDefaultGlobal = true;
    TargetActionList const list("shared", true);
    TargetActionSet const set("shared", true);
    TargetActionList::s_allowDefaultGlobal = false;
    TargetActionSet::s_allowDefaultGlobal = false;
    EXPECT_TRUE(list.IsGlobal());
    EXPECT_TRUE(set.IsGlobal());
    EXPECT_EQ("top#shared", world.LabelOf(list.GetTarget(screen, nullptr, nullptr).get()));
    EXPECT_EQ("top*shared", world.LabelOf(set.GetTarget(screen, nullptr, nullptr).get()));

    // A later parse reads the switch as it is then.
    TargetActionList later("x", true);
    later.Parse("shared", true);
    EXPECT_FALSE(later.IsGlobal());
    EXPECT_EQ("screen#shared", world.LabelOf(later.GetTarget(screen, nullptr, nullptr).get()));
}

TEST_F(TargetResolution, NothingIsCachedBetweenUses)
{
    World world(kPlain);
    Layer* const screen = world.Get<Layer>("screen");
    TargetSprite const door("door");
    TargetActionList const list("dialog:dlg", false);
    Sprite* const before = door.GetTarget(screen, nullptr, nullptr);
    ASSERT_NE(nullptr, before);
    ASSERT_TRUE(list.GetTarget(screen, nullptr, nullptr));

    // The sprite renamed away and the dialog removed: the same names now find nothing.
    screen->RenameSprite(before, "gate");
    Layer::RemoveTopLayer(Layer::s_layers);
    EXPECT_EQ(nullptr, door.GetTarget(screen, nullptr, nullptr));
    Layer* out = screen;
    EXPECT_FALSE(list.GetTarget(screen, nullptr, &out));
    EXPECT_EQ(nullptr, out);
}

TEST_F(TargetResolution, CopiesKeepEveryPart)
{
    World world(kTopmost);
    Layer* const screen = world.Get<Layer>("screen");
    Sprite* const door = world.Get<Sprite>("screen/door");

    TargetSprite typed("x", 301);
    typed = TargetSprite("door~knob", TestSprite().GetType());
    EXPECT_EQ("knob", world.LabelOf(typed.GetTypedTarget(screen, nullptr, nullptr)));
    EXPECT_EQ(TestSprite().GetType(), typed.GetRequiredClassId());

    TargetActionList::s_allowDefaultGlobal = true;
    TargetActionList list;
    list = TargetActionList("shared", true);
    TargetActionList::s_allowDefaultGlobal = false;
    EXPECT_EQ("top#shared", world.LabelOf(list.GetTarget(screen, nullptr, nullptr).get()));

    TargetActionSet set(":shared", false);
    set = TargetActionSet("*(sprite)", false);
    EXPECT_EQ("screen/door*", world.LabelOf(set.GetTarget(screen, door, nullptr).get()));
    set = TargetActionSet("dialog:shared", false);
    EXPECT_TRUE(set.GetSpritePart().IsEmpty());
    EXPECT_EQ("dialog*shared", world.LabelOf(set.GetTarget(screen, door, nullptr).get()));
}

TEST_F(TargetResolution, EmptinessCoversEveryPart)
{
    struct Case
    {
        char const* text;
        bool sprite, spriteSet, list, set;
    };
    Case const cases[] = {
        {"", true, true, true, true},
        {":", true, true, true, true}, // empty parts on both sides
        {"~", true, false, false, false},
        {"*", false, false, false, true}, // the set's sprite part holds the empty name
        {"a:", false, false, false, false},
        {"~b", false, false, false, false},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.sprite, TargetSprite(c.text).IsEmpty()) << c.text;
        EXPECT_EQ(c.spriteSet, TargetSpriteSet(c.text).IsEmpty()) << c.text;
        EXPECT_EQ(c.list, TargetActionList(c.text, false).IsEmpty()) << c.text;
        EXPECT_EQ(c.set, TargetActionSet(c.text, false).IsEmpty()) << c.text;
    }
}

} // namespace
