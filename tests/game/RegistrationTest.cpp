// The production start-up registration and the shell's exit wiring through the exit event.
#include "game/Registration.h"

#include "core/Audio.h"
#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Quorl.h"
#include "script/ActionList.h"
#include "sdl/QuorlView.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace quorl;
using TransitionEvent = Event<EventLayerTransitionArgListType, SafeDispatcher>;
using ExitEvent = Event<EventExitArgListType, Dispatcher>;
using WindowedSizeEvent = Event<EventSetWindowedSizeArgListType, Dispatcher>;

TEST(Registration, LayerTransitionListenersRunInTheDocumentedOrder)
{
    RegisterAll();
    // The registered participants of the layer-transition channel, in call order.
    std::vector<unsigned> const ids = {
        s_actionListLayerTransitionListener.GetId(),
        Audio::s_layerTransitionListener.GetId(),
        Quorl::s_layerTransitionListener.GetId(),
    };
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        EXPECT_NE(0u, ids[i]) << "participant " << i;
        if (i > 0)
        {
            EXPECT_LT(ids[i - 1], ids[i]) << "participant " << i;
        }
    }

    // A listener added afterwards, as a profile section's, runs after all of them.
    bool focusWhenCalled = true;
    unsigned const later =
        TransitionEvent::AddListener([&](EventLayerTransitionArgListType const&)
                                     { focusWhenCalled = Quorl::s_keyboardFocus != nullptr; });
    EXPECT_GT(later, ids.back());
    Quorl::s_keyboardFocus = reinterpret_cast<Sprite*>(std::uintptr_t(0x1000));
    TransitionEvent::Dispatch(EventLayerTransitionArgListType());
    EXPECT_FALSE(focusWhenCalled);
}

TEST(Registration, RegisteringAgainChangesNothing)
{
    RegisterAll();
    std::size_t const transition = TransitionEvent::GetDispatcher().Count();
    std::size_t const windowed = WindowedSizeEvent::GetDispatcher().Count();
    unsigned const id = Quorl::s_layerTransitionListener.GetId();
    RegisterAll();
    EXPECT_EQ(transition, TransitionEvent::GetDispatcher().Count());
    EXPECT_EQ(windowed, WindowedSizeEvent::GetDispatcher().Count());
    EXPECT_EQ(id, Quorl::s_layerTransitionListener.GetId());
    // The process exits with the static listeners registered; each removes itself from a
    // dispatcher that is still alive (the sanitizer build checks).
}

TEST(Registration, ExitRequestWithoutAListClosesTheWindowAtOnce)
{
    QuorlView view;
    ASSERT_TRUE(view.Create()) << view.Error();
    view.Launch();
    EXPECT_FALSE(view.IsExiting());
    Quorl::ExitRequest();
    EXPECT_TRUE(view.IsExiting());
    EXPECT_NE(nullptr, view.Window()); // only asked to close; shutdown follows the frame
    view.Terminate();
}

TEST(Registration, QueuedExitClosesTheWindowInTheNextTick)
{
    QuorlView view;
    ASSERT_TRUE(view.Create()) << view.Error();
    view.Launch();
    ExitEvent::Queue(EventExitArgListType());
    EXPECT_FALSE(view.IsExiting());
    view.TickTimer();
    EXPECT_TRUE(view.IsExiting());
    // The close was requested inside the event run; shutdown has not run there.
    EXPECT_NE(nullptr, Quorl::s_gameClock);
    EXPECT_NE(nullptr, view.Window());
    view.Terminate();
    EXPECT_EQ(nullptr, Quorl::s_gameClock);
}

TEST(Registration, QueuedWindowedSizeIsAppliedInTheNextTick)
{
    QuorlView view;
    ASSERT_TRUE(view.Create()) << view.Error();
    view.Launch();
    EventSetWindowedSizeArgListType size;
    size.width = 640;
    size.height = 480;
    WindowedSizeEvent::Queue(size);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(view.Window(), &w, &h);
    EXPECT_EQ(800, w);
    view.TickTimer(); // the tick applies it; the draw after it takes the new size
    SDL_GL_GetDrawableSize(view.Window(), &w, &h);
    EXPECT_EQ(640, w);
    EXPECT_EQ(480, h);
    EXPECT_EQ(QuorlRect<unsigned>(0, 640, 0, 480), Quorl::s_displayBounds);
    view.Terminate();
}

} // namespace
