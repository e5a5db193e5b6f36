// The hedge played from the built Resources through the real shell, reached as a player
// reaches it (the garden gate, the lane after the loading screen, the hedge sign): pip comes
// out of its burrow and follows the pointer over the lawn, the game cursor replaces the
// system pointer, the apple turns it into a hand and is picked up with a hand of its own,
// and the keys and the close box switch the window and end the game. Only the hedge outside
// its top band is read back. The menu's Quit button ends the game as well.
#include "DemoPlay.h"
#include "core/RandNum.h"
#include "scene/Character.h"
#include "scene/Cursor.h"
#include "scene/sprites/Flipbook.h"
#include "sdl/QuorlView.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::test;

namespace
{

// What the art paints where this test reads.
constexpr unsigned kSpines = 0x9A6A3A;  // pip's back
constexpr unsigned kPointer = 0xFFFFFF; // the arrow's face
constexpr unsigned kGrab = 0xF0C8A0;    // the open hand
constexpr unsigned kGlove = 0x3A7AD8;   // the hand that holds the apple
constexpr unsigned kApple = 0xC8282A;

QuorlPoint<int> const kBurrow(150, 400);
QuorlPoint<int> const kApplePlace(560, 220);

char const* const kAnimations[] = {"idle", "start", "move_e", "move_w", "move", "stop",
                                   "show", "hide", "sniff_e", "sniff_w", "sniff"};

// The demo with the shell's own frames and events.
class DemoShell : public DemoPlay
{
protected:
    // A frame of the shell itself: the tick (with its event step), then the draw unless the
    // view is exiting.
    void ViewFrame()
    {
        m_time.Advance(17);
        m_view.TickTimer();
    }
    void Send(SDL_Event const& event) { m_view.HandleEvent(event); }
    void Text(char const* text)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        Send(e);
    }
    void Key(SDL_Keycode key)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        Send(e);
    }
    static std::pair<unsigned, unsigned> WindowedSize()
    {
        unsigned w = 0;
        unsigned h = 0;
        Quorl::GetWindowedSize(w, h);
        return {w, h};
    }
};

class DemoHedge : public DemoShell
{
protected:
    void SetUp() override
    {
        DemoShell::SetUp();
        EnterGarden();
        Click(400, 416); // the garden gate
        ASSERT_TRUE(FramesUntil({"lane"})) << ::testing::PrintToString(Stack());
        // The player clicks the sign and moves the pointer out of the window, so pip stays
        // at its burrow until the pointer comes back.
        Press(370, 460);
        Quorl::MouseOut();
        ASSERT_TRUE(FramesUntil({"hedge", "pip"})) << ::testing::PrintToString(Stack());
        pip = Layer::GetCharacter("pip");
        ASSERT_NE(nullptr, pip);
    }

    // The name of pip's page set.
    std::string Pages() const
    {
        for (char const* name : kAnimations)
            if (pip->GetFlipbook()->GetPages() == pip->FindAnimation(name))
                return name;
        return "?";
    }
    QuorlPoint<float> Location() const
    {
        QuorlPoint<float> p;
        pip->GetLocation(p);
        return p;
    }
    bool NearColour(unsigned colour, int x, int y) const
    {
        Rgb const want = Colour(colour);
        Rgb const got = Pixel(x, y);
        return std::abs(got.r - want.r) <= kTolerance && std::abs(got.g - want.g) <= kTolerance &&
               std::abs(got.b - want.b) <= kTolerance;
    }
    // Whether pip's back shows anywhere in the box of `half` units round the point.
    bool PipNear(QuorlPoint<int> const& p, int half = 24) const
    {
        for (int y = p.y - half; y <= p.y + half; y += 2)
            for (int x = p.x - half; x <= p.x + half; x += 2)
                if (NearColour(kSpines, x, y))
                    return true;
        return false;
    }
    // Frames until pip has nothing queued and rests showing "idle" (at most `limit`).
    bool FramesUntilResting(int limit = 600)
    {
        for (int i = 0; i < limit && !(pip->GetNumQueued() == 0 && Pages() == "idle"); ++i)
            Frames(1);
        return pip->GetNumQueued() == 0 && Pages() == "idle";
    }

