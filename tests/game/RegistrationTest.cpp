// The production start-up registration and the shell's exit wiring through the exit event.
#include "game/Registration.h"

#include "core/Audio.h"
#include "core/Clock.h"
#include "core/Event.h"
#include "core/EventQueue.h"
#include "core/EventRecords.h"
#include "core/Quorl.h"
#include "game/Profile.h"
#include "game/ResourceLayer.h"
#include "game/Screen.h"
#include "game/profileSections/CurrentScreen.h"
#include "game/profileSections/Flags.h"
#include "game/profileSections/Hints.h"
#include "game/profileSections/Inventory.h"
#include "game/profileSections/ItemList.h"
#include "game/profileSections/Levels.h"
#include "game/profileSections/Tokens.h"
#include "scene/Character.h"
#include "scene/Gesture.h"
#include "scene/gestures/ClickHold.h"
#include "scene/gestures/Shake.h"
#include "script/ActionList.h"
#include "sdl/QuorlView.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using namespace quorl;
using TransitionEvent = Event<EventLayerTransitionArgListType, SafeDispatcher>;
using ExitEvent = Event<EventExitArgListType, Dispatcher>;
using WindowedSizeEvent = Event<EventSetWindowedSizeArgListType, Dispatcher>;
using SetScreenEvent = Event<EventSetScreenArgListType, SafeDispatcher>;
using SetTopmostScreenEvent = Event<EventSetTopmostScreenArgListType, SafeDispatcher>;
using LoadResourcesEvent = Event<EventLoadResourcesArgListType, SafeDispatcher>;
using AddCharacterEvent = Event<EventAddCharacterArgListType, SafeDispatcher>;

// Checks what RegisterAll leaves in the static registries: the order of the layer-transition
// listeners, gesture codes and recognisers, profile section ids, and the listeners that serve
// screen, resource and character events. Listener ids rise with registration, so comparing ids
// stands in for comparing call order. The registries outlive a single test, so several tests call
// RegisterAll again and rely on the repeat adding nothing. The last tests drive a real QuorlView
// and show when an exit or a new size takes effect: at once if dispatched, in the next tick if
// queued.
TEST(Registration, LayerTransitionListenersRunInTheDocumentedOrder)
{
    RegisterAll();
    // The registered participants of the layer-transition channel, in call order.
    std::vector<unsigned> const ids = {
        s_actionListLayerTransitionListener.GetId(),
        Audio::s_layerTransitionListener.GetId(),
        s_gestureLayerTransitionListener.GetId(),
        Quorl::s_layerTransitionListener.GetId(),
    };
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        // An id of 0 means the listener was not registered.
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
    // The last listed id is the highest, as the loop has shown, so being above it means being
    // after all of them.
    EXPECT_GT(later, ids.back());
    // A made-up address with no sprite behind it. The transition may clear the field but must not
    // call through it; null inside the later listener proves that the core class's listener ran
    // first.
    Quorl::s_keyboardFocus = reinterpret_cast<Sprite*>(std::uintptr_t(0x1000));
    Gesture::s_mouseDown = true;
    Gesture::ActivateListener(Gesture::Listener(16, 0, 1, SharedPtr<ActionList>(),
                                                SharedPtr<ActionList>(), nullptr, nullptr));
    Gesture::s_missedClickCount = 3;
    TransitionEvent::Dispatch(EventLayerTransitionArgListType());
    EXPECT_FALSE(focusWhenCalled);
    EXPECT_TRUE(Gesture::s_queuedListeners.empty());
    EXPECT_EQ(0u, Gesture::s_missedClickCount);
    // The flag is static and would otherwise carry over into the next test.
    Gesture::s_mouseDown = false;
    // The listener holds this test's locals: it goes with them.
    TransitionEvent::RemoveListener(later);
}

// The seven names take one bit each, from 1 to 64, so a single mask can hold several: over and
// click together make 1 + 8 = 9.
TEST(Registration, GestureCodesComeOutInTheDocumentedOrder)
{
    RegisterAll();
    std::vector<std::pair<char const*, unsigned>> const codes = {
        {"over", 1},  {"out", 2},       {"any", 4},     {"click", 8},
        {"hold", 16}, {"sideside", 32}, {"updown", 64},
    };
    for (auto const& [name, code] : codes)
        EXPECT_EQ(code, Gesture::GetGestureCode(name)) << name;
    // The size check catches a name registered beyond those in the table.
    EXPECT_EQ(codes.size(), Gesture::GetGestureNameMap().size());
    // This mask holds the click bit alone.
    EXPECT_EQ(8u, Gesture::s_multiClickGestures);
    // The recognisers are fed in this order.
    std::vector<Gesture*> const expected = {gestures::CreateClickHold(), gestures::CreateSideSide(),
                                            gestures::CreateUpDown()};
    // Compares pointers, so it also requires the create functions to hand out the registered
    // instances rather than new ones.
    EXPECT_EQ(expected, Gesture::GetGestureInstances());
}

