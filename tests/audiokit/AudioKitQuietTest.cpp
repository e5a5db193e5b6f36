// Opening the output where no device answers fails quietly: OpenAL Soft and ALSA print
// nothing, unless the user asked OpenAL Soft for its log.
#include "audiokit/AudioKit.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace snd = quorl::snd;
using quorl::test::TempFolders;

namespace
{

// In a child process: OpenAL Soft's ALSA output aimed at a device that no machine has, with
// the log level given (null: OpenAL Soft's default). Exits 0 when the open failed.
void OpenMissingAlsaDevice(std::string const& config, char const* logLevel)
{
    setenv("ALSOFT_DRIVERS", "alsa", 1);
    setenv("ALSOFT_CONF", config.c_str(), 1);
    if (logLevel)
        setenv("ALSOFT_LOGLEVEL", logLevel, 1);
    else
        unsetenv("ALSOFT_LOGLEVEL");
    bool const opened = snd::Open(44100, 32);
    _exit(opened ? 1 : 0); // no exit handlers: only what the libraries printed is seen
}

TEST(AudioKitDeathTest, AFailedDeviceProbePrintsNothing)
{
    TempFolders folders;
    std::string const config = folders.WriteResource(
        "alsoft.conf", "[alsa]\ndevice = quorl-no-such-device\ncapture = quorl-no-such-device\n");
    EXPECT_EXIT(OpenMissingAlsaDevice(config, nullptr), ::testing::ExitedWithCode(0), "^$");
    // A log level the user set is kept.
    EXPECT_EXIT(OpenMissingAlsaDevice(config, "1"), ::testing::ExitedWithCode(0),
                "AL lib: \\(EE\\)");
}

} // namespace
