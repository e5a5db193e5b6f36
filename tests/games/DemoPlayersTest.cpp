// The demo's player chooser, played from the built Resources through the shell: a name typed
// as SDL events, players created, chosen and deleted, the rows, their left-off lines and the
// line of who is playing read back against the demo's font, the profiles file the exit
// writes, the next start in the same user folder, and the game-time display once the game
// clock runs. Pixels are read on the chooser only (a menu screen this test owns whole).
#include "DemoPlay.h"
#include "core/Font.h"
#include "core/Utilities.h"
#include "game/GameClock.h"
#include "game/Profile.h"
#include "game/profileSections/Flags.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "support/RunInChild.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace quorl;
using namespace quorl::test;

namespace
{

constexpr float kTurn = 6.2831853f;

// A text sprite's box on the chooser, in layer units, with its font size and alignment.
struct Box
{
    int left, top, right, bottom;
    unsigned size;
    int hAlign; // 0 left, 1 centre
};
constexpr Box kField{490, 78, 770, 112, 18, 0};
constexpr Box kPlaying{60, 380, 460, 420, 18, 1};
constexpr Box kClock{470, 460, 580, 500, 28, 1};
Box Name(int n)
{
    return Box{80, 80 + 100 * (n - 1), 440, 110 + 100 * (n - 1), 18, 1};
}
Box Place(int n)
{
    return Box{80, 112 + 100 * (n - 1), 440, 142 + 100 * (n - 1), 18, 1};
}

class Chooser : public DemoPlay
{
public:
    void TestBody() override {}
    using DemoPlay::FramesUntil;
    using DemoPlay::Frames;
    using DemoPlay::PlayFromTheChooser;
    using DemoPlay::SetUp;
    using DemoPlay::Stack;
    using DemoPlay::TearDown;

    // Whether the box shows `text` as the demo's font draws it there: bright where its
    // coverage is full, dark where no coverage lies within a unit, at the best of the
    // placements one unit apart (a few pixels of filtering allowed).
    ::testing::AssertionResult Shows(Box const& box, std::wstring const& text,
                                     unsigned options = 0) const
    {
        SharedPtr<Font> const font = Font::Get("DejaVuSans.ttf", box.size);
        if (!font)
            return ::testing::AssertionFailure() << "no font";
        int const w = box.right - box.left;
        int const h = box.bottom - box.top;
        std::vector<unsigned char> coverage(std::size_t(w) * std::size_t(h));
        font->DrawString(text, unsigned(w), unsigned(h), coverage.data(), box.hAlign, 1,
                         options, false);
        auto const c = [&](int i, int j) -> int
        {
            if (i < 0 || j < 0 || i >= w || j >= h)
                return 0;
            return coverage[std::size_t(j) * std::size_t(w) + std::size_t(i)];
        };
        int full = 0;
        for (unsigned char v : coverage)
            full += v >= 230 ? 1 : 0;
        if (full < 10)
            return ::testing::AssertionFailure() << "the expected text is nearly empty";
        int best = -1;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
            {
                int bad = 0;
                for (int j = 0; j < h; ++j)
                    for (int i = 0; i < w; ++i)
                    {
                        int near = 0;
                        for (int a = -1; a <= 1; ++a)
                            for (int b = -1; b <= 1; ++b)
                                near = std::max(near, c(i + a, j + b));
                        // A unit's texels may land a pixel off where the 799 units meet
                        // the 800 pixels: full coverage asks for a bright pixel around it.
                        int r = 0;
                        int lit = 0;
                        for (int a = -1; a <= 1; ++a)
                            for (int b = -1; b <= 1; ++b)
                            {
                                int const v =
                                    Pixel(box.left + i + dx + a, box.top + j + dy + b).r;
                                lit = std::max(lit, v);
                                if (a == 0 && b == 0)
                                    r = v;
                            }
                        if ((c(i, j) >= 230 && lit < 150) || (near == 0 && r > 100))
                            ++bad;
                    }
                if (best < 0 || bad < best)
                    best = bad;
            }
        if (best <= full / 50)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << best << " pixels differ from the text of "
                                             << full << " full pixels";
    }
    // The row's frame: gold (little blue) for the active player, white for the others.
    bool RowIsGold(int n) const { return Pixel(63, RowY(n)).b < 120; }
    bool RowIsWhite(int n) const
    {
        Rgb const p = Pixel(63, RowY(n));
        return p.r > 230 && p.g > 230 && p.b > 230;
    }
    static Layer* ChooserLayer() { return Layer::s_layers.empty() ? nullptr : Layer::s_layers[0]; }
    static bool Raised(char const* flag)
    {
        profileSections::Flags const* const flags = profileSections::Flags::GetActive();
        return flags && flags->GetFlag(flag);
    }
};

class DemoPlayers : public Chooser
{
protected:
    void SetUp() override
    {
        Utilities::DestroyFile(Utilities::GetUserPath("profiles.qrs"));
        Chooser::SetUp();
    }
    void TearDown() override
    {
        if (m_view.Window())
            Chooser::TearDown();
    }
};

// The next start in the same user folder, inside a child: checks print what failed and make
// the exit code 1.
int TheNextStart()
{
    int code = 0;
    auto const check = [&code](bool ok, char const* what)
    {
        if (!ok)
        {
            std::fprintf(stderr, "the next start: %s\n", what);
            code = 1;
        }
    };
    Chooser run;
    run.SetUp();
    run.Frames(1);
    check(Chooser::Stack() == std::vector<std::string>{"players"}, "on the chooser");
    check(run.Shows(Name(1), L"— empty —"), "row 1 empty");
    check(run.Shows(Name(2), L"Ben"), "row 2 reads Ben");
    check(run.Shows(Place(2), L"in the garden"), "Ben left off in the garden");
    check(run.RowIsGold(2), "Ben's row gold");
    check(run.Shows(kPlaying, L"Playing as Ben"), "playing as Ben");
    run.PlayFromTheChooser();
    check(run.FramesUntil({"garden"}), "Play restores the garden");
    run.TearDown();
    return code;
}

} // namespace

