// The screen actions against real screens in a temporary resources folder and real profiles
// in a temporary user folder: which ones change the stack at once and which in the next
// tick's event step, the staged load_screen with screens that die or are ended while they
// load, resource layers, loading screens, and the screen a profile keeps.
#include "script/actions/LoadingActions.h"
#include "script/actions/SavedScreenActions.h"

#include "core/Event.h"
#include "core/EventQueue.h"
#include "core/EventRecords.h"
#include "core/Utilities.h"
#include "game/Profile.h"
#include "game/Screen.h"
#include "game/ScreenTestSupport.h"
#include "game/profileSections/CurrentScreen.h"
#include "scene/sprites/String.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace quorl;
using quorl::profileSections::CurrentScreen;
using quorl::test::ParseList;
using quorl::test::Probes;
using quorl::test::ScreenJournal;

namespace
{

using Names = std::vector<std::string>;

// A minimal sprite document for screens whose content does not matter. A staged load of such a
// screen, with one screen file beside it, takes five ticks.
std::string const kOneSprite = "<sprites><t_sprite name=\"s\"/></sprites>";

// Joins `count` copies of the element; a count of 0 gives the empty text. The loading tests use it
// to stretch a load over several ticks: with ten sprites of cost 10 the sprite file is still being
// read after two ticks.
std::string Repeat(std::string const& element, unsigned count)
{
    std::string text;
    for (unsigned i = 0; i < count; ++i)
        text += element;
    return text;
}

// Real layers and a real profile around each test. The probes' trace and tick counter are static,
// so SetUp resets them; otherwise the tick numbers in an expected trace would depend on the tests
// run before.
class ScreenActions : public test::ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        Probes::trace.clear();
        Probes::tick = 0;
        Profile::Init();
    }
    void TearDown() override
    {
        ScreenFixture::TearDown();
        Profile::Shutdown();
        // Checked last, after both teardowns, so a record counts as left behind only if neither
        // the layers' nor the profiles' shutdown released it.
        EXPECT_EQ(0u, actions::LoadScreen::s_loadScreenDataPool.Live()) << "records left behind";
    }

    // Runs the list at once on the layer given (no sprite).
    static void Run(std::string const& xml, Layer* layer = nullptr)
    {
        // The sprite is null, so an action that falls back on the acting sprite finds none.
        // Without a layer argument the probes log "nolayer".
        ActionList::Execute(ParseList(xml), layer, nullptr);
    }
    // One tick as the frame loop runs it, for what these actions touch: the queued events,
    // then the action lists' pass; then 100 ms pass on the raw clock.
    void Tick()
    {
        // Events run before the lists' pass, so an action waiting in a list sees a queued stack
        // change in the same tick. The removal test depends on this order.
        EventQueue::GetInstance()->RunEvents();
        ActionList::Continue();
        // Counted after the pass, so what is logged during the first Tick carries the number 0 and
        // during the fifth the number 4.
        ++Probes::tick;
        m_time.Advance(100);
    }
    static std::string Topmost()
    {
        // The topmost slot is separate from the stack in `s_layers`: a loading screen can sit
        // there while the stack is empty. An empty slot reads "(none)".
        return Layer::s_topmostLayer ? Layer::s_topmostLayer->GetName() : "(none)";
    }
    // Returns a reference, so tests both read and set the kept name through it. It needs an active
    // section: after Profile::Shutdown GetActive is null and this must not be called.
    static std::string& Kept() { return CurrentScreen::GetActive()->m_screen; }
};

// --- Queued or at once ----------------------------------------------------------------------

struct TimingCase
{
    char const* list;
    // The stack, the topmost slot, the kept screen and the resource layers, as one text:
    // right after the run, and after the next tick.
    char const* before;
    // Equal to `before` for an action that does its work at once, different for one that only
    // queues an event.
    char const* after;
};

