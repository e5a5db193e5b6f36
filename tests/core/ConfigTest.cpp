/*
 * Checks how the configuration is put together from an enciphered sysconfig.xml, the player's
 * config.xml and a default.xml, and how it is saved. A test writes files into temporary folders
 * and then calls Config::Load. Given a Recorder, Load turns the settings into a list of calls,
 * which is compared with the list built by Applied; given no target, it applies them to the
 * engine. The lost-focus values and lookup flags go to static members even with a Recorder, so
 * those tests read the statics.
 */
#include "core/Config.h"

#include "core/Audio.h"
#include "core/Quorl.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "game/Registration.h"
#include "script/TargetActionList.h"
#include "script/TargetActionSet.h"
#include "sdl/QuorlView.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quorl::Audio;
using quorl::Config;
using quorl::Quorl;
using quorl::TargetActionList;
using quorl::TargetActionSet;
using quorl::Utilities;
using quorl::XmlNode;
using quorl::test::TempFolders;

namespace
{

// Records every applied call as text, in order.
class Recorder : public Config::Target
{
public:
    std::vector<std::string> calls;

    void SetLoopedStreamVolume(unsigned char v) override { Add("looped " + std::to_string(v)); }
    void SetStreamVolume(unsigned char v) override { Add("stream " + std::to_string(v)); }
    void SetWaveVolume(unsigned char v) override { Add("wave " + std::to_string(v)); }
    void SetLanguageCode(char const* code) override { Add(std::string("language ") + code); }
    void SetAspect(float w, float h) override { Add("aspect " + Number(w) + ":" + Number(h)); }
    void UpdateWindowSize() override { Add("update"); }
    void SetAllowResize(bool allow) override { Add(std::string("resize ") + (allow ? "1" : "0")); }
    void SetWindowedSize(unsigned w, unsigned h) override
    {
        Add("size " + std::to_string(w) + "x" + std::to_string(h));
    }
    void SetWindowedPosition(int x, int y) override
    {
        Add("position " + std::to_string(x) + "," + std::to_string(y));
    }
    void SetFullScreen(bool full) override { Add(std::string("fullscreen ") + (full ? "1" : "0")); }

private:
    void Add(std::string s) { calls.push_back(std::move(s)); }
    // std::to_string writes six decimals, so 4 comes as "4.000000"; cutting the zeros leaves "4."
    // and then the point goes too. A value of 10 keeps its own zero because the search stops at
    // the point.
    static std::string Number(float v)
    {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
        return s;
    }
};

struct Files
{
    char const* sysconfig; // enciphered in the resources; null: none
    char const* config;    // plain in the user folder; null: none
    char const* defaults;  // plain default.xml in the resources; null: none
};

// Writes the files that are not null, loads them and returns the recorded calls. The caller should
// pass fresh folders, since a null entry does not remove a file already there.
std::vector<std::string> LoadWith(TempFolders const& folders, Files const& files)
{
    if (files.sysconfig)
        folders.WriteEncipheredResource("sysconfig.xml", files.sysconfig);
    if (files.config)
        folders.WriteUser("config.xml", files.config);
    if (files.defaults)
        folders.WriteResource("default.xml", files.defaults);
    Recorder recorder;
    Config::Load(recorder);
    // Load must close the files it gives up on too, so this is checked for corrupt input as well.
    EXPECT_EQ(0u, XmlNode::GetNumOpenFiles());
    return recorder.calls;
}

// The applied calls for the given values, in the order Load makes them.
std::vector<std::string> Applied(std::string volumes, std::string language, std::string aspect,
                                 char resize, std::string size, std::string position,
                                 char fullScreen)
{
    std::vector<std::string> calls;
    std::size_t start = 0;
    char const* const names[] = {"looped ", "stream ", "wave "};
    for (char const* name : names)
    {
        // The last volume has no space after it: find returns npos and substr stops at the end of
        // the string. With fewer than three volumes the next round would start at npos and substr
        // would throw.
        std::size_t const end = volumes.find(' ', start);
        calls.push_back(name + volumes.substr(start, end - start));
        start = end == std::string::npos ? end : end + 1;
    }
    calls.push_back("language " + language);
    calls.push_back("aspect " + aspect);
    // The update comes after the aspect but before the size, position and full screen. The lists
    // are compared element by element, so a change of order in Load fails the tests.
    calls.push_back("update");
    calls.push_back(std::string("resize ") + resize);
    calls.push_back("size " + size);
    calls.push_back("position " + position);
    calls.push_back(std::string("fullscreen ") + fullScreen);
    return calls;
}

// Expected when no file gives x and y; the case with x="5" and y="6" expects "5,6".
std::string const kNoPosition = "1048576,1048576";

} // namespace

