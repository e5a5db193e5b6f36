// Characters on real layers, flipbooks and generated page files (no images, so headless):
// the queue's coalescing and ticket order, walking, the choice of animation, the character
// file's vocabulary and bad input, and what happens when layers it refers to go away.
#include "scene/Character.h"

#include "core/Clock.h"
#include "core/Quorl.h"
#include "scene/SceneTestSupport.h"
#include "scene/sprites/Flipbook.h"
#include "support/PageFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace quorl;
using quorl::test::TestSprite;

namespace
{

// Page counts of the usual character: every play-once animation has 3 pages, loops 4.
std::map<std::string, unsigned> const kFullSet = {
    {"idle", 4}, {"start", 3}, {"move_e", 4}, {"move_w", 4},  {"move", 4}, {"stop", 3},
    {"show", 3}, {"hide", 3},  {"sniff", 3},  {"sniff_e", 3}, {"empty", 0}};

// Time passes here only through Frame, which steps the frame counter and ticks the layers; nothing
// runs on its own between two calls. The tests therefore queue items, run a counted number of
// frames, and compare the trace of animations shown.
class CharacterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The display bounds and frame counter are statics shared by the whole test program, so a
        // test starts from set values, not from what an earlier one left.
        Quorl::s_displayBounds = QuorlRect<unsigned>(0, 800, 0, 600);
        Quorl::s_frameCount = 0;
    }
    void TearDown() override
    {
        // The layers go first, while the clocks that characters and flipbooks point to still
        // exist.
        Layer::Shutdown();
        Clock::Shutdown();
        Quorl::s_displayBounds = QuorlRect<unsigned>();
    }

    // Writes "characters/<name>.xml" (root 800 × 600 unless the root is given) and the page
    // sets into "<name>/", then adds the character.
    Character* Make(std::string const& body,
                    std::map<std::string, unsigned> const& anims = kFullSet,
                    std::string const& name = "pip",
                    std::string const& root = "<character width=\"800\" height=\"600\">",
                    Layer* host = nullptr)
    {
        // The generated anim elements come before the body, so an anim in the body that repeats a
        // name stands later in the file and can replace the generated one.
        std::string xml = root;
        for (auto const& [anim, pages] : anims)
        {
            test::WritePageSet(m_folders, name, anim, pages);
            xml += "<anim name=\"" + anim + "\" object=\"" + anim + "\"/>";
        }
        xml += body + "</character>";
        m_folders.WriteEncipheredResource("characters/" + name + ".xml", xml);
        // Showing searches these names, so they are rebuilt on each call and fit the character
        // made last. After two calls with different sets, an earlier character could show an
        // animation that is no longer listed.
        m_names.clear();
        for (auto const& entry : anims)
            m_names.push_back(entry.first);
        return Character::AddCharacter(name, host);
    }

    // The animation whose pages the flipbook shows.
    std::string Showing(Character const* c) const
    {
        // The first test rejects names without pages. Without it, a missing animation would
        // compare equal to a flipbook that has no pages either, and the wrong name would be
        // returned.
        for (std::string const& name : m_names)
            if (c->FindAnimation(name) && c->FindAnimation(name) == c->GetFlipbook()->GetPages())
                return name;
        return "?";
    }

    // One frame; the shown animation is added to the trace when it changes or restarts.
    void Frame(Character* c)
    {
        ++Quorl::s_frameCount;
        Layer::Tick();
        std::string const now = Showing(c);
        // A play-once animation that starts over keeps its name, so the name alone would miss the
        // second run in "sniff sniff". Being on page 0 in play mode marks a start; a loop that
        // wraps round to page 0 does not count. m_lastRestarted keeps a page 0 that lasts several
        // frames from being logged twice.
        bool const restarted = c->GetFlipbook()->GetMode() == sprites::Flipbook::kPlay &&
                               c->GetFlipbook()->GetPage() == 0;
        if (now != m_last || (restarted && !m_lastRestarted))
            m_trace += (m_trace.empty() ? "" : " ") + now;
        m_last = now;
        m_lastRestarted = restarted;
    }
    void Frames(Character* c, unsigned n)
    {
        for (unsigned i = 0; i < n; ++i)
            Frame(c);
    }
    // Frames until nothing is queued and "idle" shows again (at most n).
    void Settle(Character* c, unsigned n = 400)
    {
        // Both conditions are needed: an item just queued still has "idle" showing, and an emptied
        // queue may still have "stop" playing. Reaching n is not reported, so the caller has to
        // check the outcome. It also returns for a hidden character, which goes back to "idle"
        // after its hide.
        for (unsigned i = 0; i < n && (c->GetNumQueued() != 0 || Showing(c) != "idle"); ++i)
            Frame(c);
    }

    static QuorlPoint<float> Centre(Character const* c) { return c->GetFlipbook()->GetCenter(); }

    test::TempFolders m_folders;
    std::vector<std::string> m_names;
    std::string m_trace;
    // Starts as "idle" so that the animation a new character shows is not logged. An untouched
    // character thus has an empty trace, and a walk's trace begins with "start".
    std::string m_last = "idle";
    bool m_lastRestarted = false;
};