TEST_F(ScreenActions, QueuedActionsChangeTheStackInTheNextTicksEventStep)
{
    WriteLayer("A", kOneSprite, "");
    WriteLayer("B", kOneSprite, "");
    WriteLayer("L", kOneSprite, "");
    WriteLayer("R", "", "<resources/>");
    // Captures nothing, since what it reads is static, and so can be called before and after the
    // tick. Resource layers are listed in load order.
    auto const state = []
    {
        std::string text = "stack";
        for (std::string const& name : StackNames())
            text += " " + name;
        text += " | top " + Topmost() + " | kept " + Kept() + " | res";
        for (Layer const* layer : Layer::s_resourceLayers)
            text += " " + layer->GetName();
        return text;
    };
    // Saving and loading resources show their effect in the first text already. Installing a
    // loading screen also empties the stack, and this stays so when the same list removes the
    // loading screen again: the two events run in order within one tick, leaving neither A nor L.
    TimingCase const cases[] = {
        {R"(<l><restore_screen/></l>)", "stack A | top (none) | kept B | res",
         "stack B | top (none) | kept B | res"},
        {R"(<l><set_loading_screen screen="L"/></l>)", "stack A | top (none) | kept B | res",
         "stack | top L | kept B | res"},
        {R"(<l><set_loading_screen screen="L"/><remove_loading_screen/></l>)",
         "stack A | top (none) | kept B | res", "stack | top (none) | kept B | res"},
        {R"(<l><save_screen/></l>)", "stack A | top (none) | kept A | res",
         "stack A | top (none) | kept A | res"},
        {R"(<l><load_resources resource="R"/></l>)", "stack A | top (none) | kept B | res R",
         "stack A | top (none) | kept B | res R"},
    };
    for (TimingCase const& c : cases)
    {
        SCOPED_TRACE(c.list);
        // Each row starts over, so the loading screen L that the second row leaves in the topmost
        // slot is not seen by the third.
        Layer::Shutdown();
        ASSERT_TRUE(Screen::SetScreen("A"));
        // The kept name differs from the screen on the stack; with "A" in both places neither a
        // save nor a restore would show.
        Kept() = "B";
        Run(c.list);
        EXPECT_EQ(c.before, state());
        Tick();
        EXPECT_EQ(c.after, state());
    }
    EXPECT_TRUE(DocumentsBalanced());
}

// The run's layer is A, so "(layer)_res" becomes "A_res", "(layer)_loading" becomes "A_loading"
// and "(layer)_go" becomes "A_go", a list that the resource layer "go" defines.
TEST_F(ScreenActions, NamesResolveTheirTokensAgainstTheVisitsLayer)
{
    WriteLayer("A_loading", kOneSprite,
               "<screen><start_actions><note id=\"installed\"/></start_actions></screen>");
    WriteLayer("A_res", "", "<resources/>");
    WriteLayer("go", "",
               "<resources><action_list name=\"A_go\"><note id=\"went\"/>"
               "</action_list></resources>");
    WriteLayer("A", kOneSprite, "");
    ASSERT_TRUE(Screen::SetScreen("A"));
    Run(R"~(<l><load_resources resource="go"/><load_resources resource="(layer)_res"/>)~"
        R"~(<set_loading_screen screen="(layer)_loading" action_list="(layer)_go"/></l>)~",
        Layer::GetTopLayer());
    // Also guards the index below: entry 0 is "go", loaded first, and entry 1 is "A_res".
    ASSERT_EQ(2u, Layer::s_resourceLayers.size());
    EXPECT_EQ("A_res", Layer::s_resourceLayers[1]->GetName());
    Tick();
    EXPECT_EQ("A_loading", Topmost());
    // The loading screen's own start actions come first, then the list named by the action. That
    // list runs without a layer, which the journal writes as "-".
    EXPECT_EQ("installed@A_loading went@-", ScreenJournal::Text());
}

// --- save_screen and restore_screen ---------------------------------------------------------

TEST_F(ScreenActions, SaveScreenKeepsTheBottomScreenOrTheEmptyText)
{
    WriteLayer("bottom", kOneSprite, "");
    WriteLayer("overlay", kOneSprite, "");
    ASSERT_TRUE(Screen::SetScreen("bottom"));
    ASSERT_TRUE(Screen::AddScreen("overlay"));
    Run(R"(<l><save_screen/></l>)");
    EXPECT_EQ("bottom", Kept());
    // Only in memory: the profiles file is not written.
    EXPECT_FALSE(Utilities::PathExists(m_folders.User() + "/" + Profile::kFileName));
    // With the stack gone the save still writes: it replaces the kept "bottom" with the empty text
    // instead of leaving the old name.
    Layer::Shutdown();
    Run(R"(<l><save_screen/></l>)");
    EXPECT_EQ("", Kept());
}

