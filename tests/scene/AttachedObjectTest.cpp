// Attached objects on sprites: the attach types, attaching, binding and detaching, the
// walks that call the records while callbacks change the list or delete the host, and the
// in-layer filter.
#include "scene/AttachedObject.h"

#include "SceneTestSupport.h"
#include "core/Clock.h"
#include "core/Quorl.h"
#include "game/GameTimeDisplay.h"
#include "game/Registration.h"
#include "scene/AttachedObjectTypes.h"
#include "scene/Cursor.h"
#include "scene/Layer.h"
#include "scene/ParticleSys.h"
#include "scene/Sprite.h"
#include "scene/filters/InLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using quorl::test::SceneTest;
using quorl::test::TestSprite;

namespace
{

// A record owned by the test whose callbacks append "<name><event>" to a log: t tick,
// b pre-draw (before), a post-draw (after), x destroy.
class LoggedRecord
{
public:
    LoggedRecord(std::string const& name, std::string* log)
        : record(7, name, nullptr, Logger(name + "t", log), Logger(name + "b", log),
                 Logger(name + "a", log), Logger(name + "x", log))
    {
    }
    AttachedObject record;

private:
    static AttachedObject::Callback Logger(std::string const& entry, std::string* log)
    {
        return [entry, log](Sprite*, AttachedObject const*) { *log += entry + " "; };
    }
};

// A sprite that logs its own draws ("D") and ticks ("T").
class LoggingSprite : public TestSprite
{
public:
    explicit LoggingSprite(std::string* log) : m_log(log)
    {
        onTick = [log](TestSprite*) { *log += "T "; };
    }
    bool GetCurrentDrawData(SpriteDrawData& data) override
    {
        *m_log += "D ";
        return TestSprite::GetCurrentDrawData(data);
    }

private:
    std::string* m_log;
};

} // namespace

class AttachedObjects : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        RegisterAll();
    }
};

TEST_F(AttachedObjects, AttachTypesAreNumberedInTheDocumentedOrder)
{
    EXPECT_EQ(1u, Cursor::s_attachType);
    EXPECT_EQ(2u, filters::InLayer::s_attachedObject.GetType());
    EXPECT_EQ(3u, AttachTypes::s_gameTimeDisplay);
    EXPECT_EQ(3u, GameTimeDisplay::s_attachType);
    EXPECT_EQ(4u, ParticleSys::s_attachType);
    EXPECT_EQ(5u, Sprite::s_attachType);
    EXPECT_EQ(6u, Sprite::s_bindType);
    RegisterAll();
    EXPECT_EQ(6u, Sprite::s_bindType);
    EXPECT_EQ(7u, AttachedObject::RegisterAttachType());

    TestSprite host;
    TestSprite other;
    AttachedObject const* const attached = host.AttachSprite(new TestSprite(), "a", false);
    AttachedObject const* const bound = host.BindSprite(&other, "b", false);
    EXPECT_EQ(Sprite::s_attachType, attached->GetType());
    EXPECT_EQ(Sprite::s_bindType, bound->GetType());
    EXPECT_EQ(&other, bound->GetData());
}

TEST_F(AttachedObjects, CallbacksRunInListOrderAroundTheSpritesOwnWork)
{
    std::string log;
    LoggingSprite host(&log);
    LoggedRecord first("1", &log);
    LoggedRecord second("2", &log);
    host.AttachObject(&first.record);
    host.AttachObject(&second.record);
    host.Tick();
    EXPECT_EQ("1t 2t T ", log);
    log.clear();
    host.Draw();
    EXPECT_EQ("1b 2b D 1a 2a ", log);
    // Invisible: the callbacks still run, the sprite is not drawn.
    log.clear();
    host.SetVisible(false);
    host.Draw();
    EXPECT_EQ("1b 2b 1a 2a ", log);
    log.clear();
    EXPECT_TRUE(host.DetachObject(&first.record));
    EXPECT_EQ("1x ", log);
    log.clear();
    // Destroying the host: every remaining record's destroy callback.
    {
        TestSprite dying;
        dying.AttachObject(&first.record);
        dying.AttachObject(&second.record);
    }
    EXPECT_EQ("1x 2x ", log);
    log.clear();
    host.DetachObject(&second.record);
}

