// The character actions on real characters made from generated files (page sets without
// images): making them, queueing requests through names, and chase_cursor's choice of when
// and where to walk, with the pointer set through the core class.
#include "script/actions/CharacterActions.h"

#include "core/Quorl.h"
#include "core/RandNum.h"
#include "scene/Character.h"
#include "scene/Cursor.h"
#include "scene/SceneTestSupport.h"
#include "scene/sprites/Flipbook.h"
#include "script/ActionTestSupport.h"
#include "support/PageFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace quorl;
using quorl::test::ParseList;
using quorl::test::TestSprite;

namespace
{

// Lists run on the lawn, while each character is a layer of its own above it. Tests call Pass to
// let the lists act and Frames when the characters must move as well.
class CharacterActions : public test::ActionTest
{
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        // The display, the character and the lawn all measure 800 by 600, so the tests can compare
        // pointer points with positions directly.
        Quorl::s_displayBounds = QuorlRect<unsigned>(0, 800, 0, 600);
        Quorl::s_mouseOverWindow = false;
        // A fixed state makes the randomly chosen chase spots the same in every run.
        RandNum::GetDefault()->SetState(12345);
        std::string xml = R"(<character width="800" height="600"><speed amount="120"/>)";
        // Each animation named in the character file gets a page set of three pages; the wait test
        // below counts on that length.
        for (char const* anim : {"idle", "start", "move", "stop", "show", "hide", "sniff"})
        {
            test::WritePageSet(m_folders, "pip", anim, 3);
            xml += std::string("<anim name=\"") + anim + "\" object=\"" + anim + "\"/>";
        }
        // The file must be in place before a test runs add_character for pip.
        m_folders.WriteEncipheredResource("characters/pip.xml", xml + "</character>");
        m_lawn = new Layer("lawn");
        m_lawn->SetSize(800, 600);
        Layer::AddLayer(m_lawn);
        m_apple = new TestSprite();
        m_apple->SetName("apple");
        m_apple->SetLocation(QuorlPoint<float>(700, 300));
        m_lawn->AddSprite(m_apple);
    }
    // The lists are ended first, so that running chases give back their records before the pool is
    // checked. The check therefore covers every test of this fixture, and the static pointer and
    // display state is reset for the next one.
    void TearDown() override
    {
        ActionList::TerminateAll();
        EXPECT_EQ(0u, actions::ChaseCursor::s_chaseDataPool.Live()) << "chase records left";
        Cursor::Shutdown();
        Quorl::s_mouseOverWindow = false;
        Quorl::s_displayBounds = QuorlRect<unsigned>();
        ActionTest::TearDown();
    }

    // The lawn is the run's layer, so plain sprite names are looked up there, and "(layer)"
    // becomes "lawn".
    void Run(std::string const& actions, Sprite* sprite = nullptr)
    {
        ActionList::Execute(ParseList("<l>" + actions + "</l>"), m_lawn, sprite);
    }
    // Adds pip to the lawn; it stands at (400, 300).
    Character* AddPip()
    {
        // The character can be fetched right after the run because add_character makes it at once,
        // without waiting for a pass.
        Run(R"(<add_character character="pip"/>)");
        return Layer::GetCharacter("pip");
    }
    // Layers tick before the lists run, so an action sees where the characters stand after this
    // frame's step. Pass alone leaves out the frame count and the layer tick done here.
    static void Frames(unsigned n)
    {
        for (unsigned i = 0; i < n; ++i)
        {
            ++Quorl::s_frameCount;
            Layer::Tick();
            Pass();
        }
    }

    // As a member it is destroyed after TearDown, so the generated files last as long as the
    // characters made from them.
    test::TempFolders m_folders;
    Layer* m_lawn = nullptr;
    TestSprite* m_apple = nullptr;
};

// --- Making characters and queueing -------------------------------------------------------

