// The attachment actions on code-built layers: copies attached under their names and found
// through host~name, bindings, the shared in-layer filter, and the lifetimes around them: a
// copy deleted with its host, detached while a list acts on it or a fade steps on it, and
// renamed before it is detached. Run under ASan and LSan as well.
#include "script/SpriteActionTestSupport.h"

#include "scene/AttachedObject.h"
#include "scene/filters/InLayer.h"
#include "script/TargetSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace quorl;
using quorl::test::Probes;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

namespace
{

// A screen "room" with the sprites "frame" and "star".
class AttachmentActions : public test::SpriteActionTest
{
protected:
    // Only raw pointers are kept here. The fixture does not delete the layer or the sprites
    // itself, so a test that removes a layer must not use that layer's sprites afterwards.
    void SetUp() override
    {
        SpriteActionTest::SetUp();
        room = PushLayer(new TestLayer("room"));
        frame = AddSprite(room, "frame");
        star = AddSprite(room, "star");
        // The star gets bounds of its own so that a test can tell whether a copy took them over.
        star->SetBounds(QuorlRect<int>(0, 9, 0, 9), 0);
    }

    // Several actions in one string form one list and run in order. With acting left null, an
    // action whose sprite attribute is empty has no acting sprite to fall back on.
    void RunOnRoom(std::string const& actions, Sprite* acting = nullptr)
    {
        Run("<l>" + actions + "</l>", room, acting);
    }
    // Names are resolved from the room without an acting sprite, so the result depends on the name
    // alone. A name that leads nowhere gives null, which the tests use to show that something is
    // gone.
    Sprite* Find(std::string const& name) const
    {
        return TargetSprite(name).GetTarget(room, nullptr, nullptr);
    }
    // Compares addresses, not names, so it counts how often one shared record stands in the host's
    // list.
    static std::size_t Count(Sprite const* host, AttachedObject const* record)
    {
        auto const& records = host->GetAttachedObjects();
        return std::size_t(std::count(records.begin(), records.end(), record));
    }

    TestLayer* room = nullptr;
    TestSprite* frame = nullptr;
    TestSprite* star = nullptr;
};

} // namespace

TEST_F(AttachmentActions, AnUnnamedCopyTakesTheCopiedSpritesName)
{
    RunOnRoom(R"~(<attach_sprite sprite="star" attach_to="frame"/>)~");
    Sprite* const copy = Find("frame~star");
    ASSERT_TRUE(copy);
    // A different address with the same type and bounds shows a real copy; a binding would give
    // back the star itself.
    EXPECT_NE(star, copy);
    EXPECT_EQ(star->GetType(), copy->GetType());
    EXPECT_EQ(star->GetBounds(), copy->GetBounds());
    EXPECT_EQ(star, Find("star")) << "the sprite copied stays where it is";
    ASSERT_EQ(1u, frame->GetAttachedObjects().size());
    EXPECT_EQ(copy, frame->GetAttachedObjects()[0]->GetData());
    // The copy ticks with its host.
    frame->Tick();
    // One tick of the host gives exactly one tick of the copy, counted from zero.
    EXPECT_EQ(1, static_cast<TestSprite*>(copy)->ticks);
}

TEST_F(AttachmentActions, NamesAndHosts)
{
    // With the room as the layer, "(layer)" becomes "room". "(sprite)" without an acting sprite
    // becomes empty, so the name falls back to "star".
    struct Case
    {
        char const* what;
        char const* xml;
        char const* found; // where the copy is found
        Sprite* acting;
    } const cases[] = {
        {"attach_to empty: the acting sprite", R"~(<attach_sprite sprite="star" name="c"/>)~",
         "frame~c", frame},
        {"a name with a token",
         R"~(<attach_sprite sprite="star" attach_to="frame" name="(layer)"/>)~", "frame~room",
         frame},
        {"a name that resolves empty: the copied sprite's",
         R"~(<attach_sprite sprite="star" attach_to="frame" name="(sprite)"/>)~", "frame~star",
         nullptr},
        {"sprite empty: a copy of the acting sprite",
         R"~(<attach_sprite attach_to="frame" name="me"/>)~", "frame~me", frame},
    };
    // The cases share one frame and nothing is detached between them, so each needs its own name,
    // and the four copies add up to the count checked below.
    for (Case const& c : cases)
    {
        Run(std::string("<l>") + c.xml + "</l>", room, c.acting);
        Sprite* const copy = Find(c.found);
        EXPECT_TRUE(copy) << c.what;
        EXPECT_NE(star, copy) << c.what;
        EXPECT_NE(frame, copy) << c.what;
    }
    EXPECT_EQ(4u, frame->GetAttachedObjects().size());
    // Hosts or sprites that name nothing attach nothing.
    RunOnRoom(R"~(<attach_sprite sprite="nobody" attach_to="frame"/>)~"
              R"~(<attach_sprite sprite="star" attach_to="nobody"/>)~"
              R"~(<bind_sprite sprite="nobody" bind_to="frame"/>)~"
              R"~(<attach_in_layer_filter attach_to="nobody"/><detach_object sprite="nobody"/>)~");
    // Each of the five actions lacks one of its sprites, so the count stays at the four copies
    // from the loop.
    EXPECT_EQ(4u, frame->GetAttachedObjects().size());
}

