// A screen: the main kind of layer, one room, menu or map of the game, read from the sprite
// file "./<name>/<name>.qrl" (required) and the logic file "./<name>/<name>.xml" (optional),
// and the four ways screens change: replacing the stack, adding on top, loading over several
// ticks, and installing a loading screen as the locked topmost layer.
//
// The logic file's elements that the layer loader does not know come to ProcessNode, which
// reads them through the screen's vocabularies (tag to handler, filled at start-up by
// RegisterVocabulary and by each subsystem that adds an element): one for the top level and
// one for the inside of a solve state or block. Unknown elements are skipped with their
// children. `load_actions` run at once while the file is read; the last `start_actions`
// are kept and run once, after the last element. Inside a solve state, an element that no
// handler takes is made into a solve item when its tag makes one. The screen owns its solve
// state (blocks and items included), which is evaluated only when a script checks it.
//
// A screen on the stack belongs to the stack, a loading screen to the topmost slot. Scripts
// run while a screen loads can delete it: every operation here checks the screen's liveness
// after each loader call and script run and stops at once when it is gone. Names that leave
// the resource folder read as missing files. Nothing is reported. Main thread only.
#pragma once

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/SharedPtr.h"
#include "game/ElementVocabulary.h"
#include "game/SolveState.h"
#include "scene/Layer.h"

#include <map>
#include <string>

namespace quorl
{

class ActionList;
class SpriteSet;

class Screen : public Layer
{
public:
    // The loading states.
    enum LoadingState
    {
        kNothingRead = 0,
        kReadingSprites = 1, // sprite file open (staged)
        kSpritesRead = 2,    // sprite file done (staged)
        kReadingLogic = 3,   // the logic file's top level is parsed; a screen loaded at once stays
        kInSolveState = 4,   // inside a `solve_state` element
        kInSolveBlock = 5,   // inside a `solve_block` element
        kLogicRead = 6,      // the staged load has read the logic file
    };
    // The raw-time budget of one staged step, in ms.
    static constexpr unsigned kLoadBudget = 16;

    // An empty layer of that name in state 0, without start actions.
    explicit Screen(std::string const& name);
    ~Screen() override;

    // The element through the vocabulary of the loading state (the top level in state 3,
    // the solve vocabulary in states 4 and 5); false when none handles it.
    bool ProcessNode(XmlNode const* node, char const* folder) override;
    // The screen's sprite set of that name (a set without a name is kept under ""), or null.
    SpriteSet* GetSpriteSet(std::string const& name) override;

    // --- The solve state ------------------------------------------------------------------
    // SolveState::Check with the screen's progress; at the first call after the load the
    // state's solved count becomes the initially solved count. Until the load has ended
    // (the progress reset after the logic file, or a load that ended without one) the answer
    // is false and nothing is evaluated. A call made while this screen's check runs (from
    // one of its lists) returns the last answer and evaluates nothing.
    bool CheckSolveState() override;
    // The counters of the state's last evaluation of its own items.
    unsigned GetNumSolveItems() const override;
    unsigned GetNumSolved() const override;
    // 0xFFFFFFFF until the first check after the load.
    unsigned GetNumInitiallySolved() const override;
    SolveState& GetSolveState() { return m_solveState; }
    SolveState::SolveData const& GetSolveProgress() const { return m_solveProgress; }

    // Loads the screen at once: the sprite file (false when it cannot be read, the state
    // staying 0), then the logic file in state 3; when that was read, the system time is
    // brought up to date and the start actions run. True also when a script deleted the
    // screen meanwhile (nothing is touched after).
    bool Init();
    // One step of the staged load (states 0, 1, 2, 3, then 6), reading for up to kLoadBudget
    // ms of raw time and at least one element per call. True when done: a file could not be
    // opened, the screen was deleted meanwhile, or (in state 6) its start actions have run,
    // on the call after the one that finished the logic file, without a time update.
    bool ContinueLoading();

    // Replaces the stack (Layer::RemoveAllLayers, with its layer transition) with the named
    // screen loaded at once; when its sprite file cannot be read it is removed again, the
    // stack left empty, and the answer is false.
    static bool SetScreen(std::string const& name);
    // Pushes the named screen and loads it at once; Init's answer. A screen whose sprite file
    // cannot be read stays on the stack, empty.
    static bool AddScreen(std::string const& name);
    // Pushes the named screen in state 0, nothing read; the caller drives ContinueLoading
    // once per tick, checking the screen's liveness before each call.
    static Screen* StartLoading(std::string const& name);