// 120 units a second at 60 frames a second is a step of 2 units per frame, the figure behind the
// distances and thresholds in the walking tests.
std::string const kWalker = "<speed amount=\"120\"/>";

// --- Creation and the file ------------------------------------------------------------------

TEST_F(CharacterTest, AddCharacterRegistersACentredFlipbookShowingIdleAsTheDefaultSprite)
{
    Character* const c = Make(kWalker);
    EXPECT_EQ(c, Layer::GetCharacter("pip"));
    EXPECT_EQ(c, Layer::GetTopLayer());
    EXPECT_EQ(800u, c->GetWidth());
    ASSERT_NE(nullptr, c->GetFlipbook());
    EXPECT_EQ(c->GetFlipbook(), c->GetSprite("anything"));
    EXPECT_EQ(QuorlPoint<float>(400, 300), Centre(c));
    EXPECT_EQ("idle", Showing(c));
    EXPECT_EQ(unsigned(sprites::Flipbook::kLoop), c->GetFlipbook()->GetMode());
    EXPECT_EQ(Clock::Get(""), c->GetClock());

    // A second character of the name: the registry answers with the newer one.
    Character* const second = Character::AddCharacter("pip", nullptr);
    // The older character is not replaced as a layer: both stay in the list, and only the lookup
    // by name changes.
    EXPECT_EQ(second, Layer::GetCharacter("pip"));
    EXPECT_EQ(2u, Layer::s_layers.size());
}

TEST_F(CharacterTest, TheFileReadsSpeedInertiaClockAndReplacesAnEarlierAnim)
{
    // This set has 2 pages where the usual "idle" has 4, so the page counts below tell which of
    // the two anim elements won.
    test::WritePageSet(m_folders, "other", "idle2", 2);
    Character* const c =
        Make("<speed amount=\"150\"/><inertia amount=\"0.5\"/><clock name=\"pipclock\"/>"
             "<anim name=\"idle\" object=\"idle2\" path=\"other\"/><unknown/>");
    EXPECT_FLOAT_EQ(150.0f, c->GetSpeed());
    EXPECT_FLOAT_EQ(1.0f / 150.0f, c->GetInverseSpeed());
    EXPECT_FLOAT_EQ(0.5f, c->GetInertia());
    EXPECT_EQ(Clock::Get("pipclock"), c->GetClock());
    EXPECT_EQ(Clock::Get("pipclock"), c->GetFlipbook()->GetClock());
    EXPECT_EQ(2u, c->FindAnimation("idle")->GetNumPages());
    EXPECT_EQ(2u, c->GetFlipbook()->GetNumPages());
}

struct BadFileCase
{
    char const* label;
    char const* body;
    float speed;
    // A file with speed 0 and one with no speed both read back speed 0, but the inverse differs:
    // infinite for the first, 0 for the second. The walking time depends on that difference.
    float inverseSpeed; // < 0: infinite
    float inertia;
};

TEST_F(CharacterTest, BadCharacterFileInputIsSkippedQuietly)
{
    // The first three rows set a good speed before the bad one, which shows that a bad value
    // leaves the earlier value in place and does not reset it to 0. The last row is the control:
    // 0.9 is inside the accepted range, 1 is not.
    BadFileCase const cases[] = {
        {"negative speed", "<speed amount=\"50\"/><speed amount=\"-3\"/>", 50, 1 / 50.0f, 0},
        {"NaN speed", "<speed amount=\"50\"/><speed amount=\"nan\"/>", 50, 1 / 50.0f, 0},
        {"infinite speed", "<speed amount=\"50\"/><speed amount=\"inf\"/>", 50, 1 / 50.0f, 0},
        {"speed 0", "<speed amount=\"0\"/>", 0, -1, 0},
        {"inertia at 1", "<inertia amount=\"1\"/>", 0, 0, 0},
        {"inertia above 1", "<inertia amount=\"3\"/>", 0, 0, 0},
        {"negative inertia", "<inertia amount=\"-0.5\"/>", 0, 0, 0},
        {"NaN inertia", "<inertia amount=\"nan\"/>", 0, 0, 0},
        {"inertia 0.9", "<inertia amount=\"0.9\"/>", 0, 0, 0.9f},
    };
    for (BadFileCase const& bad : cases)
    {
        SCOPED_TRACE(bad.label);
        Character* const c = Make(bad.body, {{"idle", 4}});
        EXPECT_FLOAT_EQ(bad.speed, c->GetSpeed());
        if (bad.inverseSpeed < 0)
            EXPECT_TRUE(std::isinf(c->GetInverseSpeed()));
        else
            EXPECT_FLOAT_EQ(bad.inverseSpeed, c->GetInverseSpeed());
        EXPECT_FLOAT_EQ(bad.inertia, c->GetInertia());
        // Removes this round's character so that the next one with the same name starts on an
        // empty layer list.
        Layer::RemoveAllLayers(Layer::s_layers);
    }
}