TEST_F(AttachmentActions, TwoCopiesUnderOneNameAndOneDetach)
{
    RunOnRoom(R"~(<attach_sprite sprite="star" attach_to="frame" name="s"/>)~");
    // Taken before the second copy exists, because afterwards the name alone could not show which
    // of the two answers.
    Sprite* const first = Find("frame~s");
    RunOnRoom(R"~(<attach_sprite sprite="star" attach_to="frame" name="s"/>)~");
    EXPECT_EQ(first, Find("frame~s")) << "the first one of the name";
    ASSERT_EQ(2u, frame->GetAttachedObjects().size());
    // The name reaches only the first copy, so the second is read by position: records stand in
    // the order they were attached.
    Sprite* const second = static_cast<Sprite*>(frame->GetAttachedObjects()[1]->GetData());
    // The LivePtr can still be asked after the copy is deleted, when the raw pointer may no longer
    // be followed.
    LivePtr<Sprite> const firstAlive(first);
    // One detach takes one record, the first that matches, and the second copy then answers to the
    // name.
    RunOnRoom(R"~(<detach_object sprite="frame" name="s"/>)~");
    EXPECT_FALSE(firstAlive.IsAlive()) << "a detached copy is deleted";
    EXPECT_EQ(second, Find("frame~s"));
    // A name the sprite does not hold changes nothing; nor does an absent name.
    RunOnRoom(R"~(<detach_object sprite="frame" name="other"/><detach_object sprite="frame"/>)~");
    EXPECT_EQ(1u, frame->GetAttachedObjects().size());
    EXPECT_EQ(second, Find("frame~s"));
}

TEST_F(AttachmentActions, ABindingDetachedLeavesBothSprites)
{
    RunOnRoom(R"~(<bind_sprite sprite="star" bind_to="frame" name="b"/>)~");
    EXPECT_EQ(star, Find("frame~b")) << "a binding names the sprite itself";
    // The same star is now held twice, as "b" and, for want of a name, as "star". Each binding
    // needs its own detach.
    RunOnRoom(R"~(<bind_sprite sprite="star" bind_to="frame"/>)~");
    EXPECT_EQ(star, Find("frame~star"));
    RunOnRoom(
        R"~(<detach_object sprite="frame" name="b"/><detach_object sprite="frame" name="star"/>)~");
    EXPECT_EQ(nullptr, Find("frame~b"));
    // The list is empty, yet both sprites are still found in the layer: detaching a binding drops
    // the record and deletes no sprite, unlike detaching a copy.
    EXPECT_TRUE(frame->GetAttachedObjects().empty());
    EXPECT_EQ(star, Find("star"));
    EXPECT_EQ(frame, Find("frame"));
}

TEST_F(AttachmentActions, TheInLayerFilterIsShared)
{
    // There is one static record for all sprites, so hosts hold its address and the test can count
    // it by pointer.
    AttachedObject const* const filter = &filters::InLayer::s_attachedObject;
    // The second action names no host and falls back to the acting sprite, so the frame holds the
    // same record twice.
    RunOnRoom(R"~(<attach_in_layer_filter attach_to="frame"/><attach_in_layer_filter/>)~", frame);
    RunOnRoom(R"~(<attach_in_layer_filter attach_to="star"/>)~");
    EXPECT_EQ(2u, Count(frame, filter));
    // Removes one of the frame's two entries. The record itself must not be deleted, since the
    // frame and the star still point to it.
    RunOnRoom(R"~(<detach_object sprite="frame" name="in_layer_filter"/>)~");
    EXPECT_EQ(1u, Count(frame, filter));
    EXPECT_EQ(1u, Count(star, filter));
    EXPECT_EQ("in_layer_filter", filter->GetName()) << "the shared record survives";
    // It still keeps the sprite inside its layer: bounds from -30 move right by 30.
    frame->SetBounds(QuorlRect<int>(-30, 69, 0, 9), 0);
    // The frame still has one entry, so drawing it must still apply the filter.
    frame->Draw();
    EXPECT_EQ(0, frame->GetBounds().left);
}

TEST_F(AttachmentActions, TheCopyGoesWithItsHostsLayer)
{
    // Pushed after the room, so it is the top layer, the one RemoveTopLayer takes below.
    auto* const other = PushLayer(new TestLayer("other"));
    TestSprite* const host = AddSprite(other, "host");
    // The copied star lives in the room but the copy belongs to a host in the other layer, so its
    // lifetime must follow the host, not the original.
    Run(R"~(<l><attach_sprite sprite="room:star" name="c"/></l>)~", other, host);
    LivePtr<Sprite> const copy(TargetSprite("other:host~c").GetTarget(room, nullptr, nullptr));
    ASSERT_TRUE(copy.IsAlive());
    // A sprite bound to itself, and to the star of another layer.
    Run(R"~(<l><bind_sprite name="self"/><bind_sprite sprite="room:star" name="far"/></l>)~", other,
        host);
    EXPECT_EQ(host, TargetSprite("other:host~self").GetTarget(room, nullptr, nullptr));
    ASSERT_EQ(other, Layer::s_layers.back());
    // The host is gone after this; only the LivePtr and the star are looked at from here on.
    Layer::RemoveTopLayer(Layer::s_layers);
    EXPECT_FALSE(copy.IsAlive());
    EXPECT_EQ(star, Find("star"));
    // A binding is recorded on its host only, so the star holds nothing that could point back to
    // the deleted one.
    EXPECT_TRUE(star->GetAttachedObjects().empty());
}