TEST_F(AttachedObjects, DetachByNameRemovesTheFirstOnly)
{
    std::string log;
    TestSprite host;
    LoggedRecord first("a", &log);
    LoggedRecord second("a", &log);
    host.AttachObject(&first.record);
    host.AttachObject(&second.record);
    EXPECT_EQ(&first.record, host.GetAttachedObject("a"));
    EXPECT_TRUE(host.DetachObject("a"));
    EXPECT_EQ("ax ", log);
    ASSERT_EQ(1u, host.GetAttachedObjects().size());
    EXPECT_EQ(&second.record, host.GetAttachedObjects()[0]);
    EXPECT_EQ(&second.record, host.GetAttachedObject("a"));
    EXPECT_TRUE(host.DetachObject("a"));
    EXPECT_FALSE(host.DetachObject("a"));
    EXPECT_EQ(nullptr, host.GetAttachedObject("a"));

    // The same with attached sprites: the first copy goes, the second stays.
    TestSprite* const one = new TestSprite();
    TestSprite* const two = new TestSprite();
    LivePtr<Sprite> const liveOne(one);
    LivePtr<Sprite> const liveTwo(two);
    host.AttachSprite(one, "c", false);
    host.AttachSprite(two, "c", false);
    EXPECT_TRUE(host.DetachObject("c"));
    EXPECT_FALSE(liveOne);
    EXPECT_TRUE(liveTwo);
    EXPECT_EQ(two, host.GetAttachedObject("c")->GetData());
}

TEST_F(AttachedObjects, DetachingARecordTheSpriteDoesNotHoldCallsNothing)
{
    std::string log;
    TestSprite host;
    TestSprite other;
    LoggedRecord record("r", &log);
    other.AttachObject(&record.record);
    EXPECT_FALSE(host.DetachObject(&record.record));
    EXPECT_FALSE(host.DetachObject("r"));
    EXPECT_FALSE(host.DetachObject(nullptr));
    EXPECT_EQ("", log);
    EXPECT_EQ(&record.record, other.GetAttachedObject("r"));
    other.DetachObject(&record.record);
}

TEST_F(AttachedObjects, DestroyingAHostDeletesItsChildrenAndLeavesBoundSpritesAlive)
{
    TestSprite* const host = new TestSprite();
    TestSprite* const child = new TestSprite();
    TestSprite* const grandchild = new TestSprite();
    TestSprite bound;
    LivePtr<Sprite> const liveChild(child);
    LivePtr<Sprite> const liveGrandchild(grandchild);
    child->AttachSprite(grandchild, "g", false);
    host->AttachSprite(child, "c", false);
    host->BindSprite(&bound, "b", false);
    delete host;
    EXPECT_FALSE(liveChild);
    EXPECT_FALSE(liveGrandchild);
    EXPECT_TRUE(bound.GetLifeline().IsAlive());
    // The bound sprite forgot its host: dying later reaches nothing (the sanitizer build
    // checks).
}

TEST_F(AttachedObjects, ABoundSpriteThatDiesIsUnboundFromItsHosts)
{
    TestSprite first;
    TestSprite second;
    TestSprite* const bound = new TestSprite();
    first.BindSprite(bound, "b", false);
    second.BindSprite(bound, "b", false);
    second.BindSprite(bound, "again", false);
    TestSprite* const kept = new TestSprite();
    first.BindSprite(kept, "k", false);
    delete bound;
    EXPECT_EQ(nullptr, first.GetAttachedObject("b"));
    EXPECT_EQ(nullptr, second.GetAttachedObject("b"));
    EXPECT_EQ(nullptr, second.GetAttachedObject("again"));
    EXPECT_NE(nullptr, first.GetAttachedObject("k"));
    // Detaching a binding leaves both sprites alone; the bound one may die afterwards.
    LivePtr<Sprite> const liveKept(kept);
    EXPECT_TRUE(first.DetachObject("k"));
    EXPECT_TRUE(liveKept);
    delete kept;

    // A sprite that binds itself, and a host that binds its own attached child.
    TestSprite* const self = new TestSprite();
    self->BindSprite(self, "me", false);
    TestSprite* const child = new TestSprite();
    self->AttachSprite(child, "child", false);
    self->BindSprite(child, "bound child", false);
    delete self;
}

TEST_F(AttachedObjects, AnAttachedSpriteTicksAndDrawsWithItsHost)
{
    TestSprite host;
    host.SetBounds(QuorlRect<int>(100, 199, 50, 149), 0); // centre (149.5, 99.5)
    TestSprite* const child = new TestSprite();
    child->SetBounds(QuorlRect<int>(0, 9, 0, 9), 0);
    host.AttachSprite(child, "c", false);
    host.Tick();
    EXPECT_EQ(1, child->ticks);
    EXPECT_EQ(1, host.ticks);
    host.Draw();
    EXPECT_EQ(host.GetCenter(), child->GetCenter());
    EXPECT_EQ(QuorlRect<int>(145, 154, 95, 104), child->GetBounds());
}