    // The set-screen listener: SetScreen.
    static void OnStaticEvent(EventSetScreenArgListType const& e);
    // The set-topmost-screen listener: the named screen becomes the locked topmost layer and
    // is loaded at once (an unreadable one stays, empty), the stack is emptied, a loading
    // screen installed before is deleted, then the named action list (when given) runs with
    // no layer and no sprite. A plain list name searches the resource layers and the game
    // data only; ":name" and "layer:name" search as run-time names do.
    static void OnStaticEvent(EventSetTopmostScreenArgListType const& e);

    static StaticEventListener<Screen, Event<EventSetScreenArgListType, SafeDispatcher>>
        s_setScreenListener;
    static StaticEventListener<Screen, Event<EventSetTopmostScreenArgListType, SafeDispatcher>>
        s_setTopmostScreenListener;

    // --- Vocabularies -------------------------------------------------------------------
    using Vocabulary = ElementVocabulary<Screen>;
    // The top level of the logic file (state 3).
    static Vocabulary& GetTopLevelVocabulary();
    // Inside `solve_state` and `solve_block` (states 4 and 5).
    static Vocabulary& GetSolveVocabulary();
    // Fills both with the screen's own elements; called by the start-up registration.
    static void RegisterVocabulary();

    // For the handlers of elements that hold further elements: every child through the
    // loader in the given loading state, then the state as it was. False when the screen
    // was deleted meanwhile (it must not be touched then).
    bool LoadSubNodesInState(XmlNode const* node, char const* folder, int state);

    int GetLoadingState() const { return m_loadingState; }
    bool HasStartActions() const { return bool(m_startActions); }

private:
    // `load_actions`: a list with "start" and "end" run at once on this screen, no sprite.
    static void ReadLoadActions(Screen& screen, XmlNode const* node, char const* folder);
    // `start_actions`: a list with "start" and "end" kept as the start actions (the later
    // one replacing an earlier).
    static void ReadStartActions(Screen& screen, XmlNode const* node, char const* folder);

    // `sprite_set`: the set read against this screen, kept under its `name`; a second set of
    // the same name deletes and replaces the first.
    static void ReadSpriteSet(Screen& screen, XmlNode const* node, char const* folder);
    // The solve vocabulary: `solve_state` at the top level; `solve_block`, `solve_actions`,
    // `unsolve_actions`, `start_actions` and `all_found_actions` inside it. Every list has
    // the labels "start" and "end".
    static void ReadSolveState(Screen& screen, XmlNode const* node, char const* folder);
    // A self-owned game-time display of this screen.
    static void ReadGameTimeDisplay(Screen& screen, XmlNode const* node, char const* folder);
    // A self-owned ItemListDisplay of this screen.
    static void ReadItemListDisplay(Screen& screen, XmlNode const* node, char const* folder);
    static void ReadSolveBlock(Screen& screen, XmlNode const* node, char const* folder);
    static void ReadSolveActions(Screen& screen, XmlNode const* node, char const* folder);
    static void ReadUnsolveActions(Screen& screen, XmlNode const* node, char const* folder);
    static void ReadBlockStartActions(Screen& screen, XmlNode const* node, char const* folder);
    static void ReadAllFoundActions(Screen& screen, XmlNode const* node, char const* folder);

    // The start actions taken out of their field, then run on this screen with no sprite.
    void RunStartActions();
    // The load has ended: the progress at the first block, not visited; checks evaluate.
    void ResetSolveProgress();

    std::map<std::string, SpriteSet*> m_spriteSets; // owned
    SolveState m_solveState;
    SolveState::SolveData m_solveProgress;
    int m_initiallySolved = -1;
    SharedPtr<ActionList> m_startActions;
    int m_loadingState = kNothingRead;
    bool m_solveReady = false;    // the load has ended; checks evaluate
    bool m_checkingSolve = false; // a check of this screen is running
    bool m_lastSolved = false;    // the answer of the last check
};

} // namespace quorl