TEST_F(CharacterTest, AnimWithoutPagesOrWithoutNameAndClockWithoutName)
{
    // The second anim has no name, but its object is the "idle" page set that Make writes, so it
    // does load and can be looked up under the empty name.
    Character* const c = Make("<anim name=\"missing\" object=\"nothing\"/><anim object=\"idle\"/>"
                              "<clock/>");
    EXPECT_FALSE(c->FindAnimation("missing"));
    EXPECT_FALSE(c->FindAnimation("empty")); // a page file without pages
    EXPECT_TRUE(c->FindAnimation(""));       // stored under the empty name
    EXPECT_EQ(Clock::Get(""), c->GetClock());
}

TEST_F(CharacterTest, AnUnreadableFileGivesAZeroSizedLayerWithoutAnimations)
{
    for (char const* name : {"nobody", "../escape"})
    {
        SCOPED_TRACE(name);
        Character* const c = Character::AddCharacter(name, nullptr);
        EXPECT_EQ(0u, c->GetWidth());
        EXPECT_EQ(0u, c->GetHeight());
        EXPECT_EQ(QuorlPoint<float>(), Centre(c));
        EXPECT_FALSE(c->FindAnimation("idle"));
        // Starts away from the origin so that the check can tell a location written as (0, 0) from
        // one that was not written at all.
        QuorlPoint<float> location(5, 5);
        c->GetLocation(location);
        EXPECT_EQ(QuorlPoint<float>(), location);
        c->QueueMovement(QuorlPoint<float>(300, 300));
        // On a layer of size 0 × 0 the requested target (300, 300) is stored as (0, 0).
        EXPECT_EQ(QuorlPoint<float>(), c->GetMovements().back().targetPoint);
        Frames(c, 3); // no animations, no speed: the walk waits, nothing breaks
        Layer::RemoveAllLayers(Layer::s_layers);
    }
}

// --- The queue -------------------------------------------------------------------------------

TEST_F(CharacterTest, QueueingCoalescesWhileTheLastItemHoldsTheLastTicket)
{
    // No frame runs in this test, so no ticket is served and the queues hold just what the calls
    // put there. The tickets go: walk 1, the two sniffs 2 and 3, second walk 4, show 5, teleport
    // 6. The repeated walk, show and teleport change the waiting item and take no ticket of their
    // own.
    Character* const c = Make(kWalker);
    sprites::Flipbook* const body = c->GetFlipbook();

    c->QueueLayerMovement(QuorlPoint<float>(500, 300));
    c->QueueLayerMovement(QuorlPoint<float>(600, 300));
    ASSERT_EQ(1u, c->GetMovements().size());
    EXPECT_EQ(QuorlPoint<float>(600, 300), c->GetMovements().back().targetPoint);
    EXPECT_EQ(1u, body->GetLastTicket());

    c->QueueAction("sniff", nullptr, nullptr);
    c->QueueAction("sniff", nullptr, nullptr);
    EXPECT_EQ(2u, c->GetActions().size()); // always new items
    // The walk no longer holds the last ticket: a new walk.
    c->QueueLayerMovement(QuorlPoint<float>(100, 300));
    EXPECT_EQ(2u, c->GetMovements().size());
    EXPECT_EQ(4u, body->GetLastTicket());

    c->QueueShow(false);
    c->QueueShow(true);
    ASSERT_EQ(1u, c->GetShows().size());
    EXPECT_TRUE(c->GetShows().back().show);

    TestSprite target;
    target.SetLocation(QuorlPoint<float>(10, 20));
    c->QueueTeleport(&target, c);
    target.SetLocation(QuorlPoint<float>(30, 40));
    c->QueueTeleport(&target, c);
    ASSERT_EQ(1u, c->GetTeleports().size());
    EXPECT_EQ(QuorlPoint<float>(30, 40), c->GetTeleports().back().targetPoint);
    EXPECT_EQ(1, c->GetTeleports().back().phase);
    EXPECT_EQ(6u, body->GetLastTicket());
}