// A fresh profile keeps the empty name, so the test sets none. Restoring it still clears the
// stack: A goes and nothing takes its place.
TEST_F(ScreenActions, RestoringAnEmptyNameLeavesAnEmptyStack)
{
    WriteLayer("A", kOneSprite, "");
    ASSERT_TRUE(Screen::SetScreen("A"));
    Run(R"(<l><restore_screen/></l>)");
    Tick();
    EXPECT_TRUE(Layer::s_layers.empty());
}

// The name is read when the action is visited, not when its event runs. Read late, it would be the
// "A" that the save has just stored, and the stack would not change to B.
TEST_F(ScreenActions, RestoreScreenQueuesTheNameKeptAtItsVisit)
{
    WriteLayer("A", kOneSprite, "");
    WriteLayer("B", kOneSprite, "");
    ASSERT_TRUE(Screen::SetScreen("A"));
    Kept() = "B";
    // The save after it changes what is kept, not the change already queued.
    Run(R"(<l><restore_screen/><save_screen/></l>)");
    EXPECT_EQ("A", Kept());
    Tick();
    EXPECT_EQ(Names{"B"}, StackNames());
}

TEST_F(ScreenActions, WithoutAnyProfileNothingIsKeptAndNothingFails)
{
    WriteLayer("A", kOneSprite, "");
    ASSERT_TRUE(Screen::SetScreen("A"));
    // TearDown calls Shutdown again, so Profile::Shutdown has to accept a second call.
    Profile::Shutdown();
    ASSERT_EQ(nullptr, CurrentScreen::GetActive());
    Run(R"(<l><save_screen/><restore_screen/></l>)");
    Tick();
    // With no profile to read, restoring acts as it does for an empty kept name: the queued change
    // empties the stack.
    EXPECT_TRUE(Layer::s_layers.empty());
}

// --- load_screen ------------------------------------------------------------------------------

TEST_F(ScreenActions, LoadScreenPushesAtOnceAndNeverFinishesInItsFirstTick)
{
    WriteLayer("S", kOneSprite,
               "<screen><start_actions><note id=\"start\"/></start_actions></screen>");
    // The log action stands behind the load in the same list, so its trace entry marks the moment
    // the load lets the list go on.
    Run(R"(<l><load_screen screen="S"/><t_log id="loaded"/></l>)");
    ASSERT_EQ(Names{"S"}, StackNames());
    // The cast relies on the check above: the one layer on the stack is the screen that
    // load_screen pushed.
    auto const* const screen = static_cast<Screen const*>(Layer::GetTopLayer());
    EXPECT_EQ(Screen::kNothingRead, screen->GetLoadingState());
    EXPECT_EQ("", Probes::Trace());
    // The waiting action holds one record from the pool while it loads; it must be back in the
    // pool when the list has gone on.
    EXPECT_EQ(1u, actions::LoadScreen::s_loadScreenDataPool.Live());
    unsigned ticks = 0;
    // The bound of 50 turns a load that never ends into a failed check instead of an endless loop.
    while (Probes::Trace().empty() && ticks < 50)
    {
        Tick();
        ++ticks;
    }
    // Opening and reading each file, then the start actions: five steps, one per tick.
    EXPECT_EQ(5u, ticks);
    // Five ticks give the number 4, because the counter starts at 0 and moves on only after the
    // lists' pass.
    EXPECT_EQ("4:loaded/nolayer", Probes::Trace());
    EXPECT_EQ("start@S", ScreenJournal::Text());
    EXPECT_EQ(0u, actions::LoadScreen::s_loadScreenDataPool.Live());
    EXPECT_TRUE(DocumentsBalanced());
}

