/*
 * Turns two layers of XML settings into one set of values and hands them to a target. Load starts
 * from built-in defaults, lets the game's file override them, then lets the player's file fill in
 * what the game has not fixed, and calls the target only at the end. The lost-focus values and the
 * lookup flag bypass the target. Save goes the other way, reading the live state of the audio and
 * core classes rather than anything Load kept.
 */
#include "core/Config.h"

#include "core/Audio.h"
#include "core/Quorl.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "core/XmlWriter.h"

#include <cmath>
#include <string>

namespace quorl
{

namespace
{

// Stands for an unset window coordinate: Load passes it on when the player's file gives none, and
// Save compares against it to decide whether to write a position.
constexpr int kNoPosition = 1048576;

// Applies to the audio and the core class.
class CoreTarget : public Config::Target
{
public:
    void SetLoopedStreamVolume(unsigned char volume) override
    {
        Audio::SetLoopedStreamVolume(volume);
    }
    void SetStreamVolume(unsigned char volume) override { Audio::SetStreamVolume(volume); }
    void SetWaveVolume(unsigned char volume) override { Audio::SetWaveVolume(volume); }
    void SetLanguageCode(char const* code) override { Quorl::SetLanguageCode(code); }
    void SetAspect(float width, float height) override
    {
        Quorl::s_aspectWidth = width;
        Quorl::s_aspectHeight = height;
    }
    void UpdateWindowSize() override { Quorl::UpdateWindowSize(); }
    void SetAllowResize(bool allow) override { Quorl::SetAllowResize(allow); }
    void SetWindowedSize(unsigned width, unsigned height) override
    {
        Quorl::SetWindowedSize(width, height);
    }
    void SetWindowedPosition(int x, int y) override { Quorl::SetWindowedPosition(x, y); }
    void SetFullScreen(bool fullScreen) override { Quorl::SetFullScreen(fullScreen); }
};

Config::GlobalLookupSetter s_globalLookupSetter = nullptr;

// Zero, negatives and NaN fail the comparison; infinity would pass it, hence the finite test.
bool IsUsableSide(float v)
{
    return std::isfinite(v) && v > 0.0f;
}

} // namespace

void Config::SetGlobalLookupSetter(GlobalLookupSetter setter)
{
    s_globalLookupSetter = setter;
}

void Config::Load()
{
    CoreTarget target;
    Load(target);
}

// Every setting has a default before any file is opened, so the target receives the full series of
// calls even when both files are missing.
void Config::Load(Target& target)
{
    unsigned looped = 255;
    unsigned stream = 255;
    unsigned wave = 255;
    float aspectWidth = 4.0f;
    float aspectHeight = 3.0f;
    unsigned width = 800;
    unsigned height = 600;
    int x = kNoPosition;
    int y = kNoPosition;
    bool fullScreen = false;
    bool allowResize = false;
    unsigned lostFocusVolume = 0;
    unsigned lostFocusColor = 0;
    bool fixedSize = false;

    if (XmlDocument system = XmlDocument::ReadResource("./sysconfig.xml", true))
    {
        // A `size` or `aspect` without a positive, finite width and height is ignored.
        if (XmlNode const* size = system->GetChild("size"))
        {
            unsigned w = 0;
            unsigned h = 0;
            size->GetAttribute("width", w, 0u);
            size->GetAttribute("height", h, 0u);
            if (w > 0 && h > 0)
            {
                // From here on the game owns the size: the `aspect` element is skipped, the
                // player's width, height and fullscreen are not read, and resizing stays off. A
                // size of 1280 by 720 also becomes the aspect, 1280 to 720.
                fixedSize = true;
                width = w;
                height = h;
                size->GetBoolAttribute("fullscreen", fullScreen, false);
                aspectWidth = float(w);
                aspectHeight = float(h);
            }
        }
        if (!fixedSize)
        {
            if (XmlNode const* aspect = system->GetChild("aspect"))
            {
                float w = 0.0f;
                float h = 0.0f;
                aspect->GetAttribute("width", w, 0.0f);
                aspect->GetAttribute("height", h, 0.0f);
                if (IsUsableSide(w) && IsUsableSide(h))
                {
                    aspectWidth = w;
                    aspectHeight = h;
                    aspect->GetBoolAttribute("allow_resize", allowResize, false);
                }
            }
        }
        // The lookup flag is handed over before the lost-focus colour is read: a colour name
        // may read the game data, whose action lists fix the flag into their names.
        if (XmlNode const* actions = system->GetChild("actions"))
        {
            bool global = false;
            actions->GetBoolAttribute("allow_default_global", global, false);
            if (s_globalLookupSetter)
                s_globalLookupSetter(global);
        }
        if (XmlNode const* lostFocus = system->GetChild("lost_focus"))
        {
            lostFocus->GetAttribute("volume", lostFocusVolume, 0u);
            lostFocusColor = Utilities::ParseColor(lostFocus, nullptr, nullptr, 0);
        }
    }
    // Stored directly, not through the target, so a Load with a recording target changes these
    // too. Without sysconfig.xml both become 0.
    Audio::s_lostFocusVolume = static_cast<unsigned char>(lostFocusVolume);
    Quorl::s_lostFocusColor = lostFocusColor;

    std::string code = "en";
    XmlDocument player = XmlDocument::ReadUser("config.xml", false);
    // The shipped file replaces the player's as a whole; the two are not merged. A setting absent
    // from a readable config.xml takes the built-in default, not the value in default.xml.
    if (!player)
        player = XmlDocument::ReadResource("./default.xml", false);
    if (player)
    {
        if (XmlNode const* audio = player->GetChild("audio"))
        {
            audio->GetAttribute("stream", stream, 255u);
            // Needs `stream` read first, because that value is the fallback: a stream of 100 with
            // no `looped` gives 100 for both.
            audio->GetAttribute("looped", looped, stream);
            audio->GetAttribute("wave", wave, 255u);
        }
        if (XmlNode const* video = player->GetChild("video"))
        {
            if (!fixedSize)
            {
                video->GetAttribute("width", width, 800u);
                video->GetAttribute("height", height, 600u);
                video->GetBoolAttribute("fullscreen", fullScreen, false);
                // One bad side resets both, so the pair stays a sensible shape: 20000 by 700
                // becomes 800 by 600, while a side of exactly 16384 is kept.
                if (width == 0 || height == 0 || width > Config::kMaxWindowSide ||
                    height > Config::kMaxWindowSide)
                {
                    width = 800;
                    height = 600;
                }
            }
            // Read outside the size check, so the player's window position counts even when the
            // game fixes the size.
            video->GetAttribute("x", x, kNoPosition);
            video->GetAttribute("y", y, kNoPosition);
        }
        if (XmlNode const* language = player->GetChild("language"))
        {
            if (!language->GetAttribute("code", code))
                code = "en";
        }
        player.Close();
    }

    target.SetLoopedStreamVolume(static_cast<unsigned char>(looped));
    target.SetStreamVolume(static_cast<unsigned char>(stream));
    target.SetWaveVolume(static_cast<unsigned char>(wave));
    target.SetLanguageCode(code.c_str());
    // CoreTarget only stores the two sides here, so the window update has to come after; made
    // earlier, it would run with the old aspect.
    target.SetAspect(aspectWidth, aspectHeight);
    target.UpdateWindowSize();
    target.SetAllowResize(allowResize);
    target.SetWindowedSize(width, height);
    target.SetWindowedPosition(x, y);
    target.SetFullScreen(fullScreen);
}

void Config::Save()
{
    XmlWriter writer;
    writer.StartElement("config");
    writer.StartElement("audio");
    writer.AddAttribute("looped", Audio::s_loopedStreamVolume);
    writer.AddAttribute("stream", Audio::s_streamVolume);
    writer.AddAttribute("wave", Audio::s_waveVolume);
    writer.EndElement("audio");
    writer.StartElement("video");
    unsigned width = 0;
    unsigned height = 0;
    Quorl::GetWindowedSize(width, height);
    writer.AddAttribute("width", width);
    writer.AddAttribute("height", height);
    writer.AddAttribute("fullscreen", Quorl::GetFullScreen() ? '1' : '0');
    // Starting from the marker means that coordinates left untouched by the call below are not
    // written, and the next Load gets the marker again. One real coordinate is enough to write
    // both.
    int x = kNoPosition;
    int y = kNoPosition;
    Quorl::GetWindowedPosition(x, y);
    if (x != kNoPosition || y != kNoPosition)
    {
        writer.AddAttribute("x", x);
        writer.AddAttribute("y", y);
    }
    writer.EndElement("video");
    writer.EndElement("config");
    writer.GetBuffer()->WriteToFile(Utilities::GetUserPath("config.xml"));
}

} // namespace quorl