TEST_F(CharacterTest, HideThenShowBeforeTheStartCompletesAtOnceWithoutAnimation)
{
    Character* const c = Make(kWalker);
    c->QueueShow(false);
    c->QueueShow(true);
    Frame(c);
    EXPECT_EQ(0u, c->GetNumQueued());
    // The hide took ticket 1 and the show only changed that item, so one ticket is used up and 2
    // is the next to be served.
    EXPECT_EQ(2u, c->GetFlipbook()->GetServingTicket());
    EXPECT_FALSE(c->IsHidden());
    Frames(c, 10);
    EXPECT_EQ("", m_trace);
}

TEST_F(CharacterTest, TeleportRetargetingKeepsPhaseOneAndTwoAndPhaseThreeGetsANewItem)
{
    Character* const c = Make(kWalker);
    TestSprite a, b, d;
    a.SetLocation(QuorlPoint<float>(100, 100));
    b.SetLocation(QuorlPoint<float>(200, 200));
    d.SetLocation(QuorlPoint<float>(300, 300));

    c->QueueTeleport(&a, c);
    Frame(c); // visible: phase 2, hiding
    ASSERT_EQ(2, c->GetTeleports().front().phase);
    c->QueueTeleport(&b, c);
    ASSERT_EQ(1u, c->GetTeleports().size());
    EXPECT_EQ(2, c->GetTeleports().front().phase);
    Frames(c, 4); // the hide ends: the new target is used
    EXPECT_EQ(3, c->GetTeleports().front().phase);
    EXPECT_EQ(QuorlPoint<float>(200, 200), Centre(c));
    // In phase 3 the character has already jumped to b, so there is no target left to change. The
    // new item runs its own hide, jump and show, which gives the second "hide show" in the trace.
    c->QueueTeleport(&d, c);
    EXPECT_EQ(2u, c->GetTeleports().size());
    Settle(c);
    EXPECT_EQ(QuorlPoint<float>(300, 300), Centre(c));
    EXPECT_EQ("hide show hide show idle", m_trace);
}

TEST_F(CharacterTest, ItemsAreServedInTicketOrderAcrossTheQueues)
{
    Character* const c = Make(kWalker);
    c->QueueShow(false);
    c->QueueLayerMovement(QuorlPoint<float>(500, 300));
    c->QueueShow(true);
    Settle(c);
    // The show follows the walk at once: no "stop" between them.
    EXPECT_EQ("hide start move_e show idle", m_trace);
    // Three items used tickets 1 to 3. The two shows were not merged, because the walk queued
    // between them held the last ticket when the second one came.
    EXPECT_EQ(4u, c->GetFlipbook()->GetServingTicket());
    EXPECT_FALSE(c->IsHidden());
}

TEST_F(CharacterTest, AForcedTicketDropsTheItemsItSkipped)
{
    Character* const c = Make(kWalker);
    sprites::Flipbook* const body = c->GetFlipbook();
    c->QueueAction("sniff", nullptr, nullptr);
    c->QueueLayerMovement(QuorlPoint<float>(500, 300));
    // The sniff has ticket 1 and the walk 2, so the forced ticket is 3 and the show queued
    // afterwards gets 4. Forcing 3 passes over 1 and 2, whose items are dropped on the next frame,
    // while 4 waits until 3 is advanced.
    unsigned const forced = body->GetLastTicket() + 1; // as a forced sprite action takes it
    body->SetLastTicket(forced);
    body->ForceTicket(forced);
    c->QueueShow(false);
    Frame(c);
    EXPECT_TRUE(c->GetActions().empty());
    EXPECT_TRUE(c->GetMovements().empty());
    EXPECT_EQ(1u, c->GetShows().size()); // waits behind the forced ticket
    body->AdvanceServingTicket();        // the forced action ends
    Settle(c);
    EXPECT_TRUE(c->IsHidden());
    // Only the first animation matters here: had a dropped item still run, the trace would begin
    // with the sniff or the walk's "start".
    EXPECT_EQ("hide", m_trace.substr(0, 4));
}