TEST_F(CharacterActions, AddCharacterMakesItAtOnceWithItsHost)
{
    Run(R"(<add_character character="pip"/><hide_character character="pip"/>)");
    Character* const pip = Layer::GetCharacter("pip");
    ASSERT_NE(nullptr, pip);
    EXPECT_EQ(m_lawn, pip->GetHostLayer()); // empty layer: the run's layer
    EXPECT_EQ(1u, pip->GetShows().size());  // found in the same list

    // The token makes the character's name "lawn". Neither the missing layer "nowhere" nor the
    // lack of a character file of that name keeps it from being made; it only has no host layer.
    Run(R"~(<add_character character="(layer)" layer="nowhere"/>)~");
    ASSERT_NE(nullptr, Layer::GetCharacter("lawn"));
    EXPECT_EQ(nullptr, Layer::GetCharacter("lawn")->GetHostLayer());

    Run(R"(<add_character character="pip" layer="lawn"/>)");
    EXPECT_NE(pip, Layer::GetCharacter("pip")); // the newer one answers
    EXPECT_EQ(m_lawn, Layer::GetCharacter("pip")->GetHostLayer());
}

TEST_F(CharacterActions, ShowAndHideCoalesceInOneList)
{
    Character* const pip = AddPip();
    Run(R"(<show_character character="pip"/><show_character character="pip"/>)");
    EXPECT_EQ(1u, pip->GetShows().size());
    Frames(1);
    EXPECT_EQ(0u, pip->GetNumQueued());

    // The later request replaces the waiting one: hide then show leaves a single entry, and that
    // entry is a show.
    Run(R"(<hide_character character="pip"/><show_character character="pip"/>)");
    ASSERT_EQ(1u, pip->GetShows().size());
    EXPECT_TRUE(pip->GetShows().front().show);
    Frames(1);
    EXPECT_EQ(0u, pip->GetNumQueued());
    EXPECT_FALSE(pip->IsHidden());
}

TEST_F(CharacterActions, CharacterActionFacesOnlyANamedSprite)
{
    Character* const pip = AddPip();
    Run(R"(<character_action character="pip" action="sniff"/>)", m_apple);
    ASSERT_EQ(1u, pip->GetActions().size());
    EXPECT_EQ(nullptr, pip->GetActions().back().faceSprite.Get());
    Frames(1);
    // The apple is the acting sprite here, and turning to it would have given direction 2, as at
    // the end of this test.
    EXPECT_EQ(4, pip->GetCurrentDirection()); // the acting sprite is not faced

    // "(sprite)" becomes the acting sprite's name, so the animation asked for is "apple". The
    // character file has none of that name, but the request is still queued.
    Run(R"~(<character_action character="pip" action="(sprite)" face_sprite="apple"/>)~", m_apple);
    EXPECT_EQ("apple", pip->GetActions().back().animation);
    EXPECT_EQ(m_apple, pip->GetActions().back().faceSprite.Get());
    EXPECT_EQ(m_lawn, pip->GetActions().back().faceLayer.Get());
    // An unknown face sprite does not drop the request; it is queued without one.
    Run(R"(<character_action character="pip" action="sniff" face_sprite="pear"/>)");
    EXPECT_EQ(nullptr, pip->GetActions().back().faceSprite.Get());
    // Runs until only the last request is left, so the one that faces the apple has had its turn.
    // The limit of 40 frames keeps a stuck queue from hanging the test.
    for (unsigned i = 0; i < 40 && pip->GetActions().size() > 1; ++i)
        Frames(1);
    // Pip stands at (400, 300) and the apple at (700, 300). The last request has no face sprite
    // and leaves the direction as it was.
    EXPECT_EQ(2, pip->GetCurrentDirection()); // the apple is east
}

TEST_F(CharacterActions, TeleportNeedsBothNames)
{
    Character* const pip = AddPip();
    // Three ways to miss a name: an unknown target, an empty target without an acting sprite, and
    // an unknown character.
    Run(R"(<teleport character="pip" target="pear"/>)");
    Run(R"(<teleport character="pip"/>)"); // no acting sprite
    Run(R"(<teleport character="nobody" target="apple"/>)");
    EXPECT_EQ(0u, pip->GetNumQueued());
    // The empty target now falls back to the acting apple, whose location becomes the target
    // point.
    Run(R"(<teleport character="pip"/>)", m_apple);
    ASSERT_EQ(1u, pip->GetTeleports().size());
    EXPECT_EQ(QuorlPoint<float>(700, 300), pip->GetTeleports().back().targetPoint);
}

