// The flag actions and save_profile on real profiles in a temporary user folder: raising,
// lowering and testing flags with run-time names, the branches of if_flag, what the actions
// do without any profile, and save_profile writing the file, also when the run is killed
// right after it.
#include "script/actions/ProfileActions.h"

#include "core/Utilities.h"
#include "game/Profile.h"
#include "game/profileSections/Flags.h"
#include "scene/SceneTestSupport.h"
#include "script/ActionTestSupport.h"
#include "support/RunInChild.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <sys/wait.h>

using namespace quorl;
using quorl::profileSections::Flags;
using quorl::test::ParseList;
using quorl::test::Probes;
using quorl::test::TestLayer;
using quorl::test::TestSprite;

namespace
{

// Runs action lists on profiles and checks either the active profile's flag set or the trace that
// the probe actions leave. In an entry such as "0:t/nolayer" a number precedes the probe's id, and
// "/nolayer" marks a run without a layer. A test that wants to see the saved state calls
// Profile::Shutdown and then Profile::Init, which drops the profiles in memory and reads the file
// again.
class ProfileActions : public test::ActionTest
{
protected:
    // m_folders is a member and so exists before SetUp runs; Init then looks for its file in the
    // temporary folder.
    void SetUp() override
    {
        ActionTest::SetUp();
        Profile::Init();
    }
    void TearDown() override
    {
        ActionTest::TearDown();
        Profile::Shutdown();
    }

    // Runs the list at once on the layer and sprite given.
    static void Run(std::string const& xml, Layer* layer = nullptr, Sprite* sprite = nullptr)
    {
        // The result is left unchecked, because a list may still be waiting when Execute returns.
        ActionList::Execute(ParseList(xml), layer, sprite);
    }
    // Goes through the active profile on every call, so it stays right after a reload. It needs an
    // active profile, as GetActive is null without one.
    static std::set<std::string> const& Raised() { return Flags::GetActive()->m_flags; }

