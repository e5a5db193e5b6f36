// The demo keeps a player's progress across runs. Each run of the engine is a child process
// on the same user folder, started from the built Resources and played through the shell's
// entry points under a fake clock; the picture is read back where the demo's map gives the
// lantern's glow, the lane and the loading screen their regions.
#include "DemoPlay.h"
#include "core/Utilities.h"
#include "support/RunInChild.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace quorl;
using namespace quorl::test;

namespace
{

// One run of the demo inside a child. Checks print what failed and make the run's exit code 1,
// since nothing inside a child reaches the test framework.
class DemoRun : public DemoPlay
{
public:
    // Started, then on from the chooser with Play, as a returning player goes on.
    DemoRun()
    {
        SetUp();
        PlayFromTheChooser();
        Check(Stack() != std::vector<std::string>{"players"}, "Play leaves the chooser");
    }
    ~DemoRun() override
    {
        if (m_view.Window())
            TearDown();
    }
    void TestBody() override {}
    using DemoPlay::Click;
    using DemoPlay::Frames;
    // The shell's own frame loop, until something ends it; the shell then shuts down.
    int RunTheShell() { return m_view.Run(); }

    void Check(bool ok, std::string const& what)
    {
        if (!ok)
        {
            std::fprintf(stderr, "run failed: %s\n", what.c_str());
            m_code = 1;
        }
    }
    void CheckPaints(Rgb const& expected, int x, int y, std::string const& what)
    {
        ::testing::AssertionResult const result = Paints(expected, x, y);
        Check(result, what + ": " + result.message());
    }
    void CheckStack(std::vector<std::string> const& names, std::string const& what)
    {
        Check(Stack() == names, what + ": the stack is " + ::testing::PrintToString(Stack()));
    }
    // The lantern's warm glow over the garden just right of the lantern, where the night sky
    // shows while it is dark.
    void CheckGlow(bool lit, std::string const& what)
    {
        Rgb const p = Pixel(205, 400);
        Check(lit ? p.r > 100 : p.r < 70,
              what + ": the pixel beside the lantern is " + ::testing::PrintToString(p));
    }
    void CheckTheLane(std::string const& what)
    {
        CheckStack({"lane"}, what);
        for (int x : {20, 120, 220, 600, 700, 780})
            for (int y : {100, 175, 250})
                CheckPaints(LaneSky(y), x, y, what);
    }
    void LightTheLantern()
    {
        CheckStack({"garden"}, "the garden first");
        CheckGlow(false, "before the lantern is lit");
        Click(180, 430);
        CheckStack({"garden", "lantern_glow"}, "the lantern lit");
        CheckGlow(true, "the lantern lit");
    }
    // Through the garden gate: the loading screen, locked on top, then the lane alone.
    void WalkToTheLane()
    {
        Press(400, 416);
        Check(FramesUntil({"lane", "locked loading"}), "the loading screen shows");
        for (int x = 20; x < 800; x += 95)
            for (int y = 20; y < 600; y += 70)
                if (x < 370 || x > 430 || y < 260 || y > 340) // clear of its lantern
                    CheckPaints(Colour(kLoadingDark), x, y, "the loading screen");
        CheckPaints(Colour(kLoadingFlame), 400, 305, "the loading screen's lantern");
        Check(FramesUntil({"lane"}), "the lane once it has loaded");
        CheckTheLane("the lane after the loading screen");
    }
    int Code() const { return m_code; }

    static constexpr unsigned kLoadingDark = 0x0C0C14;
    static constexpr unsigned kLoadingFlame = 0xFFD27A;

private:
    int m_code = 0;
};

// The first run: the lantern lit, then on through the loading screen into the lane, and the
// window closed.
int LanternAndLane()
{
    DemoRun run;
    run.LightTheLantern();
    run.WalkToTheLane();
    return run.Code();
}

std::string ProfilesPath()
{
    return Utilities::GetUserPath("profiles.qrs");
}

class DemoProgress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Utilities::SetResourceFolder(QUORL_GAME_DIR "/Resources");
        Utilities::DestroyFile(ProfilesPath());
    }
    // One player, as the chooser leaves the file once a player has been created.
    static void SeedOnePlayer()
    {
        ASSERT_TRUE(TempFolders::WriteFile(
            ProfilesPath(),
            "<profiles active=\"0\"><profile name=\"Player\" slot=\"0\"/></profiles>", true));
    }
};

} // namespace

TEST_F(DemoProgress, TheNextRunReturnsWhereThePlayerLeftOffWithTheLanternLit)
{
    SeedOnePlayer();
    ASSERT_EQ(0, ExitCodeOf(RunInChild(&LanternAndLane)));
    ASSERT_EQ(0, ExitCodeOf(RunInChild(
                     []
                     {
                         DemoRun run;
                         run.CheckTheLane("the lane restored after the first tick");
                         // The walk back into the garden: the glow shows at load from the saved
                         // flag.
                         run.Click(90, 390);
                         run.CheckStack({"garden", "lantern_glow"}, "the garden with its glow");
                         run.CheckGlow(true, "the garden with its glow");
                         return run.Code();
                     })));
}

TEST_F(DemoProgress, TheLanternSavesAtOnceSoARunKilledAfterItKeepsTheGlow)
{
    SeedOnePlayer();
    int const status = RunInChild(
        []
        {
            DemoRun run;
            run.LightTheLantern();
            if (run.Code() == 0) // killed before any exit save
                raise(SIGKILL);
            return run.Code();
        });
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(SIGKILL, WTERMSIG(status));
    ASSERT_EQ(0, ExitCodeOf(RunInChild(
                     []
                     {
                         DemoRun run;
                         run.Frames(2); // the glow is added once the garden has loaded
                         run.CheckStack({"garden", "lantern_glow"}, "the garden restored, lit");
                         run.CheckGlow(true, "the garden restored, lit");
                         return run.Code();
                     })));
}

TEST_F(DemoProgress, TheShellSavesOnATerminationSignal)
{
    SeedOnePlayer();
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    pid_t const pid = fork();
    ASSERT_LE(0, pid);
    if (pid == 0)
    {
        close(ready[0]);
        int code = 1;
        {
            DemoRun run;
            run.LightTheLantern(); // saves the garden as the place
            run.WalkToTheLane();
            code = run.Code();
            char const byte = char(code);
            if (write(ready[1], &byte, 1) == 1 && code == 0)
                code = run.RunTheShell(); // until the signal ends it
        }
        _exit(code);
    }
    close(ready[1]);
    char byte = 1;
    ASSERT_EQ(1, read(ready[0], &byte, 1));
    close(ready[0]);
    EXPECT_EQ(0, byte);
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_EQ(0, ExitCodeOf(status));
    ASSERT_EQ(0, ExitCodeOf(RunInChild(
                     []
                     {
                         DemoRun run;
                         run.CheckTheLane("the lane restored from the exit save");
                         return run.Code();
                     })));
}

TEST_F(DemoProgress, WithoutAPlayerNothingIsKept)
{
    ASSERT_EQ(0, ExitCodeOf(RunInChild(&LanternAndLane)));
    EXPECT_FALSE(Utilities::PathExists(ProfilesPath()));
    ASSERT_EQ(0, ExitCodeOf(RunInChild(
                     []
                     {
                         DemoRun run;
                         run.CheckStack({"garden"}, "the walk's first screen");
                         run.CheckGlow(false, "the lantern dark again");
                         return run.Code();
                     })));
}