// Covers a name without files and an absent `screen` attribute. Both still push a layer, which
// stays on the stack without sprites, and the list goes on in the first tick.
TEST_F(ScreenActions, AMissingScreenEndsItsLoadAtTheNextVisitWithAnEmptyScreen)
{
    for (char const* list : {R"(<l><load_screen screen="nothing"/><t_log id="done"/></l>)",
                             R"(<l><load_screen/><t_log id="done"/></l>)"})
    {
        SCOPED_TRACE(list);
        // The second list needs the same start as the first: an empty stack, an empty trace and
        // tick 0, or "0:done" and the count of one layer would not hold.
        Layer::Shutdown();
        Probes::trace.clear();
        Probes::tick = 0;
        Run(list);
        Tick();
        EXPECT_EQ("0:done/nolayer", Probes::Trace());
        ASSERT_EQ(1u, Layer::s_layers.size());
        EXPECT_TRUE(Layer::s_layers[0]->GetSprites().empty());
    }
    EXPECT_TRUE(DocumentsBalanced());
}

// Each load waits in its own list, so one must not hold up or disturb the other. Short has one
// sprite and Long six of cost 10, so Short finishes first even when it was started second.
TEST_F(ScreenActions, TwoOverlappingLoadsBothFinishInEitherOrder)
{
    WriteLayer("Long", "<sprites>" + Repeat("<t_sprite cost=\"10\"/>", 6) + "</sprites>",
               "<screen><start_actions><note id=\"long\"/></start_actions></screen>");
    WriteLayer("Short", kOneSprite,
               "<screen><start_actions><note id=\"short\"/></start_actions></screen>");
    for (bool longFirst : {true, false})
    {
        SCOPED_TRACE(longFirst ? "the long one started first" : "the short one started first");
        Layer::Shutdown();
        ScreenJournal::notes.clear();
        Probes::trace.clear();
        Run(std::string(R"(<l><load_screen screen=")") + (longFirst ? "Long" : "Short") +
            R"("/><t_log id="first"/></l>)");
        Run(std::string(R"(<l><load_screen screen=")") + (longFirst ? "Short" : "Long") +
            R"("/><t_log id="second"/></l>)");
        // Stops as soon as both logs are in; the bound of 40 ends the loop if one load never
        // finishes.
        for (int tick = 0; tick < 40 && Probes::trace.size() < 2; ++tick)
            Tick();
        EXPECT_EQ(2u, Probes::trace.size());
        EXPECT_EQ("short@Short long@Long", ScreenJournal::Text());
        ASSERT_NE(nullptr, Layer::GetLayer("Long"));
        // All six sprites must have landed in Long: steps of the two loads alternate, and a sprite
        // added to the wrong screen would change this count.
        EXPECT_EQ(6u, Layer::GetLayer("Long")->GetSprites().size());
        EXPECT_TRUE(DocumentsBalanced());
    }
}

// The removal takes only the top layer, leaving "under" in place. The load then ends without
// running S's start actions, but the rest of its list still runs.
TEST_F(ScreenActions, ALoadWhoseScreenIsRemovedAloneEndsAtItsNextVisit)
{
    WriteLayer("S", "<sprites>" + Repeat("<t_sprite cost=\"10\"/>", 10) + "</sprites>",
               "<screen><start_actions><note id=\"start\"/></start_actions></screen>");
    WriteLayer("under", kOneSprite, "");
    ASSERT_TRUE(Screen::SetScreen("under"));
    Run(R"(<l><load_screen screen="S"/><t_log id="after"/></l>)");
    Tick();
    Tick();
    // Confirms that S is on the stack as its top layer, so the removal below hits S and not
    // "under".
    ASSERT_EQ((Names{"under", "S"}), StackNames());
    // A single removal ends no run: the waiting action finds its screen gone.
    Event<EventRemoveTopLayerArgListType, SafeDispatcher>::Queue(EventRemoveTopLayerArgListType());
    Tick();
    EXPECT_EQ(Names{"under"}, StackNames());
    // The third tick, numbered 2: its event step removes S and the lists' pass that follows
    // already visits the waiting load.
    EXPECT_EQ("2:after/nolayer", Probes::Trace());
    EXPECT_EQ("", ScreenJournal::Text());
    EXPECT_EQ(0u, actions::LoadScreen::s_loadScreenDataPool.Live());
    EXPECT_TRUE(DocumentsBalanced());
}