TEST(Registration, ProfileSectionKindsTakeTheirIds)
{
    RegisterAll();
    using namespace profileSections;
    struct Kind
    {
        char const* name;
        unsigned id;
    };
    // Listed in the order of the expected ids, so the index is the id: hints stands at 2 and must
    // have id 2.
    Kind const kinds[] = {
        {"current_screen", CurrentScreen::s_sectionId},
        {"flags", Flags::s_sectionId},
        {"hints", Hints::s_sectionId},
        {"inventory", Inventory::s_sectionId},
        {"item_list", ItemList::s_sectionId},
        {"levels", Levels::s_sectionId},
        {"tokens", Tokens::s_sectionId},
    };
    std::vector<Profile::FactoryData> const& registry = *Profile::GetFactoryVector();
    ASSERT_EQ(7u, registry.size());
    // The position in the registry must equal the section's own id. Adding or moving a kind shifts
    // the ones behind it.
    for (unsigned id = 0; id < 7; ++id)
    {
        EXPECT_EQ(id, kinds[id].id) << kinds[id].name;
        EXPECT_EQ(kinds[id].name, registry[id].name);
    }
    // A repeat that appended would leave 14 entries, with each name there twice.
    RegisterAll();
    EXPECT_EQ(7u, Profile::GetFactoryVector()->size());
}

// Sections add their transition listeners when their profile is made, so they follow the static
// ones registered earlier.
TEST(Registration, HintsAndItemListSectionsListenAfterTheStaticListenersInProfileOrder)
{
    RegisterAll();
    Profile::Init();
    // The slots are out of order on purpose: the ids must follow the order of creation, not the
    // slot numbers.
    for (unsigned slot : {4u, 1u, 2u})
        ASSERT_TRUE(Profile::CreateProfile(slot, L"p"));
    // Starts the chain at the higher of the two static ids; from here each id must exceed the one
    // before it.
    unsigned previous = std::max(Audio::s_layerTransitionListener.GetId(),
                                 Quorl::s_layerTransitionListener.GetId());
    for (Profile const* profile : Profile::s_profiles) // in creation order, the global first
    {
        auto const* const hints = static_cast<profileSections::Hints const*>(
            profile->GetSection(profileSections::Hints::s_sectionId));
        auto const* const items = static_cast<profileSections::ItemList const*>(
            profile->GetSection(profileSections::ItemList::s_sectionId));
        EXPECT_GT(hints->GetTransitionListenerId(), previous) << profile->GetSlot();
        EXPECT_GT(items->GetTransitionListenerId(), hints->GetTransitionListenerId())
            << profile->GetSlot();
        // Carries the chain into the next profile, whose hints listener must come after this one.
        previous = items->GetTransitionListenerId();
    }
    std::size_t const listeners = TransitionEvent::GetDispatcher().Count();
    Profile::Shutdown(); // each section removes its listener
    // Four profiles, the global one and three slots, with two listeners each make 8.
    EXPECT_EQ(listeners - 8, TransitionEvent::GetDispatcher().Count());
}

TEST(Registration, RegisteringAgainChangesNothing)
{
    RegisterAll();
    std::size_t const transition = TransitionEvent::GetDispatcher().Count();
    std::size_t const windowed = WindowedSizeEvent::GetDispatcher().Count();
    unsigned const id = Quorl::s_layerTransitionListener.GetId();
    std::size_t const recognisers = Gesture::GetGestureInstances().size();
    RegisterAll();
    EXPECT_EQ(recognisers, Gesture::GetGestureInstances().size());
    EXPECT_EQ(64u, Gesture::GetGestureCode("updown"));
    EXPECT_EQ(transition, TransitionEvent::GetDispatcher().Count());
    EXPECT_EQ(windowed, WindowedSizeEvent::GetDispatcher().Count());
    // The count would stay the same if the listener were removed and added again; the id covers
    // that case.
    EXPECT_EQ(id, Quorl::s_layerTransitionListener.GetId());
    // The process exits with the static listeners registered; each removes itself from a
    // dispatcher that is still alive (the sanitizer build checks).
}