TEST_F(CharacterTest, AnAbandonedTicketBetweenTwoItemsDoesNotHoldTheSecondBack)
{
    Character* const c = Make(kWalker);
    sprites::Flipbook* const body = c->GetFlipbook();
    c->QueueAction("sniff", nullptr, nullptr);
    // The sniff holds ticket 1, the abandoned one is 2 and the hide gets 3. Serving must step over
    // 2 by itself after the sniff, and ends at 4, which is abandoned + 2.
    unsigned const abandoned = body->GetLastTicket() + 1;
    body->SetLastTicket(abandoned);
    c->QueueShow(false);
    body->AbandonTicket(abandoned); // its sprite action was terminated before its turn
    Settle(c, 30);
    for (unsigned i = 0; i < 30 && !c->IsHidden(); ++i)
        Frame(c);
    EXPECT_TRUE(c->IsHidden());
    EXPECT_EQ(0u, c->GetNumQueued());
    EXPECT_EQ(abandoned + 2, body->GetServingTicket());
}

// --- Walking ------------------------------------------------------------------------------

TEST_F(CharacterTest, AWalkOfLessThanRootTwoStepsCompletesInTheSameFrameWithoutAnimation)
{
    Character* const c = Make(kWalker); // step 2
    // The limit is √2 × 2, about 2.828, and the walk is 2.8 long, so it ends in its first frame.
    // The character is not snapped to the target: it stays at x = 400.
    c->QueueLayerMovement(QuorlPoint<float>(402.8f, 300));
    Frame(c);
    EXPECT_EQ(0u, c->GetNumQueued());
    EXPECT_EQ(QuorlPoint<float>(400, 300), Centre(c));
    Frames(c, 10);
    EXPECT_EQ("", m_trace);
}

TEST_F(CharacterTest, WithInertiaAHalfTheWalkArrivesBelowRootTenUnits)
{
    Character* const c = Make(kWalker + "<inertia amount=\"0.5\"/>");
    QuorlPoint<float> const target(520, 300);
    c->QueueLayerMovement(target);
    // Starts huge so that the check below fails if the loop never runs. It is measured before each
    // frame, so at the end it holds the distance from which the last frame set out; both it and
    // the final distance must be within √10, about 3.162. The extra 1e-3 allows for float
    // rounding.
    float lastDistance = 1e9f;
    for (unsigned i = 0; i < 200 && !c->GetMovements().empty(); ++i)
    {
        lastDistance = std::fabs(target.x - Centre(c).x);
        Frame(c);
    }
    ASSERT_TRUE(c->GetMovements().empty());
    EXPECT_LT(lastDistance, std::sqrt(10.0f) + 1e-3f);
    EXPECT_GE(lastDistance, 0.0f);
    EXPECT_LT(std::fabs(target.x - Centre(c).x), std::sqrt(10.0f) + 1e-3f);
    Settle(c);
    EXPECT_EQ("start move_e stop idle", m_trace);
}

TEST_F(CharacterTest, AtSpeedZeroAWalkNeverEndsAndThePositionStaysFinite)
{
    Character* const c = Make("<speed amount=\"0\"/>");
    // A walk to where the character already stands has distance 0 while the inverse speed is
    // infinite, and 0 times infinity is NaN. The finite checks make sure that no such value
    // reaches the position. The hide stays queued behind the walk, which does not end.
    c->QueueLayerMovement(QuorlPoint<float>(400, 300)); // the current position
    c->QueueShow(false);
    Frames(c, 50);
    EXPECT_EQ(1u, c->GetMovements().size());
    EXPECT_EQ(1u, c->GetShows().size());
    EXPECT_FALSE(c->IsHidden());
    EXPECT_TRUE(std::isfinite(Centre(c).x));
    EXPECT_TRUE(std::isfinite(Centre(c).y));
    EXPECT_EQ(QuorlPoint<float>(400, 300), Centre(c));
}

TEST_F(CharacterTest, DirectionChangesOnlyAboveTheSpeedThreshold)
{
    Character* const c = Make(kWalker); // step 2: threshold |v|² > 0.4
    c->QueueLayerMovement(QuorlPoint<float>(200, 300));
    Frames(c, 5);
    EXPECT_EQ(6, c->GetCurrentDirection());
    Settle(c);

    // With inertia 0.9 the velocity builds up slowly: the first frame (|v| = 0.2) keeps the
    // direction.
    Layer::RemoveAllLayers(Layer::s_layers);
    Character* const slow = Make(kWalker + "<inertia amount=\"0.9\"/>");
    slow->QueueLayerMovement(QuorlPoint<float>(400, 100));
    Frame(slow);
    // A velocity of 0.2 squares to 0.04, below the threshold of 0.4, so the direction stays at its
    // starting value 4, south. A full step of 2 squares to 4, which is why the walk without
    // inertia turns promptly.
    EXPECT_EQ(4, slow->GetCurrentDirection());
    Frames(slow, 5);
    EXPECT_EQ(0, slow->GetCurrentDirection());
}

