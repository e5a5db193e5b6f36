/*
 * Runs the application shell on SDL: it creates the window and context, drives the frame loop, and
 * answers the core class's questions about the window. Create must succeed before Launch, and Run
 * follows, ending in Terminate. Each pass of the loop pumps events until the next frame is due,
 * then ticks and draws. Input goes through the mapper and CoreSink into the core, while the core
 * reaches back through s_view. Every exit path ends in the exit event, whose listener marks the
 * view so that the loop can leave between steps.
 */
#include "sdl/QuorlView.h"

#include "core/Config.h"
#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Quorl.h"
#include "core/Utf8.h"
#include "game/Registration.h"
#include "scene/Cursor.h"
#include "sdl/Render.h"

#include <GL/gl.h>

#include <csignal>
#include <cstdio>

using quorl::Quorl;
using quorl::QuorlPoint;

using ExitEvent = quorl::Event<quorl::EventExitArgListType, quorl::Dispatcher>;

namespace
{

QuorlView* s_view = nullptr;
// Kept apart from the view's own m_isExiting: the exit listener sets it even when there is no
// view, and Create clears it for the next one.
bool s_isExiting = false;
bool s_cursorShowing = true;
// Set by the signal handler and cleared by CheckSignals. This type is one a handler may write
// without the main code seeing a half-finished store.
volatile std::sig_atomic_t s_signalled = 0;

void OnSignal(int)
{
    s_signalled = 1;
}

void InstallSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The exit listener: the system may now terminate, and the window closes. Closing only
// marks the view; the frame loop leaves after the current frame and shuts down then, never
// inside the event pass that got here.
void OnEvent(quorl::EventExitArgListType const&)
{
    s_isExiting = true;
    if (s_view)
        s_view->CloseWindow();
}

unsigned s_exitListener = 0; // never removed

void RegisterExitListener()
{
    // Zero means not yet registered, so a second Launch in the same process does not make OnEvent
    // run twice per exit event.
    if (s_exitListener == 0)
        s_exitListener = ExitEvent::AddListener(&OnEvent);
}

void SetGLAttributes(bool accelerated)
{
    // Attributes persist between window creations, so without the reset the second attempt would
    // still demand the accelerated visual asked for by the first.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (accelerated)
        SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
}

} // namespace

// m_input keeps a reference to m_sink, so m_sink must stay declared before it in the class to be
// constructed first and destroyed last.
QuorlView::QuorlView() : m_input(m_sink) {}

QuorlView::~QuorlView()
{
    // Covers a view that was created but never run; after Run both handles are already null.
    if (m_window || m_context)
        Terminate();
    if (s_view == this)
        s_view = nullptr;
}

QuorlView* QuorlView::view()
{
    return s_view;
}