TEST_F(DemoPlayers, PlayersAreTypedCreatedChosenDeletedAndKeptForTheNextStart)
{
    ASSERT_TRUE(FramesUntil({"players"})) << ::testing::PrintToString(Stack());
    Frames(1);
    for (int n = 1; n <= 3; ++n)
    {
        EXPECT_TRUE(Shows(Name(n), L"— empty —")) << n;
        EXPECT_TRUE(RowIsWhite(n)) << n;
    }
    EXPECT_TRUE(Shows(kPlaying, L"Playing as ")) << "the key text alone";
    // The field has the focus from the start: its prompt shows inverted.
    EXPECT_TRUE(Shows(kField, L"Type a name", Font::kInvert));

    // Typed through the shell's real input path.
    Type("Anr");
    PressBackspace();
    Type("na");
    EXPECT_TRUE(Shows(kField, L"Anna"));
    Click(kCreateX, kCreateY);
    EXPECT_TRUE(Shows(Name(1), L"Anna"));
    EXPECT_TRUE(Shows(kPlaying, L"Playing as Anna"));
    EXPECT_TRUE(RowIsGold(1));
    EXPECT_TRUE(Shows(Place(1), L"a new walk"));
    EXPECT_TRUE(Shows(kField, L"Type a name", Font::kInvert)) << "the prompt again, inverted";
    EXPECT_TRUE(Shows(Name(2), L"— empty —"));

    Type("Ben");
    Type("  ");
    Click(kCreateX, kCreateY);
    EXPECT_TRUE(Shows(Name(2), L"Ben"));
    ASSERT_NE(nullptr, Profile::GetProfile(1));
    EXPECT_EQ(L"Ben", Profile::GetProfile(1)->GetName()) << "no trailing blanks";
    EXPECT_TRUE(RowIsGold(2));
    EXPECT_TRUE(RowIsWhite(1));
    EXPECT_TRUE(Shows(Name(1), L"Anna"));

    Click(kRowX, RowY(1));
    EXPECT_TRUE(Shows(kPlaying, L"Playing as Anna"));
    EXPECT_TRUE(RowIsGold(1));
    EXPECT_TRUE(RowIsWhite(2));
    Click(kRowX, RowY(3)); // an empty slot chooses nobody
    EXPECT_EQ(0u, Profile::s_activeSlot);
    EXPECT_TRUE(RowIsGold(1));

    Click(kDeleteX, kDeleteY);
    EXPECT_TRUE(Shows(Name(1), L"— empty —"));
    EXPECT_TRUE(RowIsWhite(1));
    EXPECT_EQ(1u, Profile::s_activeSlot) << "the smallest slot left";
    EXPECT_TRUE(RowIsGold(2));
    EXPECT_TRUE(Shows(kPlaying, L"Playing as Ben"));

    // Play: Ben has been nowhere, so the walk starts. The menu's Players row leads back,
    // where Ben's line says where he left off.
    PlayFromTheChooser();
    ASSERT_TRUE(FramesUntil({"garden"})) << ::testing::PrintToString(Stack());
    Click(748, 24);
    ASSERT_TRUE(FramesUntil({"menu"})) << ::testing::PrintToString(Stack());
    Click(500, 150);
    ASSERT_TRUE(FramesUntil({"players"})) << ::testing::PrintToString(Stack());
    Frames(1);
    EXPECT_TRUE(Shows(Place(2), L"in the garden"));
    EXPECT_TRUE(RowIsGold(2));

    // The exit path saves the profiles: Ben alone, in slot 1 and active.
    m_view.Terminate();
    std::string const file =
        TempFolders::Encipher(TempFolders::ReadFile(Utilities::GetUserPath("profiles.qrs")));
    std::size_t profiles = 0;
    for (std::size_t at = file.find("<profile "); at != std::string::npos;
         at = file.find("<profile ", at + 1))
        ++profiles;
    EXPECT_EQ(1u, profiles) << file;
    EXPECT_NE(std::string::npos, file.find("name=\"Ben\"")) << file;
    EXPECT_NE(std::string::npos, file.find("slot=\"1\"")) << file;
    EXPECT_NE(std::string::npos, file.find("active=\"1\"")) << file;

    EXPECT_EQ(0, ExitCodeOf(RunInChild(&TheNextStart)));
}

