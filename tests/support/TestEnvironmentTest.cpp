// The environment that tests/TestProperties.cmake gives every test. Without it the audio
// tests would open the machine's real sound device and SDL could pick a real display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

TEST(TestEnvironment, EveryTestRunsHeadlessWithTheNullSoundOutput)
{
    struct Expected
    {
        char const* name;
        char const* value;
    };
    Expected const expected[] = {
        {"SDL_VIDEODRIVER", "offscreen"},
        {"SDL_AUDIODRIVER", "dummy"},
        {"ALSOFT_DRIVERS", "null"},
        {"ALSOFT_LOGLEVEL", "0"},
    };
    for (Expected const& e : expected)
    {
        char const* value = std::getenv(e.name);
        EXPECT_EQ(std::string(value ? value : "(unset)"), e.value) << e.name;
    }
}

} // namespace