TEST_F(CharacterActions, AnUnresolvedCharacterDoesNothing)
{
    Character* const pip = AddPip();
    // With the apple acting, "(sprite)" resolves to "apple", which is a sprite and not a
    // character.
    Run(R"~(<show_character/><hide_character character="nobody"/>
           <character_action character="(sprite)" action="sniff"/>
           <chase_cursor character="nobody" right="800" bottom="600"/>)~",
        m_apple);
    EXPECT_EQ(0u, pip->GetNumQueued());
    EXPECT_EQ(0u, actions::ChaseCursor::s_chaseDataPool.Live()); // 0 at its first call
    // No action may keep the run waiting for a character that does not exist.
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords());
}

TEST_F(CharacterActions, WaitForSpriteOnTheCharacterWaitsForEveryQueuedItem)
{
    Character* const pip = AddPip();
    // "pip:" has a layer part but no sprite name, and so stands for the character itself.
    Run(R"(<hide_character character="pip"/><character_action character="pip" action="sniff"/>
           <wait_for_sprite sprite="pip:"/><t_log id="after"/>)");
    ASSERT_EQ(2u, pip->GetNumQueued());
    unsigned frames = 0;
    for (; frames < 100 && pip->GetNumQueued() > 0; ++frames)
    {
        // Checked before each frame, because the frame that empties the queue may also let the
        // list go on and log.
        EXPECT_EQ("", test::Probes::Trace()) << "frame " << frames;
        Frames(1);
    }
    ASSERT_EQ(0u, pip->GetNumQueued());
    // Two animations of three pages each, with at least one frame a page, give 6.
    EXPECT_GE(frames, 6u); // both three-page animations played
    // Compares only the text after the colon, as the number before it depends on how long the
    // animations took. Without a colon, npos + 1 wraps to 0 and the whole trace is compared.
    EXPECT_EQ("after", test::Probes::Trace().substr(test::Probes::Trace().find(':') + 1));

    // Nothing queued: the wait ends at once.
    Run(R"(<wait_for_sprite sprite="pip:"/><t_log id="idle"/>)");
    EXPECT_NE(std::string::npos, test::Probes::Trace().find("idle"));
}

// --- chase_cursor ---------------------------------------------------------------------------

TEST_F(CharacterActions, ChaseWalksOnlyWhenTooNearOrTooFar)
{
    // The pairs bracket the two limits that start a walk, one near 12 and one near 200. Both lie
    // well outside the range of 40 to 100 from which the spot is chosen, so a pointer at 13 or 199
    // leaves pip standing.
    struct
    {
        int distance;
        bool walks;
    } const cases[] = {{11, true}, {13, false}, {199, false}, {201, true}};
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.distance);
        Character* const pip = AddPip();
        Run(R"(<chase_cursor character="pip" min="40" max="100" left="0" right="800" top="0"
                             bottom="600"/>)");
        QuorlPoint<int> const pointer(400 + c.distance, 300);
        Quorl::MouseMove(pointer);
        // Only the list runs here; no layer ticks, so pip is still at x = 400 and the distance is
        // exactly that of the case.
        Pass();
        ASSERT_EQ(c.walks ? 1u : 0u, pip->GetMovements().size());
        if (c.walks)
        {
            QuorlPoint<float> const spot = pip->GetMovements().back().targetPoint;
            float const dx = spot.x - float(pointer.x);
            float const dy = spot.y - float(pointer.y);
            float const d = std::sqrt(dx * dx + dy * dy);
            // The spot is computed in floats, so both ends of the range allow for a little
            // rounding.
            EXPECT_GE(d, 40.0f - 1e-3f);
            EXPECT_LE(d, 100.0f + 1e-3f);
        }
        ActionList::TerminateAll();
        // Takes pip's own layer, which is on top, and leaves the lawn for the next case.
        Layer::RemoveTopLayer(Layer::s_layers);
    }
}

