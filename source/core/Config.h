// The configuration: the game's fixed presentation settings (sysconfig.xml in the resources,
// enciphered) and the player's settings (config.xml in the user folder, or the shipped
// default.xml while that cannot be read; both plain), read and applied once at launch and the
// player's settings written back at exit. Missing or unreadable files leave the defaults;
// nothing is reported.
#pragma once

namespace quorl
{

class Config
{
public:
    Config() = delete;

    // The largest windowed width or height that the window system and GL can hold; the
    // configuration and the shell refuse a side of 0 or above it.
    static constexpr unsigned kMaxWindowSide = 16384;

    // What Load applies, in the order it calls them. The default target sets the audio's
    // volumes and the core class; tests record the calls.
    class Target
    {
    public:
        virtual ~Target() = default;
        virtual void SetLoopedStreamVolume(unsigned char volume) = 0;
        virtual void SetStreamVolume(unsigned char volume) = 0;
        virtual void SetWaveVolume(unsigned char volume) = 0;
        virtual void SetLanguageCode(char const* code) = 0;
        virtual void SetAspect(float width, float height) = 0;
        virtual void UpdateWindowSize() = 0;
        virtual void SetAllowResize(bool allow) = 0;
        virtual void SetWindowedSize(unsigned width, unsigned height) = 0;
        virtual void SetWindowedPosition(int x, int y) = 0;
        virtual void SetFullScreen(bool fullScreen) = 0;
    };

    // Reads sysconfig.xml, then config.xml or default.xml, and applies them: volumes,
    // language code, aspect ratio, display area, resizability, windowed size and position,
    // full screen. The global-lookup flag of action names goes to the installed setter, and
    // the lost-focus volume (Audio::s_lostFocusVolume) and colour are stored on the way.
    static void Load();
    static void Load(Target& target);
    // Writes config.xml to the user folder (the audio's volumes, windowed size, full-screen
    // flag), plain; a failure is ignored and leaves the previous file.
    static void Save();

    // Receives sysconfig.xml's `actions` `allow_default_global` as soon as Load reads it,
    // before the lost-focus colour; the start-up registration installs the action names'
    // setter. Without one (or after null) the value is read and dropped.
    using GlobalLookupSetter = void (*)(bool allowDefaultGlobal);
    static void SetGlobalLookupSetter(GlobalLookupSetter setter);
};

} // namespace quorl
