// The built game executable refuses to start where it cannot work, with one line on stderr
// and a failing exit status: no resource folder beside it, no display to show it on, or no
// readable game data.
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

namespace fs = std::filesystem;
using quorl::test::TempFolders;

std::string const kDemo = QUORL_GAME_DIR "/quorl-demo";

struct Outcome
{
    int status = -1; // the exit status, or -1 when the child did not exit normally
    std::string errors;
};

// Runs the executable with this process's environment less the named variables, stdout to
// /dev/null and stderr captured.
Outcome RunChild(std::string const& executable, std::vector<std::string> const& unset,
            std::string const& scratch)
{
    std::vector<std::string> kept;
    for (char** e = environ; *e; ++e)
    {
        bool drop = false;
        for (std::string const& name : unset)
            drop = drop || (std::strncmp(*e, name.c_str(), name.size()) == 0 &&
                            (*e)[name.size()] == '=');
        if (!drop)
            kept.push_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& k : kept)
        envp.push_back(k.data());
    envp.push_back(nullptr);
    std::string const errorsPath = scratch + "/stderr.txt";
    char* const argv[] = {const_cast<char*>(executable.c_str()), nullptr};

    pid_t const pid = fork();
    if (pid == 0)
    {
        int const err = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int const out = open("/dev/null", O_WRONLY);
        if (err < 0 || out < 0 || dup2(err, 2) < 0 || dup2(out, 1) < 0)
            _exit(127);
        execve(executable.c_str(), argv, envp.data());
        _exit(127);
    }
    Outcome outcome;
    int wstatus = 0;
    if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus))
        outcome.status = WEXITSTATUS(wstatus);
    outcome.errors = TempFolders::ReadFile(errorsPath);
    return outcome;
}

TEST(GameExecutable, RefusesToStartWithoutAReadableResourceFolder)
{
    // A copy of the executable, so that the folder beside it is one of our own.
    enum class Beside
    {
        kNothing,
        kFileNamedResources,
    };
    for (Beside const beside : {Beside::kNothing, Beside::kFileNamedResources})
    {
        TempFolders folders;
        std::string const home = folders.Root() + "/game";
        fs::create_directories(home);
        std::string const copy = home + "/quorl-demo";
        ASSERT_TRUE(fs::copy_file(kDemo, copy)) << kDemo;
        if (beside == Beside::kFileNamedResources)
        {
            ASSERT_TRUE(TempFolders::WriteFile(home + "/Resources", "not a folder", false));
        }

        Outcome const outcome = RunChild(copy, {}, folders.Root());
        EXPECT_EQ(1, outcome.status) << int(beside);
        EXPECT_EQ("cannot read the resource folder " + home + "/Resources\n", outcome.errors)
            << int(beside);
    }
}

TEST(GameExecutable, RefusesToRunInvisiblyWithoutADisplay)
{
    // Nothing names a display or a video driver, so SDL would fall back to offscreen.
    TempFolders folders;
    Outcome const outcome = RunChild(kDemo,
                                     {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY",
                                      "WAYLAND_SOCKET", "XDG_RUNTIME_DIR"},
                                     folders.Root());
    EXPECT_EQ(1, outcome.status);
    EXPECT_EQ("cannot open a window: no display\n", outcome.errors);
}

TEST(GameExecutable, RefusesToStartWithoutReadableGameData)
{
    enum class GameData
    {
        kMissing,
        kMalformed,
    };
    for (GameData const kind : {GameData::kMissing, GameData::kMalformed})
    {
        TempFolders folders;
        std::string const home = folders.Root() + "/game";
        fs::create_directories(home + "/Resources");
        std::string const copy = home + "/quorl-demo";
        ASSERT_TRUE(fs::copy_file(kDemo, copy)) << kDemo;
        if (kind == GameData::kMalformed)
        {
            ASSERT_TRUE(TempFolders::WriteFile(home + "/Resources/gamedata.xml", "<gamedata>",
                                               true));
        }
        // The window opens offscreen; the game data is read by the engine's start-up.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Outcome const outcome = RunChild(copy, {}, folders.Root());
        EXPECT_EQ(1, outcome.status) << int(kind);
        EXPECT_EQ("cannot read the game data " + home + "/Resources/gamedata.xml\n",
                  outcome.errors)
            << int(kind);
    }
}

} // namespace
