/*
 * Turns raw pointer, text and key events into ordered sink calls. Motion is only stored; the other
 * public event methods flush it first, so the sink sees the pointer arrive before the press or key
 * that followed. In windowed mode a press counts only if the last delivered motion was inside the
 * area, and an accepted press keeps the drag alive outside it until release. Full screen skips
 * those area tests.
 */
#include "sdl/InputMapper.h"

#include "core/Utf8.h"

namespace quorl
{

void InputMapper::Motion(int x, int y, bool primaryHeld)
{
    // The held state decides between Dragged and Moved at delivery, so a batch must not mix the
    // two.
    if (m_motionPending && primaryHeld != m_motionHeld)
        Flush();
    m_motionPending = true;
    m_motionHeld = primaryHeld;
    m_motionX = x;
    m_motionY = y;
}

void InputMapper::Flush()
{
    if (!m_motionPending)
        return;
    // Cleared before delivery, so a sink call that leads back into Flush cannot deliver the same
    // motion twice.
    m_motionPending = false;
    if (m_fullScreen)
    {
        m_lastMousePoint = QuorlPoint<int>(m_motionX, m_motionY);
        m_sink.MouseMove(m_lastMousePoint);
    }
    else if (m_motionHeld)
    {
        Dragged(m_motionX, m_motionY);
    }
    else
    {
        Moved(m_motionX, m_motionY);
    }
}

void InputMapper::Moved(int x, int y)
{
    m_lastMousePoint = QuorlPoint<int>(x, y);
    bool const inside = Inside(x, y);
    if (inside != m_mouseIsOver)
    {
        m_mouseIsOver = inside;
        if (!inside)
            m_sink.MouseOut();
    }
    if (m_mouseIsOver)
        m_sink.MouseMove(m_lastMousePoint);
}

void InputMapper::Dragged(int x, int y)
{
    // A button pressed outside the area was never accepted, so its drag is dropped.
    if (!m_mouseIsDown)
        return;
    m_lastMousePoint = QuorlPoint<int>(x, y);
    bool const inside = Inside(x, y);
    if (inside != m_mouseIsOver)
    {
        m_mouseIsOver = inside;
        if (inside)
            m_sink.UpdateCursor();
        else
            m_sink.ShowCursor();
    }
    m_sink.MouseMove(m_lastMousePoint);
}

void InputMapper::PrimaryDown(int x, int y)
{
    Flush();
    if (m_fullScreen)
    {
        // Full screen reports the point of the last delivered motion; x and y are not used.
        m_mouseIsDown = true;
        m_sink.MouseDown(m_lastMousePoint);
        return;
    }
    if (!m_mouseIsOver)
        return;
    m_lastMousePoint = QuorlPoint<int>(x, y);
    m_mouseIsDown = true;
    m_sink.MouseDown(m_lastMousePoint);
}

void InputMapper::PrimaryUp(int x, int y)
{
    Flush();
    if (m_fullScreen)
    {
        m_mouseIsDown = false;
        m_sink.MouseUp(m_lastMousePoint);
        return;
    }
    if (!m_mouseIsDown)
        return;
    m_lastMousePoint = QuorlPoint<int>(x, y);
    m_sink.MouseUp(m_lastMousePoint);
    m_mouseIsDown = false;
    // Dragged sends no MouseOut when it leaves the area; it is owed until the release.
    if (!m_mouseIsOver)
        m_sink.MouseOut();
}

void InputMapper::Leave()
{
    Flush();
    if (m_fullScreen || m_mouseIsDown)
        return;
    if (m_mouseIsOver)
    {
        m_mouseIsOver = false;
        m_sink.MouseOut();
    }
}

void InputMapper::Text(char const* utf8, std::size_t length)
{
    Flush();
    for (wchar_t ch : DecodeUtf8(utf8, length))
        Character(unsigned(ch));
}

void InputMapper::Character(unsigned c)
{
    if (c == 13 || c == 10)
        m_sink.PressEnter();
    else if (c == 27)
        m_sink.PressEscape();
    else
        m_sink.PressKey(wchar_t(c));
}

void InputMapper::Key(KeyKind key)
{
    Flush();
    switch (key)
    {
    case KeyKind::Enter:
        m_sink.PressEnter();
        break;
    case KeyKind::Escape:
        m_sink.PressEscape();
        break;
    case KeyKind::Backspace:
        m_sink.PressKey(wchar_t(127));
        break;
    case KeyKind::Tab:
        m_sink.PressKey(wchar_t(9));
        break;
    case KeyKind::Ignored:
        break;
    }
}

} // namespace quorl
