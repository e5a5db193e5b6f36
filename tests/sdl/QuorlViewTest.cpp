// The real window and GL context under SDL's offscreen driver.
#include "sdl/QuorlView.h"

#include "core/Quorl.h"
#include "game/GameClock.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

using quorl::Quorl;

TEST(QuorlView, OpensRunsFramesAndShutsDownInOrder)
{
    QuorlView view;
    ASSERT_TRUE(view.Create()) << view.Error();
    EXPECT_EQ(&view, QuorlView::view());
    EXPECT_NE(nullptr, SDL_GL_GetCurrentContext());
    view.Launch();
    ASSERT_NE(nullptr, Quorl::s_gameClock); // Init ran
    // The counter is static and shared by all views, so the test compares against a starting value
    // instead of zero.
    unsigned const frames = Quorl::s_frameCount;
    for (int i = 0; i < 5; ++i)
        view.TickTimer();
    EXPECT_EQ(frames + 5, Quorl::s_frameCount);
    EXPECT_NE(0u, Quorl::s_systemTime);

    // The close box asks once and, with no exit-request list, the system exits.
    SDL_Event close = {};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    view.HandleEvent(close);
    EXPECT_TRUE(view.IsExiting());
    unsigned const before = Quorl::s_frameCount;
    view.TickTimer(); // the current tick finishes; no draw follows
    EXPECT_EQ(before + 1, Quorl::s_frameCount);

    view.Terminate();
    EXPECT_EQ(nullptr, Quorl::s_gameClock); // shutdown ran
    EXPECT_EQ(nullptr, QuorlView::view());
    EXPECT_EQ(nullptr, view.Window());
}

TEST(QuorlView, RunReturnsAfterQuit)
{
    QuorlView view;
    ASSERT_TRUE(view.Create()) << view.Error();
    view.Launch();
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    // Queued before Run starts, so the loop finds its reason to stop waiting and the test cannot
    // hang.
    SDL_PushEvent(&quit);
    EXPECT_EQ(0, view.Run());
    // Terminate is not called here: Run has to shut the view down itself before it returns.
    EXPECT_EQ(nullptr, QuorlView::view());
}

TEST(QuorlView, LeavingFullScreenRestoresSizeAndViewport)
{
    QuorlView view;
    ASSERT_TRUE(view.Create()) << view.Error();
    view.Launch();
    Quorl::SetWindowedSize(640, 480);
    view.Draw(); // the stored size follows when the view is next drawn
    unsigned w = 0, h = 0;
    Quorl::GetWindowedSize(w, h);
    EXPECT_EQ(640u, w);
    EXPECT_EQ(480u, h);
    // 640 × 480 is 4 : 3, so the display area fills the window without bars.
    EXPECT_EQ(quorl::QuorlRect<unsigned>(0, 640, 0, 480), Quorl::s_displayBounds);

    Quorl::SetFullScreen(true);
    // Full screen may not be granted by the video driver. The block is then skipped, and the
    // checks below still hold for the unchanged windowed size.
    if (Quorl::GetFullScreen())
    {
        Quorl::GetWindowSize(w, h);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(GLint(w), viewport[2]);
        EXPECT_EQ(GLint(h), viewport[3]);
        Quorl::SetFullScreen(false);
    }
    EXPECT_FALSE(Quorl::GetFullScreen());
    // As with the resize above, the view picks up the restored size when it draws, so the viewport
    // is read only afterwards.
    view.Draw();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(640, viewport[2]);
    EXPECT_EQ(480, viewport[3]);
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(view.Window(), &ww, &wh);
    EXPECT_EQ(640, ww);
    EXPECT_EQ(480, wh);
    view.Terminate();
}