// A corrupt file is dropped as a whole: the unclosed config.xml holds stream="1", but the volumes
// expected are the 2 of default.xml, so nothing read before the error may be applied.
TEST(Config, Matrix)
{
    struct Case
    {
        char const* what;
        Files files;
        std::vector<std::string> applied;
    };
    // The second case shows what a sysconfig size takes over: the aspect becomes 1024:768 instead
    // of 16:9, resizing stays off despite allow_resize="1" and the player's full screen is
    // dropped, yet the position 5,6 is kept. A wave volume of 300 becomes 300 - 256 = 44, and
    // fullscreen="2" counts as on. A refused element takes its other attributes with it: the size
    // with height 0 loses its fullscreen="1", and the refused aspects lose their allow_resize="1".
    Case const cases[] = {
        {"no files: the defaults",
         {nullptr, nullptr, nullptr},
         Applied("255 255 255", "en", "4:3", '0', "800x600", kNoPosition, '0')},
        {"sysconfig size overrides the player's size and full screen",
         {R"(<sys><size width="1024" height="768"/><aspect width="16" height="9" allow_resize="1"/></sys>)",
          R"(<config><video width="800" height="600" fullscreen="1" x="5" y="6"/></config>)",
          nullptr},
         Applied("255 255 255", "en", "1024:768", '0', "1024x768", "5,6", '0')},
        {"sysconfig size with full screen",
         {R"(<sys><size width="640" height="480" fullscreen="1"/></sys>)", nullptr, nullptr},
         Applied("255 255 255", "en", "640:480", '0', "640x480", kNoPosition, '1')},
        {"aspect with default.xml when there is no config.xml",
         {R"(<sys><aspect width="16" height="9" allow_resize="1"/></sys>)", nullptr,
          R"(<config><video width="1280" height="720"/></config>)"},
         Applied("255 255 255", "en", "16:9", '1', "1280x720", kNoPosition, '0')},
        {"config.xml wins over default.xml",
         {nullptr, R"(<config><video width="1000" height="700" fullscreen="2"/></config>)",
          R"(<config><video width="1280" height="720"/></config>)"},
         Applied("255 255 255", "en", "4:3", '0', "1000x700", kNoPosition, '1')},
        {"audio with only stream: looped follows it",
         {nullptr, R"(<config><audio stream="128"/></config>)", nullptr},
         Applied("128 128 255", "en", "4:3", '0', "800x600", kNoPosition, '0')},
        {"audio volumes keep their low 8 bits",
         {nullptr, R"(<config><audio looped="10" stream="20" wave="300"/></config>)", nullptr},
         Applied("10 20 44", "en", "4:3", '0', "800x600", kNoPosition, '0')},
        {"language code as written",
         {nullptr, R"(<config><language code="de"/></config>)", nullptr},
         Applied("255 255 255", "de", "4:3", '0', "800x600", kNoPosition, '0')},
        {"a corrupt config.xml falls back to default.xml",
         {nullptr, "<config><audio stream=\"1\"/>", R"(<d><audio stream="2"/></d>)"},
         Applied("2 2 255", "en", "4:3", '0', "800x600", kNoPosition, '0')},
        {"corrupt files everywhere: the defaults",
         {"not enciphered", "<config>text</config>", "<"},
         Applied("255 255 255", "en", "4:3", '0', "800x600", kNoPosition, '0')},
        {"a windowed side of 0 falls back to 800 x 600",
         {nullptr, R"(<c><video width="0" height="500"/></c>)", nullptr},
         Applied("255 255 255", "en", "4:3", '0', "800x600", kNoPosition, '0')},
        {"a windowed side above 16384 falls back to 800 x 600",
         {nullptr, R"(<c><video width="1024" height="100000"/></c>)", nullptr},
         Applied("255 255 255", "en", "4:3", '0', "800x600", kNoPosition, '0')},
        {"16384 is still accepted",
         {nullptr, R"(<c><video width="16384" height="16384"/></c>)", nullptr},
         Applied("255 255 255", "en", "4:3", '0', "16384x16384", kNoPosition, '0')},
        {"a size without a positive height is ignored: the player's size and aspect apply",
         {R"(<s><size width="1024" height="0" fullscreen="1"/><aspect width="16" height="10"/></s>)",
          R"(<c><video width="900" height="500"/></c>)", nullptr},
         Applied("255 255 255", "en", "16:10", '0', "900x500", kNoPosition, '0')},
        {"an aspect that is not positive and finite is ignored",
         {R"(<s><aspect width="nan" height="9" allow_resize="1"/></s>)", nullptr, nullptr},
         Applied("255 255 255", "en", "4:3", '0', "800x600", kNoPosition, '0')},
        {"a negative aspect is ignored",
         {R"(<s><aspect width="16" height="-9" allow_resize="1"/></s>)", nullptr, nullptr},
         Applied("255 255 255", "en", "4:3", '0', "800x600", kNoPosition, '0')},
    };
    for (Case const& c : cases)
    {
        // New folders for each case keep one case's files from being read by the next.
        TempFolders folders;
        EXPECT_EQ(c.applied, LoadWith(folders, c.files)) << c.what;
    }
}

