// The profiles in the core class's start-up, exit save and shutdown.
#include "audiokit/AudioKit.h"
#include "core/Audio.h"
#include "core/Quorl.h"
#include "core/StringTable.h"
#include "core/Utilities.h"
#include "game/Profile.h"
#include "game/ProfileTestSupport.h"
#include "game/profileSections/Flags.h"
#include "sdl/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorl;
using quorl::profileSections::Flags;

namespace
{

// Takes the core class through one life, from Init over PreShutdown to Shutdown, with an extra
// profile section registered as a witness. The section's factory, its Save and its shutdown
// callback record in these flags what else exists at that moment, and the test reads them after
// each phase. Each flag starts at the opposite of the expected value, so a callback that did not
// run fails the test too.
bool s_clockMadeAtInit = true;
bool s_audioUpAtInit = false;
bool s_stringsAtInit = false;
bool s_audioUpAtShutdown = false;
bool s_stringsAtShutdown = false;
bool s_configWrittenAtSave = true;

// Whether the string table holds the fixture's key (looked up, never made).
bool HasStrings()
{
    return StringTable::GetInstance()->HasString("witness");
}

class WitnessSection : public ProfileSection
{
public:
    void Load(XmlNode const*) override {}
    void Save(XmlWriter&) const override
    {
        s_configWrittenAtSave = Utilities::PathExists(Utilities::GetUserPath("config.xml"));
    }
    // The production registration takes ids 0 to 6, so a section registered after it gets 7.
    unsigned GetSectionId() const override { return 7; }
};

// Each further call overwrites the flags, so they describe the last section made.
ProfileSection* MakeWitness()
{
    s_clockMadeAtInit = Quorl::s_gameClock != nullptr;
    s_audioUpAtInit = Audio::IsInitialized();
    s_stringsAtInit = HasStrings();
    return new WitnessSection();
}

void WitnessShutdown()
{
    s_audioUpAtShutdown = Audio::IsInitialized();
    s_stringsAtShutdown = HasStrings();
}

class QuorlProfiles : public test::ProfileTest
{
};

TEST_F(QuorlProfiles, StartUpReadsExitSavesShutdownEmpties)
{
    WritePlain("<profiles active=\"0\"><profile name=\"p\" slot=\"0\"><section name=\"flags\">"
               "<flag name=\"old\"/></section></profile></profiles>");
    m_folders.WriteEncipheredResource(
        "strTable.xml", std::string("<strings><lang code=\"") + Quorl::GetLanguageCode() +
                            "\"><s key=\"witness\" value=\"w\"/></lang></strings>");
    // Must come before Init, which reads the profiles and calls the factory.
    Profile::RegisterSectionFactory("witness", &MakeWitness, &WitnessShutdown);
    Audio::SetOpenOutput(&snd::OpenLoopback);
    Quorl::Init();
    EXPECT_TRUE(s_stringsAtInit);    // after the language is loaded
    EXPECT_FALSE(s_clockMadeAtInit); // and before the game clock
    EXPECT_TRUE(s_audioUpAtInit);
    // The file holds one profile; the other entry is the global one.
    ASSERT_EQ(2u, Profile::s_profiles.size());
    EXPECT_TRUE(Flags::GetActive()->GetFlag("old"));

    Flags::GetActive()->m_flags.insert("new");
    // Clears away a file that may exist already, so one seen during Save could come only from this
    // PreShutdown.
    Utilities::DestroyFile(Utilities::GetUserPath("config.xml"));
    Quorl::PreShutdown();
    EXPECT_FALSE(s_configWrittenAtSave); // the profiles are saved before the configuration
    EXPECT_TRUE(Utilities::PathExists(Utilities::GetUserPath("config.xml")));
    EXPECT_NE(std::string::npos, ReadPlain().find("<flag name=\"new\"/>"));
    Quorl::Shutdown();
    EXPECT_TRUE(Profile::s_profiles.empty());
    EXPECT_TRUE(s_stringsAtShutdown); // the profiles go before the string table
    EXPECT_TRUE(s_audioUpAtShutdown); // and before audio
}

} // namespace
