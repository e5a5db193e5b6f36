// The application shell: one SDL2 window with one OpenGL compatibility context, the 60 Hz
// frame loop, input mapping, full screen and the exit path. It is the only code that talks
// to the desktop. There is one view at a time (QuorlView::view()); it owns its window and
// context and destroys them in Terminate. Main thread only.
#pragma once

#include "sdl/FramePacer.h"
#include "sdl/InputMapper.h"

#include <SDL2/SDL.h>

class QuorlView
{
public:
    QuorlView();
    ~QuorlView();
    QuorlView(QuorlView const&) = delete;
    QuorlView& operator=(QuorlView const&) = delete;

    // The current view, or null before Create and after Terminate.
    static QuorlView* view();

    // Creates the hidden 800 × 600 window and its context and makes it current. False (with
    // SDL's reason in Error()) when no window or context can be made.
    bool Create(quorl::FramePacer::Clock pacerClock = nullptr);
    // Reads and applies the configuration, shows the window, prepares the renderer and
    // starts the engine.
    void Launch();
    // Runs frames until the system exits, then terminates. Returns the process status.
    int Run();
    // Saves, shuts the engine and renderer down, then destroys the context and window.
    void Terminate();

    // One event from SDL.
    void HandleEvent(SDL_Event const& event);
    // One frame: Quorl::Tick, then a draw unless the system is now exiting.
    void TickTimer();
    // Draws without ticking (also used for exposure).
    void Draw();
    // Follows a change of the drawable size while windowed.
    void ResizeGL();

    void SetFullScreen(bool fullScreen);
    bool IsFullScreen() const { return m_fullScreen; }
    // Marks the window as closable and leaves the frame loop after the current frame.
    void CloseWindow();
    bool IsExiting() const { return m_isExiting; }

    // The platform half of the core class reads and changes these.
    unsigned m_wndWidth = 800;
    unsigned m_wndHeight = 600;
    unsigned m_fullScreenWidth = 0;
    unsigned m_fullScreenHeight = 0;
    bool m_allowResize = true;

    SDL_Window* Window() const { return m_window; }
    char const* Error() const { return m_error; }

private:
    class CoreSink : public quorl::InputSink
    {
    public:
        void MouseMove(quorl::QuorlPoint<int> const& point) override;
        void MouseDown(quorl::QuorlPoint<int> const& point) override;
        void MouseUp(quorl::QuorlPoint<int> const& point) override;
        void MouseOut() override;
        void ShowCursor() override;
        void UpdateCursor() override;
        void PressEnter() override;
        void PressEscape() override;
        void PressKey(wchar_t ch) override;
    };

    void HandleWindowEvent(SDL_WindowEvent const& event);
    void HandleKey(SDL_KeyboardEvent const& event);
    void PumpEvents(double waitSeconds);
    void CheckSignals();

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    bool m_fullScreen = false;
    bool m_isExiting = false;
    unsigned m_savedWidth = 800;
    unsigned m_savedHeight = 600;
    CoreSink m_sink;
    quorl::InputMapper m_input;
    quorl::FramePacer m_pacer;
    char m_error[256] = {};
};