// Unlike a single removal, SetScreen ends the waiting run itself. The checks right after it come
// before any tick, so the record, the run and the open sprite document must be released during the
// call.
TEST_F(ScreenActions, ALoadEndedByATransitionLeavesNoRecordAndNoOpenDocument)
{
    WriteLayer("S", "<sprites>" + Repeat("<t_sprite cost=\"10\"/>", 10) + "</sprites>",
               "<screen><start_actions><note id=\"start\"/></start_actions></screen>");
    WriteLayer("next", kOneSprite, "");
    Run(R"(<l><load_screen screen="S"/><t_log id="after"/></l>)");
    Tick();
    Tick(); // the sprite file is open and partly read
    ASSERT_EQ(Screen::kReadingSprites,
              static_cast<Screen const*>(Layer::GetTopLayer())->GetLoadingState());
    // Shows that a document really is open at this point; without this the balanced check after
    // the transition would prove nothing.
    EXPECT_FALSE(DocumentsBalanced());
    ASSERT_TRUE(Screen::SetScreen("next"));
    EXPECT_EQ(Names{"next"}, StackNames());
    EXPECT_EQ(0u, actions::LoadScreen::s_loadScreenDataPool.Live());
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords());
    EXPECT_TRUE(DocumentsBalanced());
    // A further pass must find nothing to continue: neither the log action behind the load nor S's
    // start actions may run late.
    Tick();
    EXPECT_EQ("", Probes::Trace());
    EXPECT_EQ("", ScreenJournal::Text());
}

// The stack is replaced from inside the load's own last step, while S's start actions are running.
// S is deleted under the load, which must neither touch it again nor put it back on the stack.
TEST_F(ScreenActions, AScreenThatReplacesTheStackFromItsStartActionsEndsTheLoad)
{
    WriteLayer("S", kOneSprite,
               "<screen><start_actions><t_call name=\"replace\"/><note id=\"start\"/>"
               "</start_actions></screen>");
    WriteLayer("under", kOneSprite, "");
    WriteLayer("next", kOneSprite, "");
    // The hook stays registered for both loads below, so each of them replaces the stack.
    Probes::hooks["replace"] = [](Layer*, Sprite*) { Screen::SetScreen("next"); };
    // On a layer: the transition deletes it, and the ended run stops at once.
    ASSERT_TRUE(Screen::SetScreen("under"));
    // The run belongs to "under", the layer that the transition deletes, which is why its log
    // action must not appear.
    Run(R"(<l><load_screen screen="S"/><t_log id="on a layer"/></l>)", Layer::GetTopLayer());
    // Ten ticks are more than the five such a load takes, so an entry that came late would still
    // be caught.
    for (int tick = 0; tick < 10; ++tick)
        Tick();
    EXPECT_EQ(Names{"next"}, StackNames());
    EXPECT_EQ("start@-", ScreenJournal::Text()); // the start actions go on detached
    EXPECT_EQ("", Probes::Trace());
    // Without a layer the ended run goes on to its next wait.
    Run(R"(<l><load_screen screen="S"/><t_log id="no layer"/><t_wait id="w" n="1"/></l>)");
    for (int tick = 0; tick < 10; ++tick)
        Tick();
    EXPECT_EQ(Names{"next"}, StackNames());
    // The first loop left the counter at 10 and the second load again reaches its start actions in
    // its fifth tick, hence 10 + 4 = 14.
    EXPECT_EQ("14:no layer/nolayer T:w", Probes::Trace()); // ended at the wait
    EXPECT_EQ(0u, ActionList::GetNumLiveRecords());
    EXPECT_TRUE(DocumentsBalanced());
}

// --- Resource layers and loading screens ------------------------------------------------------