TEST(Config, LanguageCodesOfOneTwoAndThreeLetters)
{
    struct Case
    {
        char const* code;
        char const* result;
    };
    // The order of the rows matters, because the engine keeps its language from one Load to the
    // next: "d" leaves "en" in force, and "deu" leaves the "fr" set by the row before it.
    Case const cases[] = {{"d", "en"}, {"fr", "fr"}, {"deu", "fr"}, {"", "fr"}, {"es", "es"}};
    for (Case const& c : cases)
    {
        TempFolders folders;
        folders.WriteUser("config.xml",
                          std::string(R"(<c><language code=")") + c.code + R"("/></c>)");
        Config::Load();
        EXPECT_STREQ(c.result, Quorl::GetLanguageCode()) << c.code;
    }
}

TEST(Config, SysconfigSetsTheLookupFlagsAndTheLostFocusSettings)
{
    TempFolders folders;
    folders.WriteEncipheredResource("sysconfig.xml",
                                    R"(<sys><lost_focus volume="300" alpha="128" red="16"/>)"
                                    R"(<actions allow_default_global="1"/></sys>)");
    quorl::RegisterAll(); // hands the flag over to the action names
    Recorder recorder;
    Config::Load(recorder);
    EXPECT_TRUE(TargetActionList::s_allowDefaultGlobal);
    EXPECT_TRUE(TargetActionSet::s_allowDefaultGlobal);
    // 300 keeps its low 8 bits: 300 - 256 = 44.
    EXPECT_EQ(44u, Audio::s_lostFocusVolume);
    // Alpha 128 is 0x80 in the top byte and red 16 is 0x10 in the next; green and blue are not
    // given and stay 0.
    EXPECT_EQ(0x80100000u, Quorl::s_lostFocusColor);
}

TEST(Config, NamedLostFocusColourIsLookedUpAfterTheLookupFlagsAreSet)
{
    TempFolders folders;
    folders.WriteEncipheredResource("sysconfig.xml",
                                    R"(<sys><lost_focus color="dim" alpha="/2"/>)"
                                    R"(<actions allow_default_global="1"/></sys>)");
    quorl::RegisterAll();
    int lookups = 0;
    bool flagsAtLookup = false;
    // Records the state of both flags at the moment Load asks for the colour; reading them after
    // Load could not show which came first.
    Utilities::SetColorLookup(
        [&](std::string const& name, unsigned& color)
        {
            ++lookups;
            flagsAtLookup =
                TargetActionList::s_allowDefaultGlobal && TargetActionSet::s_allowDefaultGlobal;
            color = 0xFF202020u;
            return name == "dim";
        });
    Recorder recorder;
    Config::Load(recorder);
    // The callback holds references to this function's locals, so it has to be removed before they
    // go out of scope.
    Utilities::SetColorLookup(nullptr);
    EXPECT_EQ(1, lookups);
    EXPECT_TRUE(flagsAtLookup);
    // An alpha of "/2" halves the alpha of the colour found: 255 / 2 = 127, which is 0x7F. The
    // other bytes stay 0x20.
    EXPECT_EQ(0x7F202020u, Quorl::s_lostFocusColor);
}

// When run in one process after the two tests above, which give these statics other values, this
// also shows that the settings do not carry over.
TEST(Config, WithoutSysconfigTheStoredSettingsKeepTheirDefaults)
{
    TempFolders folders;
    Recorder recorder;
    Config::Load(recorder);
    EXPECT_FALSE(TargetActionList::s_allowDefaultGlobal);
    EXPECT_EQ(0u, Audio::s_lostFocusVolume);
    EXPECT_EQ(0u, Quorl::s_lostFocusColor);
}

TEST(Config, SaveWritesThePlayerSettings)
{
    TempFolders folders;
    folders.WriteUser("config.xml", R"(<c><audio looped="10" stream="20" wave="30"/>)"
                                    R"(<language code="de"/></c>)");
    Config::Load(); // no window: the windowed size reads 800 x 600, not full screen
    EXPECT_EQ(10u, Audio::s_loopedStreamVolume);
    // Save builds the file from the current settings instead of editing the old one, so a video
    // element appears where there was none and the root is config in place of c.
    Config::Save();
    EXPECT_EQ("<config>\n"
              "\t<audio looped=\"10\" stream=\"20\" wave=\"30\"/>\n"
              "\t<video width=\"800\" height=\"600\" fullscreen=\"0\"/>\n"
              "</config>\n",
              TempFolders::ReadFile(folders.User() + "/config.xml"));

    // The language is not written, so the next launch is back to "en".
    Recorder recorder;
    Config::Load(recorder);
    EXPECT_EQ(Applied("10 20 30", "en", "4:3", '0', "800x600", kNoPosition, '0'), recorder.calls);
}

TEST(Config, AppliedToTheWindowAndFullScreenComesBack)
{
    TempFolders folders;
    folders.WriteEncipheredResource("sysconfig.xml",
                                    R"(<s><aspect width="16" height="9" allow_resize="1"/></s>)");
    // Without a config.xml the size comes from here. 960 x 540 is itself 16:9, so the display
    // bounds checked below cover the whole window.
    folders.WriteResource("default.xml", R"(<c><video width="960" height="540"/></c>)");

    QuorlView view;
    ASSERT_TRUE(view.Create()) << view.Error();
    view.Launch(); // configuration first, then the window is shown
    view.Draw();
    unsigned w = 0;
    unsigned h = 0;
    Quorl::GetWindowedSize(w, h);
    EXPECT_EQ(960u, w);
    EXPECT_EQ(540u, h);
    EXPECT_EQ(16.0f, Quorl::s_aspectWidth);
    EXPECT_EQ(9.0f, Quorl::s_aspectHeight);
    EXPECT_EQ(quorl::QuorlRect<unsigned>(0, 960, 0, 540), Quorl::s_displayBounds);
    EXPECT_TRUE(view.m_allowResize);

    Quorl::SetFullScreen(true);
    // The state actually reached feeds both checks below, so the test holds with or without full
    // screen.
    bool const full = Quorl::GetFullScreen(); // the driver may refuse
    view.Terminate();                         // saves config.xml
    std::string const saved = TempFolders::ReadFile(folders.User() + "/config.xml");
    // Width and height are the windowed ones even when full is true, not the size of the screen.
    EXPECT_NE(std::string::npos,
              saved.find(std::string("<video width=\"960\" height=\"540\" fullscreen=\"") +
                         (full ? "1" : "0") + "\"/>"))
        << saved;

    Recorder recorder;
    // The saved config.xml now wins over default.xml and brings back the full-screen state, while
    // the aspect and the resize flag still come from sysconfig.xml.
    Config::Load(recorder);
    EXPECT_EQ(Applied("255 255 255", "en", "16:9", '1', "960x540", kNoPosition, full ? '1' : '0'),
              recorder.calls);
}