    Character* pip = nullptr;
};

TEST_F(DemoHedge, PipFollowsThePointerTheCursorTakesTheAppleAndTheKeysSwitchTheWindow)
{
    // Out of the burrow: pip curls up where it was made and reappears at its burrow.
    ASSERT_TRUE(FramesUntilResting());
    EXPECT_NEAR(float(kBurrow.x), pip->GetFlipbook()->GetCenter().x, 1.0f);
    EXPECT_NEAR(float(kBurrow.y), pip->GetFlipbook()->GetCenter().y, 1.0f);
    EXPECT_TRUE(PipNear(QuorlPoint<int>(kBurrow.x, kBurrow.y + 6), 16));
    EXPECT_FALSE(PipNear(QuorlPoint<int>(400, 300), 40));
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY)); // the pointer is outside

    // To a far point of the lawn: pip walks east and stops near the pointer.
    QuorlPoint<int> const far(700, 420);
    std::vector<std::string> trace{Pages()};
    RandNum::GetDefault()->SetState(2718);
    Quorl::MouseMove(At(far.x, far.y));
    for (int i = 0; i < 600 && (i == 0 || pip->GetNumQueued() > 0 || Pages() != "idle"); ++i)
    {
        Frames(1);
        if (Pages() != trace.back())
            trace.push_back(Pages());
    }
    EXPECT_EQ((std::vector<std::string>{"idle", "start", "move_e", "stop", "idle"}), trace);
    float const dx = Location().x - float(At(far.x, far.y).x);
    float const dy = Location().y - float(At(far.x, far.y).y);
    float const d = std::sqrt(dx * dx + dy * dy);
    EXPECT_GE(d, 30.0f - 4.0f);
    EXPECT_LE(d, 60.0f + 4.0f);
    QuorlPoint<int> const stands(int(Location().x), int(Location().y) + 6);
    EXPECT_TRUE(PipNear(stands, 16));
    EXPECT_FALSE(PipNear(QuorlPoint<int>(kBurrow.x, kBurrow.y + 6), 16));
    // The game cursor's arrow is drawn at the pointer, and the system pointer is hidden.
    EXPECT_TRUE(Paints(Colour(kPointer), far.x + 4, far.y + 12));
    EXPECT_EQ(SDL_DISABLE, SDL_ShowCursor(SDL_QUERY));
    EXPECT_EQ("pointer", Cursor::GetInstance()->GetPermanentModeName());

    // Over the apple the cursor turns to the open hand, and the apple carries its own hand.
    // (The hand is drawn centred on the apple, or on the pointer; the points read lie in
    // one of them only.)
    QuorlPoint<int> const onApple(580, 236);
    QuorlPoint<int> const appleHand(548, 240);
    MoveTo(onApple.x, onApple.y);
    EXPECT_TRUE(Paints(Colour(kGrab), onApple.x, onApple.y + 8));
    EXPECT_NE(0u, Cursor::GetInstance()->GetGlow());
    EXPECT_TRUE(Paints(Colour(kGlove), appleHand.x, appleHand.y));
    // A press takes the apple's hand as the pointer; the apple no longer shows it.
    Quorl::MouseDown(At(onApple.x, onApple.y), kMouseButtonPrimary);
    Frames(1);
    EXPECT_NE(nullptr, Cursor::GetInstance()->GetCurrentPickup());
    EXPECT_TRUE(Paints(Colour(kGlove), onApple.x, onApple.y + 20));
    EXPECT_TRUE(Paints(Colour(kApple), appleHand.x, appleHand.y));
    // The release puts it back; the click makes pip face the apple and sniff.
    Quorl::MouseUp(At(onApple.x, onApple.y), kMouseButtonPrimary);
    Frames(1);
    EXPECT_EQ(nullptr, Cursor::GetInstance()->GetCurrentPickup());
    EXPECT_TRUE(Paints(Colour(kGlove), appleHand.x, appleHand.y));
    EXPECT_TRUE(Paints(Colour(kGrab), onApple.x, onApple.y + 8));
    int i = 0;
    for (; i < 600 && Pages().compare(0, 5, "sniff") != 0; ++i)
        Frames(1);
    ASSERT_LT(i, 600) << "pip never sniffed";
    QuorlPoint<float> const toApple(float(kApplePlace.x) - pip->GetFlipbook()->GetCenter().x,
                                    float(kApplePlace.y) - pip->GetFlipbook()->GetCenter().y);
    int const facing = Character::GetDirection(toApple);
    EXPECT_EQ(facing, pip->GetCurrentDirection());
    std::string const suffix = facing == 2 ? "_e" : facing == 6 ? "_w" : "";
    EXPECT_EQ("sniff" + suffix, Pages());
    unsigned const first = pip->GetFlipbook()->GetPage();
    Frames(12);
    EXPECT_NE(first, pip->GetFlipbook()->GetPage()); // its pages turn

    // Any other key toggles full screen, letterboxed into the full-screen size.
    Text("f");
    ASSERT_TRUE(Quorl::GetFullScreen());
    ViewFrame();
    QuorlRect<unsigned> const b = Quorl::s_displayBounds;
    EXPECT_EQ(3u * (b.right - b.left), 4u * (b.bottom - b.top)); // 4 : 3
    EXPECT_GT(b.right - b.left, 800u);
    Text("f");
    EXPECT_FALSE(Quorl::GetFullScreen());
    ViewFrame();
    EXPECT_EQ(std::make_pair(800u, 600u), WindowedSize());
    // Enter switches the window between its two sizes after the next tick and draw.
    Key(SDLK_RETURN);
    EXPECT_EQ(std::make_pair(800u, 600u), WindowedSize());
    ViewFrame();
    EXPECT_EQ(std::make_pair(1024u, 768u), WindowedSize());
    Key(SDLK_RETURN);
    ViewFrame();
    EXPECT_EQ(std::make_pair(800u, 600u), WindowedSize());

    // The close box: pip sniffs once, then the game ends one tick after the list's exit.
    // On the way to the close box the pointer leaves the window, so pip stops following it.
    Quorl::MouseOut();
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    Send(close);
    EXPECT_FALSE(m_view.IsExiting());
    ASSERT_GT(pip->GetNumQueued(), 0u) << "the sniff is queued";
    int ticks = 0;
    bool sniffed = false;
    for (; ticks < 600 && pip->GetNumQueued() > 0; ++ticks)
    {
        ViewFrame();
        ASSERT_FALSE(m_view.IsExiting()) << "tick " << ticks;
        sniffed = sniffed || Pages().compare(0, 5, "sniff") == 0;
    }
    EXPECT_TRUE(sniffed);
    EXPECT_GE(ticks, 6); // the sniff's pages played
    ViewFrame();
    EXPECT_TRUE(m_view.IsExiting());
}

TEST_F(DemoHedge, EscapeLeavesFullScreenAndInAWindowEndsTheGameInTheNextTick)
{
    Text("f");
    ASSERT_TRUE(Quorl::GetFullScreen());
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(Quorl::GetFullScreen());
    ViewFrame();
    EXPECT_FALSE(m_view.IsExiting());

    Key(SDLK_ESCAPE);
    EXPECT_FALSE(m_view.IsExiting());
    ViewFrame();
    EXPECT_TRUE(m_view.IsExiting());
}

TEST_F(DemoShell, TheMenusQuitButtonEndsTheGame)
{
    EnterGarden();
    Click(748, 24); // the menu button
    ASSERT_TRUE(FramesUntil({"menu"})) << ::testing::PrintToString(Stack());
    Press(530, 430); // Quit
    EXPECT_FALSE(m_view.IsExiting());
    int ticks = 0;
    for (; ticks < 30 && !m_view.IsExiting(); ++ticks)
        ViewFrame();
    EXPECT_TRUE(m_view.IsExiting());
}

} // namespace