// Directions run clockwise from 0 for north, with y pointing down: 2 is east, 4 south, 6 west, and
// the odd numbers are the diagonals. A vector counts as straight when one component is more than
// about twice the other: (2.1, 1) is east, (1.9, 1) is south-east. The zero vector has no special
// answer and gives 5.
TEST_F(CharacterTest, GetDirectionSectors)
{
    struct
    {
        float x, y;
        int direction;
    } const cases[] = {
        {1, 0, 2},     {-1, 0, 6},    {0, -1, 0},  {0, 1, 4},  {2.1f, 1, 2},
        {1.9f, 1, 3},  {1, -1, 1},    {-1, -1, 7}, {-1, 1, 5}, {1, 1, 3},
        {1, -2.1f, 0}, {-1, 2.1f, 4}, {0, 0, 5},   {-3, 1, 6}, {-1.9f, -1, 7},
    };
    for (auto const& k : cases)
        EXPECT_EQ(k.direction, Character::GetDirection(QuorlPoint<float>(k.x, k.y)))
            << k.x << "," << k.y;
}

// 300 units at 150 a second take 2 seconds, or 2000 ms. Results too large for 32 bits are capped
// at 0xFFFFFFFF: at speed 0.00001 the walk would need 3e10 ms. Distance 0 takes 0 ms even at speed
// 0, and a file without a speed gives 0 ms. The 77 passed in does not come back in any case.
TEST_F(CharacterTest, CalculateMovementTakesTheWalkingTime)
{
    struct
    {
        char const* body;
        float distance;
        unsigned ms;
    } const cases[] = {
        {"<speed amount=\"150\"/>", 300, 2000},
        {"<speed amount=\"0\"/>", 300, 0xFFFFFFFFu},
        {"<speed amount=\"0\"/>", 0, 0},
        {"", 300, 0},
        {"<speed amount=\"0.00001\"/>", 300, 0xFFFFFFFFu},
    };
    for (auto const& k : cases)
    {
        SCOPED_TRACE(k.body);
        Character* const c = Make(k.body, {{"idle", 4}});
        TestSprite mover;
        TestSprite target;
        target.SetLocation(QuorlPoint<float>(k.distance, 0));
        QuorlPoint<float> delta;
        EXPECT_EQ(k.ms, c->CalculateMovement(&mover, &target, c, 77, delta));
        EXPECT_EQ(QuorlPoint<float>(k.distance, 0), delta);
        Layer::RemoveAllLayers(Layer::s_layers);
    }
}

TEST_F(CharacterTest, PausingTheClockFreezesQueueMovementAndAnimation)
{
    Character* const c = Make(kWalker + "<clock name=\"pip\"/>");
    c->QueueLayerMovement(QuorlPoint<float>(600, 300));
    Frames(c, 6);
    QuorlPoint<float> const at = Centre(c);
    unsigned const page = c->GetFlipbook()->GetPage();
    std::string const showing = Showing(c);
    Clock::Get("pip")->Pause();
    Frames(c, 20);
    EXPECT_EQ(at, Centre(c));
    EXPECT_EQ(page, c->GetFlipbook()->GetPage());
    EXPECT_EQ(showing, Showing(c));
    Clock::Get("pip")->Resume(false);
    Settle(c);
    // The tolerance is one step of 2 units, since a walk ends near its target without being moved
    // onto it.
    EXPECT_NEAR(600.0f, Centre(c).x, 2.0f);
    EXPECT_EQ("start move_e stop idle", m_trace);
}

// --- Animation choice ----------------------------------------------------------------------

TEST_F(CharacterTest, SuffixedNameThenPlainNameThenNoChange)
{
    Character* const c = Make(kWalker);
    // Direction 2 looks for the suffix "_e" and 6 for "_w". The full set has "sniff_e" but no
    // "sniff_w", so the second sniff falls back to the plain name.
    c->SetDirection(2);
    c->QueueAction("sniff", nullptr, nullptr); // sniff_e exists
    Frame(c);
    EXPECT_EQ("sniff_e", Showing(c));
    Settle(c);
    c->SetDirection(6);
    c->QueueAction("sniff", nullptr, nullptr); // no sniff_w: plain sniff
    Frame(c);
    EXPECT_EQ("sniff", Showing(c));
    Settle(c);
    EXPECT_EQ("sniff_e stop idle sniff stop idle", m_trace);
}