TEST_F(CharacterActions, ChaseRetargetsTheWalkAndKeepsTheSpotInsideTheRectangle)
{
    Character* const pip = AddPip();
    Run(R"(<chase_cursor character="pip" min="40" max="100" left="100" right="301" top="50"
                         bottom="251"/>)");
    // The pointer is 10 from the left and top edges while the spot must keep 40 away from it, so
    // much of the range around the pointer lies outside the rectangle.
    Quorl::MouseMove(QuorlPoint<int>(110, 60)); // inside, near a corner
    for (unsigned i = 0; i < 30; ++i)
    {
        Pass();
        ASSERT_LE(pip->GetMovements().size(), 1u); // the walk is retargeted, not queued again
        if (!pip->GetMovements().empty())
        {
            QuorlPoint<float> const spot = pip->GetMovements().back().targetPoint;
            EXPECT_GE(spot.x, 100.0f);
            // The right and bottom edges are exclusive: 301 and 251 allow spots up to 300 and 250.
            EXPECT_LE(spot.x, 300.0f);
            EXPECT_GE(spot.y, 50.0f);
            EXPECT_LE(spot.y, 250.0f);
        }
        RandNum::GetDefault()->Next(); // another spot on the next visit
    }
    // The loop skips its checks while no walk is queued; this shows that there was one to check.
    EXPECT_EQ(1u, pip->GetMovements().size());
}

TEST_F(CharacterActions, NoChaseWhileThePointerIsOutsideAndAWalkUnderWayGoesOn)
{
    Character* const pip = AddPip();
    Run(R"(<chase_cursor character="pip" min="40" max="100" left="0" right="600" top="0"
                         bottom="600"/>)");
    Quorl::MouseMove(QuorlPoint<int>(700, 300)); // outside the rectangle
    Frames(3);
    EXPECT_EQ(0u, pip->GetNumQueued());

    // The pointer is 300 away from pip, beyond the upper limit of about 200, so a walk starts.
    Quorl::MouseMove(QuorlPoint<int>(100, 300));
    Pass();
    ASSERT_EQ(1u, pip->GetMovements().size());
    QuorlPoint<float> const spot = pip->GetMovements().back().targetPoint;
    Quorl::MouseOut();
    // The point lies inside the rectangle, so only the pointer being off the window can keep the
    // chase from choosing a new spot. It is written directly, since MouseMove would bring the
    // pointer back over the window.
    Quorl::s_mouseDisplayPoint = QuorlPoint<int>(590, 590); // not over the window
    QuorlPoint<float> const before = pip->GetFlipbook()->GetCenter();
    Frames(10);
    ASSERT_EQ(1u, pip->GetMovements().size());
    EXPECT_EQ(spot, pip->GetMovements().back().targetPoint);
    EXPECT_LT(pip->GetFlipbook()->GetCenter().x, before.x); // still walking west
}

TEST_F(CharacterActions, WithoutARectangleTheCharacterNeverChases)
{
    Character* const pip = AddPip();
    Run(R"(<chase_cursor character="pip" min="40" max="100"/>)");
    // Without its four edges the rectangle is empty and holds no point, not even the origin or
    // (400, 300), where the pointer is right on pip and would otherwise be too near.
    for (QuorlPoint<int> const p : {QuorlPoint<int>(0, 0), QuorlPoint<int>(400, 300),
                                    QuorlPoint<int>(-1, -1), QuorlPoint<int>(799, 599)})
    {
        Quorl::MouseMove(p);
        Pass();
    }
    EXPECT_EQ(0u, pip->GetNumQueued());
}

