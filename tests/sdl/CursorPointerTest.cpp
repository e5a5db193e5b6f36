// The system pointer as the game cursor leaves it, read back from SDL in the started shell:
// hidden exactly while the game cursor is visible and its mode has an image, through mode
// changes, restores, leaving the window, and a drag that comes back in.
#include "scene/Cursor.h"

#include "scene/CursorTestSupport.h"
#include "sdl/RenderTestSupport.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace quorl;
using namespace quorl::test;

namespace
{

// Feeds made-up SDL events to the view and asks SDL after each step whether the system pointer is
// shown. The game cursor and the pointer position carry over from step to step.
class CursorPointer : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // Only arrow gets a cursor file. No file is written for the mode called none, which makes
        // it the mode without an image in the steps.
        WriteCursorFile(m_folders, "arrow",
                        "<cursor><static image=\"none\" right=\"8\" bottom=\"8\"/></cursor>");
    }
    // SDL_QUERY reads the state without changing it, so checking cannot disturb the next step.
    static bool Shown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

    // Mouse motion at (x, y), delivered at once (a window event flushes the coalesced move).
    void Motion(int x, int y, bool held)
    {
        SDL_Event e = {};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        // The held button in the motion state is what marks a move as part of a drag.
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        m_view.HandleEvent(e);
        Window(SDL_WINDOWEVENT_MOVED);
    }
    void Button(Uint32 type, int x, int y)
    {
        SDL_Event e = {};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        m_view.HandleEvent(e);
    }
    void Window(Uint8 event)
    {
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        m_view.HandleEvent(e);
    }

    TempFolders m_folders;
};

} // namespace

TEST_F(CursorPointer, HiddenExactlyWhileTheVisibleCursorHasAnImage)
{
    Cursor& c = *Cursor::GetInstance();
    // The steps form one sequence and cannot be reordered or run alone. For example, the restore
    // while outside expects a shown pointer only because the step before it left the window, and
    // the next motion hides it again because the mode has an image.
    struct Step
    {
        char const* what;
        std::function<void()> run;
        // The expected state of the system pointer, which is the opposite of the game cursor being
        // drawn.
        bool shown;
    } const steps[] = {
        {"start", [] {}, true},
        {"mode with an image, pointer not in yet", [&] { c.SetMode("arrow", nullptr, nullptr); },
         true},
        {"first move", [&] { Motion(50, 40, false); }, false},
        {"temporary mode without a file", [&] { c.SetTempMode("none", nullptr, nullptr); }, true},
        {"restored to the image", [&] { c.RestoreMode(); }, false},
        {"temporary again", [&] { c.SetTempMode("none", nullptr, nullptr); }, true},
        {"the saved mode by name", [&] { c.SetMode("arrow", nullptr, nullptr); }, false},
        {"leaves the window", [&] { Window(SDL_WINDOWEVENT_LEAVE); }, true},
        {"restore while outside", [&] { c.RestoreMode(); }, true},
        {"back in", [&] { Motion(60, 40, false); }, false},
        {"another move", [&] { Motion(61, 40, false); }, false},
        {"mode without an image", [&] { c.SetMode("none", nullptr, nullptr); }, true},
        {"moves keep it", [&] { Motion(62, 40, false); }, true},
        {"temporary with an image", [&] { c.SetTempMode("arrow", nullptr, nullptr); }, false},
        {"press", [&] { Button(SDL_MOUSEBUTTONDOWN, 62, 40); }, false},
        {"dragged out", [&] { Motion(-5, 40, true); }, true},
        {"dragged back in", [&] { Motion(20, 40, true); }, false},
        {"the temporary mode ends while dragging", [&] { c.RestoreMode(); }, true},
        {"dragged out again", [&] { Motion(-5, 40, true); }, true},
        {"dragged back to a mode without an image", [&] { Motion(20, 40, true); }, true},
        {"release", [&] { Button(SDL_MOUSEBUTTONUP, 20, 40); }, true},
        {"image again", [&] { c.SetMode("arrow", nullptr, nullptr); }, false},
        {"shutdown", [] { Cursor::Shutdown(); }, true},
    };
    // Shutdown has to stay the last step, since the others work on the instance held in c. EXPECT
    // lets the sequence go on after a mismatch, and the step's text names it.
    for (Step const& step : steps)
    {
        step.run();
        EXPECT_EQ(step.shown, Shown()) << step.what;
    }
}