    test::TempFolders m_folders;
};

TEST_F(ProfileActions, RaisingAndLoweringFollowTheLastAction)
{
    struct Row
    {
        char const* list;
        std::set<std::string> raised;
    };
    // Flags are not counted: raised twice and lowered once, "a" is down. Lowering a flag that is
    // not there changes nothing.
    Row const rows[] = {
        {R"~(<l><set_flag flag="a"/></l>)~", {"a"}},
        {R"~(<l><set_flag flag="a"/><set_flag flag="a"/><clear_flag flag="a"/></l>)~", {}},
        {R"~(<l><set_flag flag="a"/><clear_flag flag="a"/><set_flag flag="a"/></l>)~", {"a"}},
        {R"~(<l><clear_flag flag="never"/></l>)~", {}},
        {R"~(<l><set_flag flag="b"/><set_flag flag="a"/><clear_flag flag="c"/></l>)~", {"a", "b"}},
        // A missing name is the empty name: it is stored, and never reads raised.
        {R"~(<l><set_flag/></l>)~", {""}},
    };
    for (Row const& row : rows)
    {
        Flags::GetActive()->m_flags.clear();
        Run(row.list);
        EXPECT_EQ(row.raised, Raised()) << row.list;
    }
}

TEST_F(ProfileActions, NamesResolveAgainstTheVisitsLayerAndSprite)
{
    TestLayer layer("garden");
    TestSprite sprite;
    sprite.SetName("lantern");
    Run(R"~(<l><set_flag flag="(layer).(sprite)"/><set_flag flag="(sprite)"/></l>)~", &layer,
        &sprite);
    EXPECT_EQ((std::set<std::string>{"garden.lantern", "lantern"}), Raised());
    Run(R"~(<l><if_flag flag="(layer).(sprite)"><t_log id="yes"/></if_flag></l>)~", &layer,
        &sprite);
    // Lowering takes the exact name, so "garden.lantern" stays although it ends in the same word.
    Run(R"~(<l><clear_flag flag="(sprite)"/></l>)~", &layer, &sprite);
    EXPECT_EQ((std::set<std::string>{"garden.lantern"}), Raised());
    EXPECT_EQ("0:yes", Probes::Trace());
}

TEST_F(ProfileActions, IfFlagTakesTheBranchOfTheFlag)
{
    struct Row
    {
        char const* list;
        char const* trace;
    };
    // The probe "n" after the conditional shows that the list goes on in either case, also when
    // there is no false list to run.
    Row const rows[] = {
        {R"~(<l><if_flag flag="up"><true><t_log id="t"/></true><false><t_log id="f"/></false></if_flag></l>)~",
         "0:t/nolayer"},
        {R"~(<l><if_flag flag="down"><true><t_log id="t"/></true><false><t_log id="f"/></false></if_flag></l>)~",
         "0:f/nolayer"},
        // The element's own children are the true list.
        {R"~(<l><if_flag flag="up"><t_log id="t"/></if_flag><t_log id="n"/></l>)~",
         "0:t/nolayer 0:n/nolayer"},
        {R"~(<l><if_flag flag="down"><t_log id="t"/></if_flag><t_log id="n"/></l>)~",
         "0:n/nolayer"},
        // The empty name never reads raised, even once it was inserted; "(sprite)" without a
        // sprite resolves to it.
        {R"~(<l><set_flag/><if_flag flag="(sprite)"><true><t_log id="t"/></true><false><t_log id="f"/></false></if_flag></l>)~",
         "0:f/nolayer"},
        {R"~(<l><if_flag><true><t_log id="t"/></true><false><t_log id="f"/></false></if_flag></l>)~",
         "0:f/nolayer"},
    };
    for (Row const& row : rows)
    {
        Probes::trace.clear();
        Flags::GetActive()->m_flags = {"up"};
        Run(row.list);
        EXPECT_EQ(row.trace, Probes::Trace()) << row.list;
    }
}

TEST_F(ProfileActions, AWaitingBranchKeepsTheOutcomeItWasTakenFor)
{
    Flags::GetActive()->m_flags = {"up"};
    // The true branch holds up its list, so the next list lowers the flag while the first one is
    // still waiting.
    Run(R"~(<l><if_flag flag="up"><true><t_wait id="w" n="2"/></true><false><t_log id="f"/></false></if_flag><t_log id="n"/></l>)~");
    Run(R"~(<l><clear_flag flag="up"/></l>)~");
    Passes(3);
    // Both entries carry a 1, so nothing was traced before the passes, and "n" waited for the
    // branch to end. There is no "f": the flag is not asked again.
    EXPECT_EQ("1:w./nolayer 1:n/nolayer", Probes::Trace());
}

TEST_F(ProfileActions, WithoutAnyProfileNothingIsRaisedAndNothingFails)
{
    Profile::Shutdown();
    ASSERT_EQ(nullptr, Flags::GetActive());
    // All four actions have to bear a null flag section. The raised flag has nowhere to go, so the
    // conditional takes its false list.
    Run(R"~(<l><set_flag flag="a"/><clear_flag flag="a"/><save_profile/>)~"
        R"~(<if_flag flag="a"><true><t_log id="t"/></true><false><t_log id="f"/></false></if_flag></l>)~");
    EXPECT_EQ("0:f/nolayer", Probes::Trace());
    EXPECT_FALSE(Utilities::PathExists(m_folders.User() + "/" + Profile::kFileName));
}

TEST_F(ProfileActions, FlagsActOnTheActiveProfileOnly)
{
    // CreateProfile counts slots from 0, unlike the slot attribute of the profile actions.
    ASSERT_TRUE(Profile::CreateProfile(0, L"one"));
    ASSERT_TRUE(Profile::CreateProfile(1, L"two"));
    Profile::s_activeSlot = 1;
    Run(R"~(<l><set_flag flag="b"/></l>)~");
    Profile::s_activeSlot = 0;
    Run(R"~(<l><set_flag flag="a"/></l>)~");
    // Returns a copy of the set. The cast holds because the section is asked for by the id of
    // Flags; the slot must have a profile.
    auto const flagsOf = [](unsigned slot) {
        return static_cast<Flags*>(Profile::GetProfile(slot)->GetSection(Flags::s_sectionId))
            ->m_flags;
    };
    EXPECT_EQ(std::set<std::string>{"a"}, flagsOf(0));
    EXPECT_EQ(std::set<std::string>{"b"}, flagsOf(1));
    EXPECT_TRUE(flagsOf(Profile::kGlobalSlot).empty());
}

TEST_F(ProfileActions, SaveProfileWritesTheFileThatTheNextStartReads)
{
    std::string const path = m_folders.User() + "/" + Profile::kFileName;
    ASSERT_TRUE(Profile::CreateProfile(0, L"Player"));
    Profile::s_activeSlot = 0;
    Run(R"~(<l><set_flag flag="visited"/><save_profile/></l>)~");
    ASSERT_TRUE(Utilities::PathExists(path));
    Profile::Shutdown();
    Profile::Init();
    // The flag belongs to slot 0, so finding it here also shows that Init made the player's
    // profile active again.
    EXPECT_EQ(std::set<std::string>{"visited"}, Raised());
    // With the player gone, the next save deletes the file.
    Profile::DeleteProfile(0);
    Run(R"~(<l><save_profile/></l>)~");
    EXPECT_FALSE(Utilities::PathExists(path));
}

TEST_F(ProfileActions, ARunKilledAfterSaveProfileKeepsWhatItSaved)
{
    ASSERT_TRUE(Profile::CreateProfile(0, L"Player"));
    Profile::s_activeSlot = 0;
    // The child reloads from this file. Without a player in it, the child's flags would go to the
    // global profile, which is not saved.
    ASSERT_TRUE(Profile::Save());
    int const status = test::RunInChild(
        []
        {
            Profile::Shutdown();
            Profile::Init();
            ActionList::Execute(
                ParseList(
                    R"~(<l><set_flag flag="first"/><save_profile/><set_flag flag="second"/></l>)~"),
                nullptr, nullptr);
            // SIGKILL cannot be caught and runs no exit handlers, so "second" is lost with the
            // child's memory.
            raise(SIGKILL); // before any exit save
            return 2;
        });
    ASSERT_TRUE(WIFSIGNALED(status));
    // A crash also ends a process by a signal, hence the check of which signal it was.
    EXPECT_EQ(SIGKILL, WTERMSIG(status));
    // The parent's own copy of the profile has no flags. Its Shutdown must not write, or it would
    // replace the child's file and lose "first".
    Profile::Shutdown();
    Profile::Init();
    EXPECT_EQ(std::set<std::string>{"first"}, Raised());
}

} // namespace