TEST_F(CharacterActions, NonFiniteDistancesReadAsZero)
{
    // A NaN makes every ordered comparison false, so it would slip past range checks and end up in
    // the target point if it were kept.
    for (char const* attributes :
         {R"(min="nan" max="100")", R"(min="40" max="inf")", R"(min="-inf" max="nan")"})
    {
        SCOPED_TRACE(attributes);
        Character* const pip = AddPip();
        Run(std::string(
                R"(<chase_cursor character="pip" left="0" right="800" top="0" bottom="600" )") +
            attributes + "/>");
        Quorl::MouseMove(QuorlPoint<int>(400, 300)); // on the character
        for (unsigned i = 0; i < 3; ++i)
            Pass();
        // These frames let a queued walk move the flipbook, so a bad target would also show in its
        // centre.
        for (unsigned i = 0; i < 40; ++i)
            Frames(1);
        QuorlPoint<float> const centre = pip->GetFlipbook()->GetCenter();
        EXPECT_TRUE(std::isfinite(centre.x) && std::isfinite(centre.y));
        if (!pip->GetMovements().empty())
        {
            QuorlPoint<float> const spot = pip->GetMovements().back().targetPoint;
            EXPECT_TRUE(std::isfinite(spot.x) && std::isfinite(spot.y));
        }
        ActionList::TerminateAll();
        Layer::RemoveTopLayer(Layer::s_layers);
    }
}

TEST_F(CharacterActions, ACharacterRemovedAloneEndsTheChaseAndTheRunGoesOn)
{
    Character* const pip = AddPip();
    ASSERT_EQ(pip, Layer::GetTopLayer());
    Run(R"(<chase_cursor character="pip" left="0" right="800" top="0" bottom="600"/>
           <t_wait id="w" n="3"/><t_log id="after"/>)");
    Quorl::MouseMove(QuorlPoint<int>(100, 100));
    Pass();
    EXPECT_EQ(1u, actions::ChaseCursor::s_chaseDataPool.Live());
    // The lawn is the run's layer and stays, so the list must go on; only the chase loses its
    // character and has to give its record back.
    Layer::RemoveTopLayer(Layer::s_layers); // the character's layer alone
    Passes(4);
    EXPECT_EQ(0u, actions::ChaseCursor::s_chaseDataPool.Live());
    EXPECT_EQ("2:w. 2:after", test::Probes::Trace());
}

TEST_F(CharacterActions, MoveToInACharacterLayerTakesTheWalkingTime)
{
    test::WritePageSet(m_folders, "walker", "idle", 3);
    m_folders.WriteEncipheredResource("characters/walker.xml",
                                      R"(<character width="800" height="600"><speed amount="150"/>
                                         <anim name="idle" object="idle"/></character>)");
    // The clock is set before the move starts, so that the steps below measure from a known time.
    Quorl::s_systemTime = 1000;
    Run(R"(<add_character character="walker"/>)");
    Character* const walker = Layer::GetCharacter("walker");
    ASSERT_NE(nullptr, walker);
    m_apple->SetLocation(QuorlPoint<float>(400, 0)); // 300 units north of the flipbook
    // The walk covers 300 units at the character's speed of 150, which takes 2 seconds. That
    // replaces the given duration of 0.1.
    Run(R"(<move_to sprite="walker:" target="lawn:apple" duration="0.1" wait="1"/><t_log id="moved"/>)");
    // One millisecond short of the 2000: nothing is logged and the flipbook has not arrived. The
    // next millisecond completes the walk exactly on the target.
    Quorl::s_systemTime += 1999;
    Pass();
    EXPECT_EQ("", test::Probes::Trace());
    EXPECT_GT(walker->GetFlipbook()->GetCenter().y, 0.0f);
    Quorl::s_systemTime += 1;
    Pass();
    EXPECT_EQ("1:moved", test::Probes::Trace());
    EXPECT_EQ(QuorlPoint<float>(400, 0), walker->GetFlipbook()->GetCenter());
    // The fixture's TearDown does not reset this clock, so the test does it for those that follow.
    Quorl::s_systemTime = 0;
}

} // namespace