TEST_F(ScreenActions, LoadResourcesTwiceGivesTwoLayersTheNewerFoundFirst)
{
    WriteLayer("res", "",
               "<resources><action_list name=\"go\"><note id=\"res\"/></action_list>"
               "</resources>");
    Run(R"(<l><load_resources resource="res"/></l>)");
    Layer* const older = Layer::s_resourceLayers.back();
    // Loading the same name again adds a layer rather than replacing the first. The nameless one
    // comes last and defines no lists.
    Run(R"(<l><load_resources resource="res"/><load_resources/></l>)");
    ASSERT_EQ(3u, Layer::s_resourceLayers.size());
    EXPECT_EQ("", Layer::s_resourceLayers[2]->GetName()); // a missing name: an empty layer
    Layer* found = nullptr;
    ASSERT_TRUE(Layer::FindResourceActionList("go", &found));
    // The search goes from the newest layer back: entry 2 has no "go", entry 1 has it, and entry
    // 0, the older copy, is not reached.
    EXPECT_EQ(Layer::s_resourceLayers[1], found);
    EXPECT_NE(older, found);
}

// Installing the second loading screen takes the first one out of the slot. The stack was emptied
// by the first change and stays empty.
TEST_F(ScreenActions, SettingALoadingScreenWhileOneIsInstalledLeavesExactlyOne)
{
    WriteLayer("loadA", kOneSprite, "");
    WriteLayer("loadB", kOneSprite, "");
    WriteLayer("A", kOneSprite, "");
    ASSERT_TRUE(Screen::SetScreen("A"));
    Run(R"(<l><set_loading_screen screen="loadA"/></l>)");
    Tick();
    EXPECT_EQ("loadA", Topmost());
    Run(R"(<l><set_loading_screen screen="loadB"/></l>)");
    Tick();
    EXPECT_EQ("loadB", Topmost());
    EXPECT_EQ(nullptr, Layer::GetLayer("loadA"));
    EXPECT_TRUE(Layer::s_layers.empty());
    // Both removals are queued and run in the same tick; the second meets an empty slot and must
    // do nothing.
    Run(R"(<l><remove_loading_screen/><remove_loading_screen/></l>)");
    Tick();
    EXPECT_EQ("(none)", Topmost());
}

// The chain a game uses between screens: the loading screen replaces garden, its list starts
// loading lane on the stack beneath it, and the removal, next in that list, waits until lane is
// complete.
TEST_F(ScreenActions, TheLoadingScreensListLoadsTheNextScreenInStagesUnderIt)
{
    WriteLayer("loading", kOneSprite, "");
    WriteLayer("lane", "<sprites>" + Repeat("<t_sprite cost=\"10\"/>", 4) + "</sprites>",
               "<screen><start_actions><note id=\"lane\"/></start_actions></screen>");
    WriteLayer("res", "",
               "<resources><action_list name=\"walk\"><load_screen screen=\"lane\"/>"
               "<remove_loading_screen/></action_list></resources>");
    WriteLayer("garden", kOneSprite, "");
    ASSERT_TRUE(Screen::SetScreen("garden"));
    // The resources come first because "walk" is defined there. That layer is not part of the
    // stack, so the list outlives garden.
    Run(R"(<l><load_resources resource="res"/><set_loading_screen screen="loading" action_list="walk"/></l>)");
    Tick();
    EXPECT_EQ("loading", Topmost());
    // One tick has done three things: cleared garden, installed the loading screen and started its
    // list, whose load pushes lane at once.
    EXPECT_EQ(Names{"lane"}, StackNames());
    std::vector<std::string> tops;
    for (int tick = 0; tick < 20 && Topmost() != "(none)"; ++tick)
    {
        Tick();
        tops.push_back(Topmost());
    }
    EXPECT_EQ("(none)", Topmost());
    // More than two entries means at least three further ticks, the last of them being the one
    // that empties the slot.
    EXPECT_LT(2u, tops.size()) << "the lane loads over several ticks";
    EXPECT_EQ(Names{"lane"}, StackNames());
    EXPECT_EQ("lane@lane", ScreenJournal::Text());
    EXPECT_TRUE(DocumentsBalanced());
}

// --- set_current_screen -----------------------------------------------------------------------