TEST_F(DemoPlayers, TheGameTimeDisplayShowsTheClockOnceItRuns)
{
    ASSERT_TRUE(FramesUntil({"players"})) << ::testing::PrintToString(Stack());
    Frames(1);
    Sprite* const hand = ChooserLayer()->GetSprite("hand");
    Sprite* const mark = ChooserLayer()->GetSprite("mark");
    ASSERT_TRUE(hand && mark);
    // Nothing starts the clock on the chooser.
    EXPECT_TRUE(Shows(kClock, L"0:00"));
    EXPECT_EQ(0.0f, hand->GetAngle());

    // Started as a level starts it: 90 s, fast time 30 s.
    Quorl::s_gameClock->SetTotalTime(90000, 30000, nullptr, true);
    unsigned elapsed = 0; // ms since the start
    auto const tickTo = [&](unsigned ms)
    {
        for (; elapsed + 17 <= ms; elapsed += 17)
        {
            m_time.Advance(17);
            Quorl::Tick();
        }
    };
    tickTo(65400 - 17); // the frame below brings it to 65.4 s

    Frames(1);
    unsigned const t = Quorl::s_gameClock->GetTime();
    ASSERT_GE(t, 65000u);
    ASSERT_LT(t, 66000u);
    EXPECT_TRUE(Shows(kClock, L"1:05"));
    EXPECT_NEAR(float(t) / 90000.0f * kTurn, hand->GetAngle(), 1e-3f);
    EXPECT_NEAR(kTurn / 3.0f, mark->GetAngle(), 1e-3f);
    EXPECT_TRUE(Raised("clock_fast"));
    EXPECT_FALSE(Raised("clock_over"));

    tickTo(95000);
    Frames(2);
    EXPECT_EQ(90000u, Quorl::s_gameClock->GetTime());
    EXPECT_TRUE(Raised("clock_over"));
    EXPECT_TRUE(Shows(kClock, L"1:30"));
    EXPECT_NEAR(kTurn, hand->GetAngle(), 1e-3f);
}
