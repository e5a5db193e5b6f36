// The profiles in the core class's start-up, exit save and shutdown.
#include "audiokit/AudioKit.h"
#include "core/Audio.h"
#include "core/Quorl.h"
#include "game/Profile.h"
#include "game/ProfileTestSupport.h"
#include "game/profileSections/Flags.h"
#include "sdl/RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace quorl;
using quorl::profileSections::Flags;

namespace
{

bool s_clockMadeAtInit = true;
bool s_audioUpAtInit = false;
bool s_audioUpAtShutdown = false;

class WitnessSection : public ProfileSection
{
public:
    void Load(XmlNode const*) override {}
    void Save(XmlWriter&) const override {}
    unsigned GetSectionId() const override { return 7; }
};

ProfileSection* MakeWitness()
{
    s_clockMadeAtInit = Quorl::s_gameClock != nullptr;
    s_audioUpAtInit = Audio::IsInitialized();
    return new WitnessSection();
}

void WitnessShutdown()
{
    s_audioUpAtShutdown = Audio::IsInitialized();
}

class QuorlProfiles : public test::ProfileTest
{
};

TEST_F(QuorlProfiles, StartUpReadsExitSavesShutdownEmpties)
{
    WritePlain("<profiles active=\"0\"><profile name=\"p\" slot=\"0\"><section name=\"flags\">"
               "<flag name=\"old\"/></section></profile></profiles>");
    Profile::RegisterSectionFactory("witness", &MakeWitness, &WitnessShutdown);
    Audio::SetOpenOutput(&snd::OpenLoopback);
    Quorl::Init();
    EXPECT_FALSE(s_clockMadeAtInit); // the profiles come before the game clock
    EXPECT_TRUE(s_audioUpAtInit);
    ASSERT_EQ(2u, Profile::s_profiles.size());
    EXPECT_TRUE(Flags::GetActive()->GetFlag("old"));

    Flags::GetActive()->m_flags.insert("new");
    Quorl::PreShutdown();
    EXPECT_NE(std::string::npos, ReadPlain().find("<flag name=\"new\"/>"));
    Quorl::Shutdown();
    EXPECT_TRUE(Profile::s_profiles.empty());
    EXPECT_TRUE(s_audioUpAtShutdown); // the profiles go before audio
}

} // namespace
