// Profiles: the registry of section kinds, the list of profiles, the active slot and the
// solve-block hooks.
#include "game/Profile.h"

#include "ProfileTestSupport.h"
#include "core/XmlNode.h"
#include "game/profileSections/Flags.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorl;
using quorl::test::ProfileTest;

namespace
{

constexpr unsigned kGlobal = Profile::kGlobalSlot;

// Keeps the order of the list and any duplicates, so a comparison checks positions as well as
// members.
std::vector<unsigned> Slots()
{
    std::vector<unsigned> slots;
    for (Profile const* profile : Profile::s_profiles)
        slots.push_back(profile->GetSlot());
    return slots;
}

TEST_F(ProfileTest, RegistryHoldsTheSevenKindsInIdOrder)
{
    std::vector<Profile::FactoryData> const& kinds = *Profile::GetFactoryVector();
    char const* const names[] = {"current_screen", "flags",  "hints", "inventory",
                                 "item_list",      "levels", "tokens"};
    ASSERT_EQ(7u, kinds.size());
    for (unsigned id = 0; id < 7; ++id)
    {
        // The position in the registry is the id. "flags" stands at index 1, so the section its
        // factory makes has to report id 1 below.
        EXPECT_EQ(names[id], kinds[id].name);
        ASSERT_NE(nullptr, kinds[id].make);
        ProfileSection* const section = kinds[id].make();
        EXPECT_EQ(id, section->GetSectionId()) << names[id];
        // The factory hands over ownership, so a section made outside a profile must be freed by
        // its caller.
        delete section;
    }
    // Registering again adds no second set of kinds, so the count stays at seven.
    RegisterAll();
    EXPECT_EQ(7u, Profile::GetFactoryVector()->size());
}

TEST_F(ProfileTest, FirstStartWithoutAFileHasTheGlobalProfileAlone)
{
    EXPECT_EQ(kGlobal, Profile::s_activeSlot);
    EXPECT_EQ(nullptr, profileSections::Flags::GetActive()); // no profile at all yet
    Profile::Init();
    ASSERT_EQ(1u, Profile::s_profiles.size());
    Profile const* const global = Profile::s_profiles[0];
    EXPECT_EQ(kGlobal, global->GetSlot());
    EXPECT_EQ(L"Quorl", global->GetName());
    EXPECT_EQ(kGlobal, Profile::s_activeSlot);
    EXPECT_EQ(global, Profile::GetActiveProfile());
    for (unsigned id = 0; id < 7; ++id)
        EXPECT_NE(nullptr, global->GetSection(id));
    // The ids run from 0 to 6; the first one past the end gives null instead of reading outside
    // the sections.
    EXPECT_EQ(nullptr, global->GetSection(7));
    // Init alone writes no file, even when it had to make the global profile itself.
    EXPECT_FALSE(FileExists());
}

// Stands for a factory that cannot make its section.
ProfileSection* MakeNothing()
{
    return nullptr;
}

TEST_F(ProfileTest, AFactoryGivingNullListsNothing)
{
    Profile::Init();
    // Registered after Init, so the global profile already exists without this kind, and only the
    // profiles made from here on meet the null.
    Profile::RegisterSectionFactory("broken", &MakeNothing, nullptr);
    // The seven sections made before the null one are freed (the sanitizer build checks).
    EXPECT_FALSE(Profile::CreateProfile(0, L"player"));
    EXPECT_EQ(std::vector<unsigned>{kGlobal}, Slots());
    // Replacing the global profile fails in the same way, and the old one must survive: the new
    // profile has to be complete before the old is dropped.
    EXPECT_FALSE(Profile::CreateProfile(kGlobal, L"new global"));
    ASSERT_EQ(1u, Profile::s_profiles.size());
    EXPECT_EQ(L"Quorl", Profile::s_profiles[0]->GetName());
}

TEST_F(ProfileTest, DeletingTheActiveProfileActivatesTheSmallestSlot)
{
    Profile::Init();
    // Made out of order, so the smallest slot is neither the first nor the last one made.
    for (unsigned slot : {5u, 2u, 9u})
        ASSERT_TRUE(Profile::CreateProfile(slot, L"p"));
    EXPECT_EQ(kGlobal, Profile::s_activeSlot); // making a profile selects nothing
    Profile::s_activeSlot = 2;
    EXPECT_FALSE(Profile::DeleteProfile(3));
    EXPECT_TRUE(Profile::DeleteProfile(2));
    // Slots 5 and 9 remain after 2 is deleted, and 5 is the smaller. The global profile is in the
    // list too, but is chosen only when no user profile is left.
    EXPECT_EQ(5u, Profile::s_activeSlot);
    EXPECT_TRUE(Profile::DeleteProfile(9)); // not active: the active slot stays
    EXPECT_EQ(5u, Profile::s_activeSlot);
    EXPECT_TRUE(Profile::DeleteProfile(5)); // the last user profile, active
    EXPECT_EQ(kGlobal, Profile::s_activeSlot);
    EXPECT_EQ(std::vector<unsigned>{kGlobal}, Slots());
    EXPECT_NE(nullptr, Profile::GetActiveProfile());
}

TEST_F(ProfileTest, TheGlobalProfileIsReplacedNeverRemoved)
{
    Profile::Init();
    ASSERT_TRUE(Profile::CreateProfile(3, L"before"));
    // Changes the name and a flag, so a fresh global profile can be told from the old one kept in
    // place.
    Profile::s_profiles[0]->SetName(L"renamed");
    profileSections::Flags::GetActive()->m_flags.insert("progress");

    // Deleted: a fresh global profile in its place.
    EXPECT_TRUE(Profile::DeleteProfile(kGlobal));
    EXPECT_EQ((std::vector<unsigned>{kGlobal, 3}), Slots());
    EXPECT_EQ(L"Quorl", Profile::s_profiles[0]->GetName());
    // It was active: the smallest slot is now.
    EXPECT_EQ(3u, Profile::s_activeSlot);
    // Deleting moved the active slot to 3, so the global profile has to be selected again before
    // GetActive can show its flags.
    Profile::s_activeSlot = kGlobal;
    EXPECT_FALSE(profileSections::Flags::GetActive()->GetFlag("progress"));

    // Made again: the new one replaces the old, in its place.
    profileSections::Flags::GetActive()->m_flags.insert("progress");
    EXPECT_TRUE(Profile::CreateProfile(kGlobal, L"again"));
    // The replacement keeps the first position; other tests rely on finding the global profile at
    // s_profiles[0].
    EXPECT_EQ((std::vector<unsigned>{kGlobal, 3}), Slots());
    EXPECT_EQ(L"again", Profile::s_profiles[0]->GetName());
    EXPECT_FALSE(profileSections::Flags::GetActive()->GetFlag("progress"));

    // A user slot may be taken twice; the first profile is the one found and deleted.
    ASSERT_TRUE(Profile::CreateProfile(3, L"after"));
    EXPECT_EQ(L"before", Profile::GetProfile(3)->GetName());
    EXPECT_TRUE(Profile::DeleteProfile(3));
    // The second profile of slot 3 was hidden behind the first and is found once that one is
    // deleted.
    EXPECT_EQ(L"after", Profile::GetProfile(3)->GetName());
}

TEST_F(ProfileTest, ActiveSlotWithoutAProfileFallsBackToTheGlobalProfile)
{
    EXPECT_EQ(nullptr, Profile::GetActiveProfile()); // before Init
    Profile::Init();
    ASSERT_TRUE(Profile::CreateProfile(0, L"p"));
    Profile::s_activeSlot = 7;
    // The guest profile, not the smallest player's.
    EXPECT_EQ(Profile::GetProfile(kGlobal), Profile::GetActiveProfile());
    // Section lookups take the same fallback, so flags go to the global profile while the active
    // slot matches none.
    EXPECT_EQ(Profile::GetProfile(kGlobal)->GetSection(profileSections::Flags::s_sectionId),
              profileSections::Flags::GetActive());
    // The fallback is worked out on each lookup and not stored, so the active slot keeps the value
    // it was given.
    EXPECT_EQ(7u, Profile::s_activeSlot);
    EXPECT_EQ(nullptr, Profile::s_profiles[0]->GetSection(Profile::kNoSection));
    Profile::Shutdown();
    EXPECT_EQ(nullptr, Profile::GetActiveProfile());
    EXPECT_EQ(nullptr, profileSections::Flags::GetActive());
}

// A test kind that records the solve-block hooks it receives, tagged with its id.
std::vector<std::string> s_hookLog;

// The id comes in through the constructor because it is known only after registration, unlike the
// fixed ids of the built-in kinds. All instances share one log, which makes the order between
// sections visible.
class RecordingSection : public ProfileSection
{
public:
    explicit RecordingSection(unsigned id) : m_id(id) {}
    void Load(XmlNode const*) override {}
    void Save(XmlWriter&) const override {}
    unsigned GetSectionId() const override { return m_id; }
    void StartSolveBlock(std::string const& block, XmlNode const* element, Layer*) override
    {
        // Records only whether an element arrived, so the entry reads "start b element 7" with one
        // and "start b 7" without.
        Log("start " + block + (element ? " element" : ""));
    }
    void EndSolveBlock(std::string const& block) override { Log("end " + block); }
    void StartActivateSolveBlock(std::string const& block) override { Log("activate " + block); }
    void FinishActivateSolveBlock(std::string const& block) override { Log("finish " + block); }

private:
    void Log(std::string const& what) { s_hookLog.push_back(what + " " + std::to_string(m_id)); }
    unsigned m_id;
};

// Factories are plain functions without arguments, so the ids reach them through these variables.
// They must be set from the results of registration before Init makes sections.
unsigned s_firstRecorder = 0;
unsigned s_secondRecorder = 0;
unsigned s_shutdowns = 0;
ProfileSection* MakeFirstRecorder()
{
    return new RecordingSection(s_firstRecorder);
}
ProfileSection* MakeSecondRecorder()
{
    return new RecordingSection(s_secondRecorder);
}
void CountShutdown()
{
    ++s_shutdowns;
}

TEST_F(ProfileTest, SolveBlockHooksReachEverySectionInIdOrder)
{
    // Both kinds are registered before Init, so the global profile it makes has a section of each.
    s_firstRecorder = Profile::RegisterSectionFactory("first", &MakeFirstRecorder, &CountShutdown);
    s_secondRecorder =
        Profile::RegisterSectionFactory("second", &MakeSecondRecorder, &CountShutdown);
    EXPECT_EQ(7u, s_firstRecorder);
    EXPECT_EQ(8u, s_secondRecorder);
    Profile::Init();
    Profile* const profile = Profile::GetActiveProfile();
    ASSERT_NE(nullptr, profile);
    XmlDocument const element(test::ParseXml("<solve_block/>"));
    profile->StartSolveBlock("b", element.Get(), nullptr);
    profile->EndSolveBlock("b");
    profile->StartActivateSolveBlock("b");
    profile->FinishActivateSolveBlock("b");
    // Each hook reaches section 7 and then 8 before the next hook begins. The built-in sections
    // get the calls too but do not write to this log.
    EXPECT_EQ(
        (std::vector<std::string>{"start b element 7", "start b element 8", "end b 7", "end b 8",
                                  "activate b 7", "activate b 8", "finish b 7", "finish b 8"}),
        s_hookLog);
    Profile::Shutdown();
    EXPECT_EQ(2u, s_shutdowns); // once per kind that has a shutdown function
    EXPECT_TRUE(Profile::s_profiles.empty());
    EXPECT_EQ(kGlobal, Profile::s_activeSlot);
}

} // namespace