TEST_F(CharacterTest, AnActionWithoutPagesWaitsWhileTheAnimationLoops)
{
    Character* const c = Make(kWalker);
    // "dance" is not in the file at all, while "empty" has a page file with no pages. Neither can
    // play to an end, so the first stays at the head of the queue and the second waits behind it.
    c->QueueAction("dance", nullptr, nullptr);
    c->QueueAction("empty", nullptr, nullptr);
    Frames(c, 60);
    EXPECT_EQ(2u, c->GetActions().size());
    EXPECT_EQ("idle", Showing(c));
    EXPECT_EQ("", m_trace);
}

TEST_F(CharacterTest, APlayOnceAnimationAskedForAgainPlaysAgain)
{
    Character* const c = Make(kWalker);
    c->QueueAction("sniff", nullptr, nullptr);
    c->QueueAction("sniff", nullptr, nullptr);
    Settle(c);
    EXPECT_EQ("sniff sniff stop idle", m_trace);

    // Asked for while "stop" (as many pages) still plays: from page 0.
    m_trace.clear();
    c->QueueAction("sniff", nullptr, nullptr);
    Frames(c, 4); // sniff ends, stop starts
    ASSERT_EQ("sniff stop", m_trace);
    // This frame moves "stop" on from its first page. As "stop" and "sniff" both have 3 pages, a
    // page number carried over would still be valid, and only the check for page 0 shows that the
    // sniff began afresh.
    Frame(c);
    c->QueueAction("sniff", nullptr, nullptr);
    Frame(c);
    EXPECT_EQ("sniff", Showing(c));
    EXPECT_EQ(0u, c->GetFlipbook()->GetPage());
}

TEST_F(CharacterTest, AWalksStartIsNotSkippedAfterAnActionThatEndedInTheSameFrame)
{
    Character* const c = Make(kWalker);
    c->QueueAction("sniff", nullptr, nullptr);
    c->QueueLayerMovement(QuorlPoint<float>(500, 300));
    Settle(c);
    // "sniff" and "start" both play once. If the end of the sniff were also taken as the end of
    // "start", the trace would go straight from "sniff" to "move_e".
    EXPECT_EQ("sniff start move_e stop idle", m_trace);
}

TEST_F(CharacterTest, WithoutStopPagesMoveKeepsLoopingAfterAWalk)
{
    // Without "move_e" the eastward walk uses plain "move", and without "stop" nothing leads back
    // to "idle". Settle would run to its limit here, so the test counts frames instead: 100 units
    // at 2 per frame need about 50 of the 120.
    Character* const c = Make(kWalker, {{"idle", 4}, {"start", 3}, {"move", 4}});
    c->QueueLayerMovement(QuorlPoint<float>(500, 300));
    Frames(c, 120);
    EXPECT_EQ(0u, c->GetNumQueued());
    EXPECT_EQ("move", Showing(c));
    EXPECT_EQ(unsigned(sprites::Flipbook::kLoop), c->GetFlipbook()->GetMode());
    EXPECT_EQ("start move", m_trace);
}

TEST_F(CharacterTest, LifecycleOfShowHideAndTeleports)
{
    Character* const c = Make(kWalker);
    TestSprite spot;
    spot.SetLocation(QuorlPoint<float>(100, 500));

    c->QueueShow(false);
    Settle(c, 30);
    for (unsigned i = 0; i < 10; ++i)
        Frame(c);
    EXPECT_TRUE(c->IsHidden());
    c->QueueShow(true);
    Settle(c);
    EXPECT_FALSE(c->IsHidden());
    EXPECT_EQ("hide idle show idle", m_trace);

    m_trace.clear();
    c->QueueTeleport(&spot, c); // visible: hide, jump, show
    Settle(c);
    EXPECT_EQ("hide show idle", m_trace);
    EXPECT_EQ(QuorlPoint<float>(100, 500), Centre(c));

    m_trace.clear();
    // The one "hide" in the trace belongs to this item. When the teleport's turn comes the
    // character is already hidden, so it jumps and shows without hiding again, and leaves the
    // character visible.
    c->QueueShow(false);
    spot.SetLocation(QuorlPoint<float>(700, 100));
    c->QueueTeleport(&spot, c); // hidden by then: show only
    Settle(c);
    EXPECT_EQ("hide show idle", m_trace);
    EXPECT_FALSE(c->IsHidden());
    EXPECT_EQ(QuorlPoint<float>(700, 100), Centre(c));
}

// --- Liveness --------------------------------------------------------------------------------

