// The shell's mouse and key state machine, kept free of SDL so it is tested with plain
// event records. It turns window events into calls on an InputSink (in production, the
// core class's entry points), following the windowed and full-screen pointer rules.
#pragma once

#include "core/QuorlPoint.h"

#include <cstddef>

namespace quorl
{

class InputSink
{
public:
    virtual ~InputSink() = default;
    virtual void MouseMove(QuorlPoint<int> const& point) = 0;
    virtual void MouseDown(QuorlPoint<int> const& point) = 0;
    virtual void MouseUp(QuorlPoint<int> const& point) = 0;
    virtual void MouseOut() = 0;
    // Shows the system pointer (a drag left the area).
    virtual void ShowCursor() = 0;
    // A drag came back into the area: the game cursor decides whether the system pointer
    // hides.
    virtual void UpdateCursor() = 0;
    virtual void PressEnter() = 0;
    virtual void PressEscape() = 0;
    virtual void PressKey(wchar_t ch) = 0;
};

// Keys that arrive as key presses rather than as text.
enum class KeyKind
{
    Enter,     // Return, Return2, keypad Enter
    Escape,
    Backspace, // typed as character 127
    Tab,       // typed as character 9
    Ignored    // forward Delete, arrows, function keys and everything else
};

class InputMapper
{
public:
    explicit InputMapper(InputSink& sink) : m_sink(sink) {}

    // The drawing area's size in pixels and whether it is the whole screen.
    void SetArea(unsigned width, unsigned height) { m_width = width, m_height = height; }
    void SetFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }
    bool IsFullScreen() const { return m_fullScreen; }

    // Pointer motion. Consecutive moves are coalesced into the latest position and
    // delivered by Flush, which every other event runs first.
    void Motion(int x, int y, bool primaryHeld);
    void Flush();

    void PrimaryDown(int x, int y);
    void PrimaryUp(int x, int y);
    // The pointer left the window (SDL clamps the last motion inside, so leaving is its
    // own event); ignored while the button is held.
    void Leave();

    // UTF-8 text: each code point goes through the enter / escape / character rule.
    void Text(char const* utf8, std::size_t length);
    void Key(KeyKind key);

    bool IsMouseOver() const { return m_mouseIsOver; }
    bool IsMouseDown() const { return m_mouseIsDown; }
    QuorlPoint<int> GetLastMousePoint() const { return m_lastMousePoint; }

private:
    bool Inside(int x, int y) const
    {
        return x >= 0 && y >= 0 && unsigned(x) < m_width && unsigned(y) < m_height;
    }
    void Moved(int x, int y);
    void Dragged(int x, int y);
    void Character(unsigned codePoint);

    InputSink& m_sink;
    unsigned m_width = 800;
    unsigned m_height = 600;
    bool m_fullScreen = false;
    bool m_mouseIsOver = false;
    bool m_mouseIsDown = false;
    QuorlPoint<int> m_lastMousePoint;

    bool m_motionPending = false;
    bool m_motionHeld = false;
    int m_motionX = 0;
    int m_motionY = 0;
};

} // namespace quorl