TEST_F(AttachmentActions, AListActingOnTheCopyThatDetachesItGoesOnDetached)
{
    RunOnRoom(R"~(<attach_sprite sprite="star" attach_to="frame" name="c"/>)~");
    LivePtr<Sprite> const copy(Find("frame~c"));
    // The list deletes its own acting sprite in its second action. The hide, set_scale and show
    // after it must cope with having no sprite, and the wait carries the list into a later tick.
    room->SetActionList(
        "inner",
        test::ParseList(R"~(<l><t_log id="before"/><detach_object sprite="frame" name="c"/>)~"
                        R"~(<hide/><set_scale scale="2"/><t_wait id="w" n="1"/><show/>)~"
                        R"~(<t_log id="after"/></l>)~"));
    RunOnRoom(R"~(<queue_action_list action_list="inner" sprite="frame~c"/>)~");
    // The copy is already deleted when the run returns, while the inner list is still waiting.
    EXPECT_FALSE(copy.IsAlive());
    Tick();
    // "after" in the trace proves that the list was not ended along with its sprite.
    EXPECT_EQ("0:before 0:w. 0:after", Probes::Trace());
    EXPECT_TRUE(frame->GetAttachedObjects().empty());
}

TEST_F(AttachmentActions, AFadeSteppingOnTheCopyEndsWhenItIsDetached)
{
    RunOnRoom(R"~(<attach_sprite sprite="star" attach_to="frame" name="c"/>)~"
              R"~(<fade_alpha sprite="frame~c" alpha="0" duration="1"/>)~");
    // The ticks put the fade under way before its sprite is deleted.
    Tick(100);
    Tick(100);
    RunOnRoom(R"~(<detach_object sprite="frame" name="c"/>)~");
    // These ticks give the fade further turns after the deletion; it must end instead of stepping
    // on the deleted copy.
    Ticks(3, 400);
    EXPECT_EQ(nullptr, Find("frame~c"));
    // The fade worked on the copy alone, so the star keeps its colour.
    EXPECT_EQ(0xFFFFFFFFu, star->GetColor());
}

TEST_F(AttachmentActions, ARenamedCopyNeverEntersTheLayersNames)
{
    RunOnRoom(R"~(<attach_sprite sprite="star" attach_to="frame" name="c"/>)~"
              R"~(<set_name current="frame~c" new="ghost"/>)~");
    // The record keeps the name "c" while the sprite is renamed, so the path through the host
    // still works.
    Sprite* const copy = Find("frame~c");
    ASSERT_TRUE(copy);
    EXPECT_EQ("ghost", copy->GetName());
    // An entry for the copy in the layer's names would outlive it, because detaching deletes the
    // copy.
    EXPECT_NE(copy, room->GetSprite("ghost"));
    // Renaming it over a name of the layer leaves that entry alone.
    RunOnRoom(R"~(<set_name current="frame~c" new="star"/>)~");
    EXPECT_EQ(star, Find("star"));
    // The copy is itself called "star" when it is deleted, and this must not take the real star's
    // entry with it.
    RunOnRoom(R"~(<detach_object sprite="frame" name="c"/>)~");
    EXPECT_EQ(nullptr, Find("frame~c"));
    EXPECT_EQ(star, Find("star"));
    EXPECT_EQ(nullptr, Find("ghost"));
    // Both actions look up the old name after the deletion and must find nothing; a stale entry
    // would lead them to a deleted sprite.
    RunOnRoom(R"~(<hide sprite="ghost"/><set_name current="ghost" new="x"/>)~");
    EXPECT_EQ(nullptr, Find("x"));
}

TEST_F(AttachmentActions, ABoundSpriteOfAnotherLayerIsRenamedWithoutAnEntry)
{
    auto* const other = PushLayer(new TestLayer("other"));
    TestSprite* const far = AddSprite(other, "far");
    Run(R"~(<l><bind_sprite sprite="other:far" bind_to="frame" name="f"/>)~"
        R"~(<set_name current="frame~f" new="near"/></l>)~",
        room, nullptr);
    // A binding leads to the sprite itself, so the new name lands on the original in the other
    // layer.
    EXPECT_EQ("near", far->GetName());
    EXPECT_NE(far, room->GetSprite("near"));
    EXPECT_NE(far, other->GetSprite("near")) << "it was found through the room";
}
