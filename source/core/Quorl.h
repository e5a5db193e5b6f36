// The engine's static core class: process-wide state and the orders in which the system
// starts, runs a frame, draws, takes input and shuts down. It has no instances.
//
// The portable half is split in two: core/Quorl.cpp holds the state and the small helpers
// everything reads; game/QuorlFrame.cpp holds the sequencing that calls into the subsystems
// (start-up, tick, render, input, exit request, layer transition, shutdown). The platform
// half (window size, full screen, title, system pointer) is implemented by the shell in
// source/sdl, which also listens to the exit event.
// Everything runs on the main thread; input entry points are called between frames.
#pragma once

#include "core/EventFwd.h"
#include "core/MouseButton.h"
#include "core/QuorlPoint.h"
#include "core/QuorlRect.h"
#include "core/SharedPtr.h"

#include <cstdint>
#include <string>

namespace quorl
{

class ActionList;
class GameClock;
class Sprite;
struct SpriteDrawData;
struct EventLayerTransitionArgListType;
struct EventSetWindowedSizeArgListType;

class Quorl
{
public:
    Quorl() = delete;

    // --- State -------------------------------------------------------------------------
    static GameClock* s_gameClock;      // made by Init, deleted by Shutdown; null: no ticks
    static unsigned s_systemTime;       // ms since the first frame, never 0 once set
    static unsigned s_frameCount;       // frames ticked so far
    static Sprite* s_keyboardFocus;     // sprite receiving typed characters, or null
    static float s_aspectWidth;         // display area's aspect ratio (4 : 3 by default)
    static float s_aspectHeight;
    static QuorlRect<unsigned> s_displayBounds; // display area in pixels, right/bottom exclusive
    static QuorlPoint<int> s_mouseDisplayPoint; // last pointer position in display units
    static bool s_mouseOverWindow;
    static bool s_hasFocus;
    static unsigned s_lostFocusColor; // 0xAARRGGBB overlay drawn while inactive
    // The global key and exit-request lists (defined in game/QuorlFrame.cpp); each runs on a
    // strong copy, so a list that replaces its own field keeps running. Emptied by a layer
    // transition.
    static SharedPtr<ActionList> s_enterActions;
    static SharedPtr<ActionList> s_escapeActions;
    static SharedPtr<ActionList> s_missedKeyActions;
    static SharedPtr<ActionList> s_exitRequestActions;

    // --- Portable half -----------------------------------------------------------------
    static void LoadConfig();
    static void Init();
    static void Tick();
    // Draws one frame; the caller has cleared the colour buffer and swaps afterwards.
    static void Render();

    // Points are drawing-area pixels with the origin at the top left.
    static void MouseMove(QuorlPoint<int> const& point);
    static void MouseDown(QuorlPoint<int> const& point, MouseButton button);
    static void MouseUp(QuorlPoint<int> const& point, MouseButton button);
    static void MouseOut();

    // Run the enter or escape list, whether or not a sprite has the keyboard focus.
    static void PressEnter();
    static void PressEscape();
    // To the sprite with the keyboard focus; without one, the missed-key list runs.
    static void PressKey(wchar_t ch);
    // Moves the keyboard focus (null clears it): the old sprite is told first, then the new.
    static void SetKeyboardFocus(Sprite* sprite);

    // Stores the flag, then dispatches the app-focus event.
    static void SetHasFocus(bool flag);
    // Runs the exit-request list when one is set (it decides); otherwise dispatches the exit
    // event at once, whose listener in the shell closes the window.
    static void ExitRequest();

    // Recomputes the display area from the drawing area and the aspect ratio, then
    // dispatches the display-size event.
    static void UpdateWindowSize();
    // Letterboxes aw : ah into a W × H drawing area (right and bottom exclusive). A zero,
    // negative or non-finite ratio is not accepted here; UpdateWindowSize keeps the previous.
    static QuorlRect<unsigned> ComputeDisplayBounds(unsigned width, unsigned height, float aw,
                                                    float ah);

    // The black bars that Render draws outside the display area: the layer size to set and
    // up to two rectangles (inclusive edges) in the units of that layer size.
    struct Bars
    {
        int count = 0; // 0 when the display area fills the drawing area
        unsigned layerWidth = 0;
        unsigned layerHeight = 0;
        QuorlRect<int> rects[2];
    };
    static Bars ComputeBars(QuorlRect<unsigned> const& bounds);

    // Two-letter language code; only a text of exactly two characters replaces it.
    static void SetLanguageCode(char const* code);
    static char const* GetLanguageCode();

    // Monotonic milliseconds taken to 32 bits; compare readings wrap-safe (now - start).
    static unsigned GetRawTime();
    // First call: 1. Later: ms since the first call, clamped to 32 bits, never 0.
    static void UpdateSystemTime();

    static void PreShutdown();
    static void Shutdown();