TEST_F(ScreenActions, SetCurrentScreenChoosesTheKeptScreenOfTheSlot)
{
    using Choice = actions::SetCurrentScreen::Choice;
    // Internal slots 0 and 1 are taken and the others are free; only the first is given a kept
    // screen.
    ASSERT_TRUE(Profile::CreateProfile(0, L"kept a screen"));
    ASSERT_TRUE(Profile::CreateProfile(1, L"kept none"));
    CurrentScreen::GetSection(0)->m_screen = "lane";
    Profile::s_activeSlot = 0;
    struct Row
    {
        char const* what;
        // 0 means the active profile and n means internal slot n - 1, so 2 is the profile that
        // keeps nothing and 3 is free.
        unsigned slot;
        bool append;
        char const* defaultKey;
        Choice choice;
    };
    // The choices read literal, suffix key, show text. The kept name wins over the default key,
    // and the table text shows when appending or when the key ends up empty. A free slot ignores
    // the default key and gives a literal suffix with the text shown.
    Row const rows[] = {
        {"the active profile's", 0, false, "", {false, "lane", false}},
        {"the active profile's, appended", 0, true, "", {false, "lane", true}},
        {"slot 1 is internal slot 0", 1, false, "menu", {false, "lane", false}},
        {"an empty kept name takes the default key", 2, false, "menu", {false, "menu", false}},
        {"the default key appended", 2, true, "menu", {false, "menu", true}},
        {"no name and no default key", 2, false, "", {false, "", true}},
        {"a free slot", 3, false, "menu", {true, "", true}},
        {"a free slot, appended", 3, true, "menu", {true, "", true}},
    };
    for (Row const& row : rows)
    {
        Choice const choice =
            actions::SetCurrentScreen::Choose(row.slot, row.append, row.defaultKey);
        EXPECT_EQ(row.choice.literal, choice.literal) << row.what;
        EXPECT_EQ(row.choice.suffixKey, choice.suffixKey) << row.what;
        EXPECT_EQ(row.choice.showText, choice.showText) << row.what;
    }
    // An active slot that names no profile reads the global profile, which keeps nothing.
    Profile::s_activeSlot = 7;
    Choice const guest = actions::SetCurrentScreen::Choose(0, false, "menu");
    EXPECT_FALSE(guest.literal);
    EXPECT_EQ("menu", guest.suffixKey);
    // With no profile at all there is nothing to show.
    Profile::Shutdown();
    // The default key is given but not used, just as for a free slot.
    EXPECT_TRUE(actions::SetCurrentScreen::Choose(0, false, "menu").literal);
}

TEST_F(ScreenActions, SetCurrentScreenGivesTheStringItsSuffix)
{
    WriteLayer("menu",
               "<sprites><string name=\"title\" key=\"k\" left=\"0\" right=\"10\" top=\"0\" "
               "bottom=\"10\"/><t_sprite name=\"plain\"/></sprites>",
               "");
    ASSERT_TRUE(Screen::SetScreen("menu"));
    Layer* const menu = Layer::GetTopLayer();
    auto* const title = dynamic_cast<sprites::String*>(menu->GetSprite("title"));
    ASSERT_NE(nullptr, title);
    Kept() = "lane";
    // A literal suffix is set beforehand so the check below can tell that giving a suffix key
    // drops it.
    title->SetSuffix(std::wstring(L"typed"));
    Run(R"(<l><set_current_screen string="title"/></l>)", menu);
    EXPECT_EQ("lane", title->GetSuffixKey());
    EXPECT_EQ(L"", title->GetLiteralSuffix());
    EXPECT_FALSE(title->GetShowText());
    // A free slot: the literal suffix, empty, and the table text shown.
    Run(R"(<l><set_current_screen string="title" slot="5"/></l>)", menu);
    EXPECT_EQ("", title->GetSuffixKey());
    EXPECT_EQ(L"", title->GetLiteralSuffix());
    EXPECT_TRUE(title->GetShowText());
    // A sprite of another type, or none, is not a text sprite: nothing changes.
    title->SetShowText(false);
    Run(R"(<l><set_current_screen string="plain" slot="5"/><set_current_screen string="absent"/>)"
        R"(<set_current_screen slot="5"/></l>)",
        menu);
    EXPECT_FALSE(title->GetShowText());
    // A missing `string` is the acting sprite.
    ActionList::Execute(ParseList(R"(<l><set_current_screen slot="5"/></l>)"), menu, title);
    EXPECT_TRUE(title->GetShowText());
}

} // namespace