TEST_F(AttachedObjects, AttachBaseSpriteAttachesACopyOnTheHostsClock)
{
    Clock const* const hostClock = Clock::Get("host");
    TestSprite host(hostClock);
    TestSprite base(Clock::Get("base"));
    base.SetBounds(QuorlRect<int>(0, 9, 0, 9), 1);
    base.SetColor(0x80FF0000);
    AttachedObject const* const record = host.AttachBaseSprite(&base, "copy", false);
    ASSERT_NE(nullptr, record);
    Sprite const* const copy = static_cast<Sprite const*>(record->GetData());
    EXPECT_NE(&base, copy);
    EXPECT_EQ(hostClock, copy->GetClock());
    EXPECT_EQ(base.GetBounds(), copy->GetBounds());
    EXPECT_EQ(0xFFFFFFFFu, copy->GetColor());
    EXPECT_EQ(nullptr, host.AttachBaseSprite(nullptr, "none", false));
    EXPECT_EQ(nullptr, host.AttachSprite(nullptr, "none", false));
    EXPECT_EQ(nullptr, host.BindSprite(nullptr, "none", false));
    EXPECT_EQ(1u, host.GetAttachedObjects().size());
}

// --- Callbacks that change the list -----------------------------------------------------------

TEST_F(AttachedObjects, ATickCallbackThatDetachesItselfIsSafe)
{
    TestSprite host;
    TestSprite* const child = new TestSprite();
    LivePtr<Sprite> const liveChild(child);
    bool aliveAfterDetach = false;
    child->onTick = [&](TestSprite* self)
    {
        EXPECT_TRUE(host.DetachObject("c"));
        // The child's own tick is still running: it goes once the host's walk is over.
        aliveAfterDetach = liveChild.IsAlive();
        self->SetScale(2.0f);
    };
    host.AttachSprite(child, "c", false);
    host.Tick();
    EXPECT_TRUE(aliveAfterDetach);
    EXPECT_FALSE(liveChild);
    EXPECT_TRUE(host.GetAttachedObjects().empty());
    EXPECT_EQ(1, host.ticks);
}

TEST_F(AttachedObjects, AWalkCallsTheRecordsPresentWhenItBegan)
{
    std::string log;
    TestSprite host;
    LoggedRecord later("L", &log);
    LoggedRecord added("N", &log);
    TestSprite* const child = new TestSprite();
    child->onTick = [&](TestSprite*)
    {
        log += "child ";
        // A record detached further down the list is skipped; one attached now waits for
        // the next walk.
        host.DetachObject(&later.record);
        host.AttachObject(&added.record);
    };
    host.AttachSprite(child, "c", false);
    host.AttachObject(&later.record);
    host.Tick();
    EXPECT_EQ("child Lx ", log);
    log.clear();
    child->onTick = nullptr;
    host.Tick();
    EXPECT_EQ("Nt ", log);
    host.DetachObject(&added.record);
}

TEST_F(AttachedObjects, DestroyCallbacksWaitForTheOutermostWalk)
{
    std::string log;
    TestSprite host;
    LoggedRecord target("R", &log);
    // A tick callback that draws the host (a walk inside the walk), whose post-draw
    // callback detaches the target.
    AttachedObject drawer(
        7, "drawer", nullptr,
        [&](Sprite* h, AttachedObject const*)
        {
            h->Draw();
            log += "drawn ";
        },
        AttachedObject::Callback(),
        [&](Sprite* h, AttachedObject const*) { h->DetachObject(&target.record); },
        AttachedObject::Callback());
    host.AttachObject(&drawer);
    host.AttachObject(&target.record);
    host.Tick();
    // The target's callbacks: its pre-draw in the inner walk (before the detach), then its
    // destroy once the tick walk ended; not its tick.
    EXPECT_EQ("Rb drawn Rx ", log);
    host.DetachObject(&drawer);
}

TEST_F(AttachedObjects, AHostDeletedDuringItsWalkStopsTheWalk)
{
    std::string log;
    LoggedRecord after("A", &log);
    Layer* const layer = new Layer("L");
    Layer::AddLayer(layer);
    TestSprite* const host = new TestSprite();
    layer->AddSprite(host);
    TestSprite* const child = new TestSprite();
    TestSprite bound;
    LivePtr<Sprite> const liveHost(host);
    LivePtr<Sprite> const liveChild(child);
    child->onTick = [&](TestSprite*)
    {
        // A script replacing the layers: the host, and this child with it, go now. Nothing
        // of the child (this callback included) may be touched afterwards.
        log += "removing ";
        Layer::RemoveTopLayer(Layer::s_layers);
    };
    host->AttachSprite(child, "c", false);
    host->AttachObject(&after.record);
    host->BindSprite(&bound, "b", false);
    host->Tick();
    EXPECT_FALSE(liveHost);
    EXPECT_FALSE(liveChild);
    // The record after the child was not ticked, but destroyed with the host.
    EXPECT_EQ("removing Ax ", log);

    // The same from the layer tick, with a detach owed when the host goes.
    log.clear();
    Layer* const second = new Layer("M");
    Layer::AddLayer(second);
    TestSprite* const host2 = new TestSprite();
    second->AddSprite(host2);
    TestSprite* const child2 = new TestSprite();
    child2->onTick = [&](TestSprite*)
    {
        host2->DetachObject(&after.record);
        Layer::RemoveTopLayer(Layer::s_layers);
    };
    host2->AttachSprite(child2, "c", false);
    host2->AttachObject(&after.record);
    Layer::Tick();
    EXPECT_EQ("Ax ", log);
    EXPECT_TRUE(Layer::s_layers.empty());
}