TEST(Registration, ScreenAndResourceListenersServeTheirQueuedEvents)
{
    RegisterAll();
    EXPECT_NE(0u, ResourceLayer::s_loadResourcesListener.GetId());
    EXPECT_NE(0u, Screen::s_setScreenListener.GetId());
    EXPECT_NE(0u, Screen::s_setTopmostScreenListener.GetId());
    // One listener each: registering again adds none.
    RegisterAll();
    EXPECT_EQ(1u, SetScreenEvent::GetDispatcher().Count());
    EXPECT_EQ(1u, SetTopmostScreenEvent::GetDispatcher().Count());
    EXPECT_EQ(1u, LoadResourcesEvent::GetDispatcher().Count());

    test::TempFolders folders;
    // Each screen gets just a sprite file, which is enough to load it.
    for (char const* name : {"room", "loading"})
        folders.WriteEncipheredResource(std::string(name) + "/" + name + ".qrl", "<sprites/>");
    folders.WriteEncipheredResource("res/res.xml", "<resources><action_list name=\"go\"/>"
                                                   "</resources>");
    // Queued before the screen, and both wait until the queue is run by hand, as no view ticks
    // here.
    LoadResourcesEvent::Queue(EventLoadResourcesArgListType("res"));
    SetScreenEvent::Queue(EventSetScreenArgListType("room"));
    EventQueue::GetInstance()->RunEvents();
    ASSERT_EQ(1u, Layer::s_resourceLayers.size());
    EXPECT_TRUE(Layer::s_resourceLayers[0]->GetActionList("go"));
    ASSERT_EQ(1u, Layer::s_layers.size());
    EXPECT_EQ("room", Layer::s_layers[0]->GetName());

    SetTopmostScreenEvent::Queue(EventSetTopmostScreenArgListType("loading", "go"));
    EventQueue::GetInstance()->RunEvents();
    ASSERT_NE(nullptr, Layer::s_topmostLayer);
    EXPECT_EQ("loading", Layer::s_topmostLayer->GetName());
    // The topmost screen has its own field and is not part of the stack, from which the room is
    // now gone.
    EXPECT_TRUE(Layer::s_layers.empty());
    // Layers and clock are static, so they are taken down here and do not reach the next test.
    Layer::Shutdown();
    Clock::Shutdown();
}

// Registering twice must still leave one listener, or a single event would make two characters.
TEST(Registration, TheAddCharacterListenerMakesCharacters)
{
    RegisterAll();
    RegisterAll();
    EXPECT_NE(0u, Character::s_addCharacterListener.GetId());
    EXPECT_EQ(1u, AddCharacterEvent::GetDispatcher().Count());
    auto* const host = new Layer("lawn");
    Layer::AddLayer(host);
    // Dispatch calls the listener before it returns, so the character can be looked up without
    // running the queue.
    AddCharacterEvent::Dispatch(EventAddCharacterArgListType("pip", host));
    Character* const pip = Layer::GetCharacter("pip");
    ASSERT_NE(nullptr, pip);
    EXPECT_EQ(host, pip->GetHostLayer());
    // The character is a layer itself and goes on the stack above its host.
    EXPECT_EQ(pip, Layer::GetTopLayer());
    ASSERT_NE(nullptr, pip->GetDefaultSprite()); // made by its initialisation
    Layer::Shutdown();
    Clock::Shutdown();
}

TEST(Registration, ExitRequestWithoutAListClosesTheWindowAtOnce)
{
    QuorlView view;
    ASSERT_TRUE(view.Create()) << view.Error();
    view.Launch();
    EXPECT_FALSE(view.IsExiting());
    // With no exit list set, the request dispatches the exit event directly, so the view is
    // exiting before any tick.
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
    // The event is still waiting in the queue, which the tick below runs.
    EXPECT_FALSE(view.IsExiting());
    view.TickTimer();
    EXPECT_TRUE(view.IsExiting());
    // The close was requested inside the event run; shutdown has not run there.
    EXPECT_NE(nullptr, Quorl::s_gameClock);
    EXPECT_NE(nullptr, view.Window());
    view.Terminate();
    // The clock goes with Terminate, so finding it alive above shows that the tick did no more
    // than ask for the close.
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
    // Still the starting width: the queued event has not been served.
    EXPECT_EQ(800, w);
    view.TickTimer(); // the tick applies it; the draw after it takes the new size
    SDL_GL_GetDrawableSize(view.Window(), &w, &h);
    EXPECT_EQ(640, w);
    EXPECT_EQ(480, h);
    // The rectangle takes both horizontal edges first, 0 and 640, then the vertical ones, 0 and
    // 480.
    EXPECT_EQ(QuorlRect<unsigned>(0, 640, 0, 480), Quorl::s_displayBounds);
    view.Terminate();
}

} // namespace