    // --- Events ------------------------------------------------------------------------
    // Registered by the start-up registration (game/Registration.h).
    static StaticEventListener<Quorl, Event<EventLayerTransitionArgListType, SafeDispatcher>>
        s_layerTransitionListener;
    static StaticEventListener<Quorl, Event<EventSetWindowedSizeArgListType, Dispatcher>>
        s_setWindowedSizeListener;
    // All layers are being replaced: the keyboard focus is dropped without telling the
    // sprite, then the missed-key, enter, escape and exit-request lists are emptied.
    static void OnStaticEvent(EventLayerTransitionArgListType const& e);
    static void OnStaticEvent(EventSetWindowedSizeArgListType const& e);

    // Test seam: the monotonic clock in milliseconds behind GetRawTime and the system time.
    // Null restores the steady clock. ResetTime forgets the first-frame reading.
    using TimeSource = double (*)();
    static void SetTimeSource(TimeSource source);
    static void ResetTime();

    // --- Drawing (GL half in sdl/Render.cpp) --------------------------------------------
    // Layer units map onto the display area; one unit is one pixel when the layer size is
    // the display size. While the layer or the display area has a zero width or height no
    // projection is loaded and the draws that follow draw nothing. The bool is not used.
    static void SetLayerSize(unsigned width, unsigned height, bool unused = false);
    static void GetLayerSize(unsigned& width, unsigned& height);
    // Width and height of the display bounds.
    static void GetDisplaySize(unsigned& width, unsigned& height);
    // ARGB multiplied into every later sprite draw (not into rectangles).
    static void SetColorModifier(unsigned argb);
    // Fills the inclusive rectangle, untextured, with the colour as it stands.
    static void DrawRect(QuorlRect<int> const& rect, unsigned argb);
    // Binds d's texture (or the temporary texture in mode 4), loads the texture matrix,
    // switches the render mode when it differs, then draws as DrawSpriteFast. Modes 0 to 2
    // without a loaded texture draw nothing.
    static void DrawSprite(SpriteDrawData const& d);
    // Draws d's quad with the texture, texture matrix and render mode already current (the
    // particles after the first of one texture), tinted with d's colour × the modifier.
    static void DrawSpriteFast(SpriteDrawData const& d);

    // --- Temporary texture regions (core/TextureRegion.cpp; upload in sdl/Render.cpp) --
    // 256 regions of the renderer's 1024 × 1024 temporary texture, packed in shelves.
    // A handle is generation × 65536 + entry; handles up to 65535 are never valid.
    struct RegionData
    {
        unsigned short generation = 0;    // odd while valid
        QuorlRect<unsigned short> rect;   // texels of the image, inclusive
        QuorlRect<unsigned short> padded; // rect grown by one texel where the texture allows
    };
    static constexpr unsigned kRegionCount = 256;
    static RegionData s_regions[kRegionCount];
    static unsigned s_nextRegion;                 // next entry handed out, cyclically
    static QuorlRect<unsigned short> s_regionRow; // the current shelf

    // Every region invalid, packing back at the top left.
    static void ResetTextureRegions();
    // The handle's region while it is valid (whatever the size asked), else a new region of
    // width × height texels; either way d's source rect and render mode (4) point at it and
    // `padded` is its padded rect. A size of 0 or above 1023 is refused: handle 0, and d is
    // left drawing nothing (no texture, render mode normal).
    static unsigned GetTextureRegion(unsigned handle, SpriteDrawData& d, unsigned width,
                                     unsigned height, QuorlRect<unsigned short>& padded);
    // True when the handle is still valid; then d points at its region. Otherwise d is left
    // unchanged.
    static bool IsTempTextureRegionValid(unsigned handle, SpriteDrawData& d);
    // GetTextureRegion, then the width × height coverage image (rows `width` bytes apart)
    // written into the region as white with that alpha, its padding cleared, and uploaded.
    // Returns the region's handle (0 when refused, nothing written).
    static unsigned UpdateTempTextureRegionAlpha(unsigned handle, SpriteDrawData& d,
                                                 unsigned char const* alpha, unsigned width,
                                                 unsigned height);

    // --- Platform half (source/sdl) ----------------------------------------------------
    static bool GetFullScreen();
    static void SetFullScreen(bool fullScreen);
    // The full-screen size while full screen, else the windowed size.
    static void GetWindowSize(unsigned& width, unsigned& height);
    static void GetWindowedSize(unsigned& width, unsigned& height);
    static void SetWindowedSize(unsigned width, unsigned height);
    static void SetAllowResize(bool allow);
    // This platform has no window position: always 1048576 for both; setting does nothing.
    static void GetWindowedPosition(int& x, int& y);
    static void SetWindowedPosition(int x, int y);
    static void SetWindowTitle(std::wstring const& title);
    // Shows or hides the system pointer when the request differs from the remembered state.
    static void ShowCursor(bool show);
};

} // namespace quorl