bool QuorlView::Create(quorl::FramePacer::Clock pacerClock)
{
    // Our own handlers only raise a flag that the frame loop turns into the exit event, so a
    // signal arriving at any time after this still saves and exits normally.
    InstallSignalHandlers();
    // Hints come before the video start, because that is when SDL would otherwise install its own
    // handlers for the same signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        std::snprintf(m_error, sizeof m_error, "cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    Uint32 const flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    // The first attempt insists on hardware acceleration; the second accepts whatever the driver
    // offers, such as a software renderer. The window is made anew each time, since the attributes
    // take effect when it is created.
    for (int attempt = 0; attempt < 2 && !m_context; ++attempt)
    {
        SetGLAttributes(attempt == 0);
        m_window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                                    flags);
        if (!m_window)
            continue;
        m_context = SDL_GL_CreateContext(m_window);
        if (!m_context)
        {
            SDL_DestroyWindow(m_window);
            m_window = nullptr;
        }
    }
    // The loop has already destroyed any window left without a context, so only the subsystem
    // needs undoing and the destructor will not call Terminate.
    if (!m_context)
    {
        std::snprintf(m_error, sizeof m_error, "cannot create an OpenGL window: %s",
                      SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    SDL_GL_SetSwapInterval(1); // a failure only means swaps do not wait for the display

    // Published only once window and context both exist, so code that finds a view after a
    // successful Create can use them.
    s_view = this;
    s_isExiting = false;
    s_cursorShowing = true;
    m_isExiting = false;
    m_fullScreen = false;
    m_allowResize = true;
    // Rebuilt here so that the first deadline counts from now on the chosen clock, not from when
    // the view was constructed.
    m_pacer = quorl::FramePacer(pacerClock);
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    m_wndWidth = unsigned(w > 0 ? w : 0);
    m_wndHeight = unsigned(h > 0 ? h : 0);
    m_input.SetArea(m_wndWidth, m_wndHeight);
    m_input.SetFullScreen(false);
    glViewport(0, 0, w, h);
    return true;
}

void QuorlView::Launch()
{
    // The listener goes first, so an exit event raised by any later step already marks the view.
    // The renderer needs the context that Create made current, and is ready before the engine
    // starts.
    RegisterExitListener();
    quorl::RegisterAll();
    Quorl::LoadConfig();
    SDL_ShowWindow(m_window);
    quorl::Render::Init();
    Quorl::Init();
    // Take the initial focus from the window; drivers without focus (offscreen) report none.
    Quorl::SetHasFocus((SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0);
}

int QuorlView::Run()
{
    while (!m_isExiting)
    {
        PumpEvents(m_pacer.TimeUntilDue());
        // An event may have closed the view; without this test one more tick could run after the
        // exit.
        if (m_isExiting)
            break;
        if (m_pacer.Due())
            TickTimer();
    }
    Terminate();
    return 0;
}

void QuorlView::PumpEvents(double waitSeconds)
{
    SDL_Event event;
    // Truncation makes the wait end early, never late: 16.67 ms waits 16. The last fraction of a
    // millisecond gives 0, so the loop polls until Due agrees.
    int const waitMs = int(waitSeconds * 1000.0);
    bool have = waitMs > 0 ? SDL_WaitEventTimeout(&event, waitMs) != 0 : SDL_PollEvent(&event) != 0;
    while (have)
    {
        HandleEvent(event);
        // Checked after each event, so a steady stream of events cannot hold back a signal. Once
        // exiting, the rest of the queue is left unread.
        CheckSignals();
        if (m_isExiting)
            return;
        have = SDL_PollEvent(&event) != 0;
    }
    // With the queue empty, the newest pointer position is delivered before the tick that follows.
    m_input.Flush();
    CheckSignals();
}

void QuorlView::CheckSignals()
{
    if (s_signalled && !m_isExiting)
    {
        // Cleared before the dispatch, so a signal that arrives during it is not wiped out.
        s_signalled = 0;
        ExitEvent::Dispatch(quorl::EventExitArgListType());
    }
}

void QuorlView::HandleEvent(SDL_Event const& event)
{
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
        // Motion with only another button held is not passed on.
        if ((event.motion.state & ~SDL_BUTTON_LMASK) != 0 &&
            (event.motion.state & SDL_BUTTON_LMASK) == 0)
            break;
        // With left and right both held this still counts as a left drag; with right alone the
        // test above has already dropped it.
        m_input.Motion(event.motion.x, event.motion.y,
                       (event.motion.state & SDL_BUTTON_LMASK) != 0);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
            m_input.PrimaryDown(event.button.x, event.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            m_input.PrimaryUp(event.button.x, event.button.y);
        break;
    case SDL_TEXTINPUT:
        m_input.Text(event.text.text, SDL_strlen(event.text.text));
        break;
    case SDL_KEYDOWN:
        HandleKey(event.key);
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
    case SDL_QUIT:
        m_input.Flush();
        // This only asks. The view itself closes when the exit event reaches OnEvent, and once
        // that has happened no second request is made.
        if (!s_isExiting)
            Quorl::ExitRequest();
        break;
    default:
        break;
    }
}

void QuorlView::HandleKey(SDL_KeyboardEvent const& event)
{
    quorl::KeyKind kind = quorl::KeyKind::Ignored;
    switch (event.keysym.sym)
    {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        kind = quorl::KeyKind::Enter;
        break;
    case SDLK_ESCAPE:
        kind = quorl::KeyKind::Escape;
        break;
    case SDLK_BACKSPACE:
        kind = quorl::KeyKind::Backspace;
        break;
    case SDLK_TAB:
        kind = quorl::KeyKind::Tab;
        break;
    default:
        return; // printable keys arrive as text; the rest give nothing
    }
    m_input.Key(kind);
}

void QuorlView::HandleWindowEvent(SDL_WindowEvent const& event)
{
    // A pending motion belongs before the focus or leave change, so it is delivered under the
    // state it was made in.
    m_input.Flush();
    switch (event.event)
    {
    case SDL_WINDOWEVENT_LEAVE:
        m_input.Leave();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Quorl::SetHasFocus(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Quorl::SetHasFocus(false);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        if (!m_isExiting)
            Quorl::ExitRequest();
        break;
    // Repaints uncovered contents at once without advancing the engine, so exposure does not
    // disturb the tick rate.
    case SDL_WINDOWEVENT_EXPOSED:
        if (!m_isExiting)
            Draw();
        break;
    default:
        break;
    }
}

void QuorlView::TickTimer()
{
    Quorl::Tick();
    if (m_isExiting)
        return; // the frame ends without a draw; shutdown follows
    Draw();
}

void QuorlView::Draw()
{
    if (!m_window)
        return;
    // Resizes are noticed here, by comparing sizes at each windowed draw; HandleWindowEvent has no
    // case for them.
    if (!m_fullScreen)
        ResizeGL();
    glClear(GL_COLOR_BUFFER_BIT);
    Quorl::Render();
    SDL_GL_SwapWindow(m_window);
}

void QuorlView::ResizeGL()
{
    if (m_fullScreen || !m_window)
        return;
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    unsigned const uw = unsigned(w > 0 ? w : 0);
    unsigned const uh = unsigned(h > 0 ? h : 0);
    if (uw == m_wndWidth && uh == m_wndHeight)
        return;
    // The fields are updated before the core is told, because GetWindowSize reads them and would
    // otherwise return the old size.
    m_wndWidth = uw;
    m_wndHeight = uh;
    m_input.SetArea(uw, uh);
    glViewport(0, 0, GLsizei(uw), GLsizei(uh));
    Quorl::UpdateWindowSize();
}

void QuorlView::SetFullScreen(bool fullScreen)
{
    if (!m_window || fullScreen == m_fullScreen)
        return;
    if (fullScreen)
    {
        // Leaving full screen restores this pair, whatever SetWindowedSize has stored in
        // m_wndWidth and m_wndHeight in the meantime.
        m_savedWidth = m_wndWidth;
        m_savedHeight = m_wndHeight;
        if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            return; // stays windowed
        SDL_DisplayMode mode = {};
        int w = 0;
        int h = 0;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
        {
            w = mode.w;
            h = mode.h;
        }
        else
        {
            SDL_GL_GetDrawableSize(m_window, &w, &h);
        }
        // The flag and both sizes must be set before UpdateWindowSize, since GetWindowSize picks
        // the pair to report by this flag. It is set only after SDL has accepted the switch.
        m_fullScreen = true;
        m_fullScreenWidth = unsigned(w > 0 ? w : 0);
        m_fullScreenHeight = unsigned(h > 0 ? h : 0);
        m_input.SetFullScreen(true);
        m_input.SetArea(m_fullScreenWidth, m_fullScreenHeight);
        glViewport(0, 0, GLsizei(m_fullScreenWidth), GLsizei(m_fullScreenHeight));
        Quorl::UpdateWindowSize();
    }
    else
    {
        SDL_SetWindowFullscreen(m_window, 0);
        m_fullScreen = false;
        m_input.SetFullScreen(false);
        // One context serves both modes, so the windowed viewport and size are restored
        // explicitly; some servers do not restore the size on their own.
        SDL_SetWindowSize(m_window, int(m_savedWidth), int(m_savedHeight));
        m_wndWidth = m_savedWidth;
        m_wndHeight = m_savedHeight;
        m_input.SetArea(m_wndWidth, m_wndHeight);
        glViewport(0, 0, GLsizei(m_wndWidth), GLsizei(m_wndHeight));
        Quorl::UpdateWindowSize();
    }
}

void QuorlView::CloseWindow()
{
    m_isExiting = true;
}

void QuorlView::Terminate()
{
    // Makes a repeated call harmless, such as the destructor running after Run.
    if (!m_context && !m_window)
        return;
    if (m_context)
        SDL_GL_MakeCurrent(m_window, m_context);
    // s_view still points here, so a size query made during the core's shutdown gets the real
    // window and not the 800 by 600 default.
    Quorl::PreShutdown();
    Quorl::Shutdown();
    quorl::Render::Shutdown(); // last, with the context still current
    // The context goes before the window it belongs to. The null handles then make Draw, ResizeGL
    // and SetFullScreen return at once.
    if (m_context)
        SDL_GL_DeleteContext(m_context);
    if (m_window)
        SDL_DestroyWindow(m_window);
    m_context = nullptr;
    m_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (s_view == this)
        s_view = nullptr;
}

// --- The shell's forwarding of input to the core class ---------------------------------

void QuorlView::CoreSink::MouseMove(QuorlPoint<int> const& point)
{
    Quorl::MouseMove(point);
}
void QuorlView::CoreSink::MouseDown(QuorlPoint<int> const& point)
{
    // The mapper follows only the left button, so the button is fixed here and in MouseUp.
    Quorl::MouseDown(point, quorl::kMouseButtonPrimary);
}
void QuorlView::CoreSink::MouseUp(QuorlPoint<int> const& point)
{
    Quorl::MouseUp(point, quorl::kMouseButtonPrimary);
}
void QuorlView::CoreSink::MouseOut()
{
    Quorl::MouseOut();
}
void QuorlView::CoreSink::ShowCursor()
{
    Quorl::ShowCursor(true);
}
void QuorlView::CoreSink::UpdateCursor()
{
    quorl::Cursor::GetInstance()->UpdateSystemPointer();
}
void QuorlView::CoreSink::PressEnter()
{
    Quorl::PressEnter();
}
void QuorlView::CoreSink::PressEscape()
{
    Quorl::PressEscape();
}
void QuorlView::CoreSink::PressKey(wchar_t ch)
{
    Quorl::PressKey(ch);
}

// --- The platform half of the core class -------------------------------------------------

namespace quorl
{

bool Quorl::GetFullScreen()
{
    return s_view && s_view->IsFullScreen();
}

void Quorl::SetFullScreen(bool fullScreen)
{
    if (s_view && fullScreen != GetFullScreen())
        s_view->SetFullScreen(fullScreen);
}

void Quorl::GetWindowSize(unsigned& width, unsigned& height)
{
    if (!s_view)
    {
        // Matches the size Create asks for, so callers that run before there is a view get a
        // plausible, nonzero answer.
        width = 800;
        height = 600;
    }
    else if (s_view->IsFullScreen())
    {
        width = s_view->m_fullScreenWidth;
        height = s_view->m_fullScreenHeight;
    }
    else
    {
        width = s_view->m_wndWidth;
        height = s_view->m_wndHeight;
    }
}

void Quorl::GetWindowedSize(unsigned& width, unsigned& height)
{
    // Unlike GetWindowSize, this gives the windowed size even during full screen.
    width = s_view ? s_view->m_wndWidth : 800;
    height = s_view ? s_view->m_wndHeight : 600;
}

void Quorl::SetWindowedSize(unsigned width, unsigned height)
{
    if (!s_view)
        return;
    // A side of 0 or beyond what a window can hold is no size: stored while full screen it
    // would be reported and saved.
    if (width == 0 || height == 0 || width > Config::kMaxWindowSide ||
        height > Config::kMaxWindowSide)
        return;
    if (width == s_view->m_wndWidth && height == s_view->m_wndHeight)
        return;
    if (s_view->IsFullScreen())
    {
        // Stored only; the window's real size replaces them when next drawn windowed.
        s_view->m_wndWidth = width;
        s_view->m_wndHeight = height;
        return;
    }
    // Only asks SDL for the size. The stored fields change when ResizeGL sees the new drawable
    // size at the next windowed draw.
    SDL_SetWindowSize(s_view->Window(), int(width), int(height));
}

void Quorl::SetAllowResize(bool allow)
{
    if (!s_view)
        return;
    s_view->m_allowResize = allow;
    SDL_SetWindowResizable(s_view->Window(), allow ? SDL_TRUE : SDL_FALSE);
}

void Quorl::GetWindowedPosition(int& x, int& y)
{
    // The same pair is returned wherever the window is, and SetWindowedPosition ignores its
    // arguments, so positions are neither read nor applied.
    x = 1048576;
    y = 1048576;
}

void Quorl::SetWindowedPosition(int, int) {}

void Quorl::SetWindowTitle(std::wstring const& title)
{
    // The encoded string is a temporary that lives until the call returns, so its pointer must not
    // be kept beyond this statement.
    if (s_view && s_view->Window())
        SDL_SetWindowTitle(s_view->Window(), EncodeUtf8(title).c_str());
}

void Quorl::ShowCursor(bool show)
{
    // Mirrors SDL's pointer state to skip calls that change nothing. Anything that calls
    // SDL_ShowCursor directly would put the two out of step.
    if (show == s_cursorShowing)
        return;
    s_cursorShowing = show;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace quorl