TEST_F(AttachedObjects, ABoundSpriteDeletedDuringItsHostsWalk)
{
    TestSprite host;
    TestSprite* const bound = new TestSprite();
    TestSprite* const child = new TestSprite();
    child->onTick = [&](TestSprite*) { delete bound; };
    host.AttachSprite(child, "c", false);
    host.BindSprite(bound, "b", false);
    host.Tick();
    EXPECT_EQ(nullptr, host.GetAttachedObject("b"));
    EXPECT_EQ(1u, host.GetAttachedObjects().size());
}

// --- The in-layer filter ---------------------------------------------------------------------

TEST_F(AttachedObjects, InLayerFilterMovesTheSpriteBackInsideTheLayer)
{
    struct Case
    {
        char const* what;
        QuorlRect<int> bounds;
        float scale;
        QuorlRect<int> moved;
    };
    Case const cases[] = {
        {"inside", {100, 199, 100, 199}, 1.0f, {100, 199, 100, 199}},
        {"starts left of 0", {-30, 70, 100, 200}, 1.0f, {0, 100, 100, 200}},
        {"ends right of 800", {750, 850, 100, 200}, 1.0f, {700, 800, 100, 200}},
        {"wider than the layer", {-30, 870, 100, 200}, 1.0f, {0, 900, 100, 200}},
        {"above the top", {100, 200, -10, 90}, 1.0f, {100, 200, 0, 100}},
        {"below the bottom", {100, 200, 550, 650}, 1.0f, {100, 200, 500, 600}},
        {"into a corner", {-5, 95, 580, 680}, 1.0f, {0, 100, 500, 600}},
        // Scaled to half: -50..50 is pushed right by 50, not by 100.
        {"scaled", {-100, 100, 100, 200}, 0.5f, {-50, 150, 100, 200}},
        // Scaled to half, -10..190 is inside at 40..140.
        {"scaled inside", {-10, 190, 100, 200}, 0.5f, {-10, 190, 100, 200}},
    };
    Quorl::SetLayerSize(800, 600);
    for (Case const& c : cases)
    {
        TestSprite sprite;
        sprite.SetBounds(c.bounds, 0);
        sprite.SetScale(c.scale);
        QuorlPoint<float> const centre = sprite.GetCenter();
        filters::InLayer::PreDraw(&sprite, &filters::InLayer::s_attachedObject);
        EXPECT_EQ(c.moved, sprite.GetBounds()) << c.what;
        QuorlPoint<float> const moved(centre.x + float(c.moved.left - c.bounds.left),
                                      centre.y + float(c.moved.top - c.bounds.top));
        EXPECT_EQ(moved, sprite.GetCenter()) << c.what;
    }
}

TEST_F(AttachedObjects, InLayerFilterIsASharedPreDrawRecord)
{
    AttachedObject const& filter = filters::InLayer::s_attachedObject;
    EXPECT_EQ("in_layer_filter", filter.GetName());
    EXPECT_EQ(nullptr, filter.GetData());
    Quorl::SetLayerSize(400, 300);
    TestSprite* const first = new TestSprite();
    TestSprite second;
    first->SetBounds(QuorlRect<int>(-20, 20, 0, 9), 0);
    second.SetBounds(QuorlRect<int>(390, 410, 0, 9), 0);
    second.SetVisible(false);
    first->AttachObject(&filter);
    second.AttachObject(&filter);
    second.AttachObject(&filter);
    first->Draw();
    second.Draw(); // also while invisible
    EXPECT_EQ(QuorlRect<int>(0, 40, 0, 9), first->GetBounds());
    EXPECT_EQ(QuorlRect<int>(380, 400, 0, 9), second.GetBounds());
    // The move lasts: drawn in a larger layer the sprite stays where it was put.
    Quorl::SetLayerSize(800, 600);
    first->Draw();
    EXPECT_EQ(QuorlRect<int>(0, 40, 0, 9), first->GetBounds());
    // Detaching one of two, and destroying a holder, leave the record as it was.
    EXPECT_TRUE(second.DetachObject("in_layer_filter"));
    EXPECT_EQ(&filter, second.GetAttachedObject("in_layer_filter"));
    delete first;
    EXPECT_EQ(2u, filter.GetType());
    EXPECT_EQ("in_layer_filter", filter.GetName());
    Quorl::SetLayerSize(0, 0);
}