TEST_F(CharacterTest, AFaceSpriteWhoseLayerIsRemovedBeforeTheStartGivesNoTurn)
{
    Character* const c = Make(kWalker);
    auto* const dialog = new Layer("dialog");
    dialog->SetSize(800, 600);
    Layer::AddLayer(dialog);
    auto* const apple = new TestSprite();
    apple->SetLocation(QuorlPoint<float>(700, 300)); // east of pip
    dialog->AddSprite(apple);

    c->QueueShow(false); // keeps the action waiting
    c->QueueAction("sniff", apple, dialog);
    // Removing the dialog deletes the apple with it while the action still waits behind the hide.
    // Direction 4 is the starting one; a turn towards the apple at x = 700 from x = 400 would have
    // given 2.
    Layer::RemoveTopLayer(Layer::s_layers);
    Settle(c);
    EXPECT_EQ(4, c->GetCurrentDirection());

    // With the layer alive the character turns.
    auto* const table = new Layer("table");
    table->SetSize(800, 600);
    Layer::AddLayer(table);
    auto* const pear = new TestSprite();
    pear->SetLocation(QuorlPoint<float>(700, 300));
    table->AddSprite(pear);
    c->QueueAction("sniff", pear, table);
    Frame(c);
    EXPECT_EQ(2, c->GetCurrentDirection());
}

TEST_F(CharacterTest, AHostLayerRemovedAloneMakesTheCharacterDrawnWhateverIsVisible)
{
    auto* const host = new Layer("lawn");
    Character* const c =
        Make(kWalker, kFullSet, "pip", "<character width=\"800\" height=\"600\">", host);
    // Make was given the host before it joined the layer list, so the character's layer lies below
    // it.
    Layer::AddLayer(host); // above the character, so it can be removed alone
    EXPECT_EQ(host, c->GetHostLayer());
    Layer::RemoveTopLayer(Layer::s_layers);
    EXPECT_EQ(nullptr, c->GetHostLayer());
    c->Draw(); // no read of the dead layer (ASan)
    Frames(c, 3);
}

TEST_F(CharacterTest, ATeleportIntoALayerRemovedBeforeItsShowMakesTheHostNone)
{
    Character* const c = Make(kWalker);
    auto* const den = new Layer("den");
    den->SetSize(800, 600);
    Layer::AddLayer(den);
    auto* const hole = new TestSprite();
    hole->SetLocation(QuorlPoint<float>(50, 60));
    den->AddSprite(hole);
    c->QueueTeleport(hole, den);
    Frame(c); // phase 2: hiding
    Layer::RemoveTopLayer(Layer::s_layers);
    Settle(c);
    EXPECT_EQ(nullptr, c->GetHostLayer());
    // The sprite that gave this position was deleted with its layer before the jump, so the
    // position must have been taken when the teleport was queued, not when it was carried out.
    EXPECT_EQ(QuorlPoint<float>(50, 60), Centre(c));
    c->Draw();
}

// Counts how often a draw asks the sprite for its data, which shows whether the character's Draw
// got as far as its sprites. The base class still answers, so the drawing itself is unchanged.
class CountingSprite : public TestSprite
{
public:
    bool GetCurrentDrawData(SpriteDrawData& data) override
    {
        ++draws;
        return TestSprite::GetCurrentDrawData(data);
    }
    int draws = 0;
};

TEST_F(CharacterTest, DrawIsSkippedWhileHiddenOrWhileTheHostIsInvisible)
{
    auto* const host = new Layer("lawn");
    Character* const c =
        Make(kWalker, kFullSet, "pip", "<character width=\"800\" height=\"600\">", host);
    Layer::AddLayer(host); // above the character, so it can be removed alone
    auto* const probe = new CountingSprite();
    c->AddSprite(probe);
    c->Draw();
    EXPECT_EQ(1, probe->draws);
    host->SetVisible(false);
    c->Draw();
    EXPECT_EQ(1, probe->draws);
    host->SetVisible(true);
    c->QueueShow(false);
    for (unsigned i = 0; i < 20; ++i)
        Frame(c);
    ASSERT_TRUE(c->IsHidden());
    c->Draw();
    EXPECT_EQ(1, probe->draws);
    // A dead host reads as none.
    c->QueueShow(true);
    Settle(c);
    Layer::RemoveTopLayer(Layer::s_layers);
    c->Draw();
    // With the host gone, the character is drawn again, so the count rises from 1 to 2. Frame only
    // ticks, so the frames in between add no draws.
    EXPECT_EQ(2, probe->draws);
}

} // namespace
