/*
 * Loads screens, reads their logic files and puts them on the layer stack or in the topmost slot.
 * The loader passes elements to ProcessNode, where m_loadingState picks the vocabulary; handlers
 * of nested elements change that state through LoadSubNodesInState and so come back to ProcessNode
 * under other rules. Init loads in one call and ContinueLoading in steps; both call
 * ResetSolveProgress when the load ends, and until then CheckSolveState answers false. Scripts run
 * on the way can delete the screen, so a LivePtr taken beforehand decides whether members may be
 * touched again.
 */
#include "game/Screen.h"

#include "core/Lifeline.h"
#include "core/PointerContainers.h"
#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "game/GameTimeDisplay.h"
#include "game/InventoryDisplay.h"
#include "game/LevelDisplay.h"
#include "game/ItemListDisplay.h"
#include "game/RadioGroup.h"
#include "game/Slider.h"
#include "scene/SpriteSet.h"
#include "game/SolveItem.h"
#include "game/profileSections/ItemList.h"
#include "script/ActionList.h"
#include "script/TargetActionList.h"

#include <utility>

namespace quorl
{

StaticEventListener<Screen, Event<EventSetScreenArgListType, SafeDispatcher>>
    Screen::s_setScreenListener;
StaticEventListener<Screen, Event<EventSetTopmostScreenArgListType, SafeDispatcher>>
    Screen::s_setTopmostScreenListener;

Screen::Screen(std::string const& name) : Layer(name) {}

Screen::~Screen()
{
    EmptyPointerMap(m_spriteSets);
    // The solve state, with its blocks and items, goes after the sets with the members.
    m_startActions.Reset();
}

// --- Vocabularies -----------------------------------------------------------------------------

Screen::Vocabulary& Screen::GetTopLevelVocabulary()
{
    static Vocabulary s_vocabulary;
    return s_vocabulary;
}

Screen::Vocabulary& Screen::GetSolveVocabulary()
{
    static Vocabulary s_vocabulary;
    return s_vocabulary;
}

// The tag start_actions stands in both vocabularies: at the top level it sets the screen's own
// list, inside a solve element it goes to the solve state.
void Screen::RegisterVocabulary()
{
    Vocabulary& top = GetTopLevelVocabulary();
    top.Register("load_actions", &ReadLoadActions);
    top.Register("start_actions", &ReadStartActions);
    top.Register("solve_state", &ReadSolveState);
    top.Register("radio_group", [](Screen& screen, XmlNode const* node, char const*)
                 { RadioGroup::Build(screen, node); });
    // A slider owns itself; one that cannot work is not made.
    top.Register("slider", [](Screen& screen, XmlNode const* node, char const*)
                 { Slider::Make(&screen, node); });
    top.Register("sprite_set", &ReadSpriteSet);
    top.Register("item_list_display", &ReadItemListDisplay);
    // A display owns itself.
    top.Register("inventory_display", [](Screen& screen, XmlNode const* node, char const*)
                 { InventoryDisplay::Create(&screen, node); });
    // A level display owns itself.
    top.Register("level_display", [](Screen& screen, XmlNode const* node, char const*)
                 { new LevelDisplay(&screen, node); });
    top.Register("game_time_display", &ReadGameTimeDisplay);
    Vocabulary& solve = GetSolveVocabulary();
    solve.Register("solve_block", &ReadSolveBlock);
    solve.Register("solve_actions", &ReadSolveActions);
    solve.Register("unsolve_actions", &ReadUnsolveActions);
    solve.Register("start_actions", &ReadBlockStartActions);
    solve.Register("all_found_actions", &ReadAllFoundActions);
}

bool Screen::ProcessNode(XmlNode const* node, char const* folder)
{
    if (!node)
        return false;
    char const* const tag = node->GetName();
    switch (m_loadingState)
    {
    case kReadingLogic:
        return GetTopLevelVocabulary().Handle(*this, tag, node, folder);
    case kInSolveState:
    case kInSolveBlock:
    {
        // Registered tags come first, so a tag with a handler is never tried as a solve item.
        if (GetSolveVocabulary().Handle(*this, tag, node, folder))
            return true;
        // Any other element is a solve item, when its tag makes one.
        SolveItem* const item = SolveItem::CreateSolveItem(node, this);
        if (!item)
            return false;
        m_solveState.AddItem(item);
        return true;
    }
    default:
        return false;
    }
}

// Saves the state so that nesting unwinds by itself: a block in a solve state of the logic file
// takes it from 3 to 4 to 5, then back to 4 and 3. Without the restore, elements after the block
// would still be read as if inside it. After a deletion nothing is written back, as the member is
// gone.
bool Screen::LoadSubNodesInState(XmlNode const* node, char const* folder, int state)
{
    LivePtr<Layer> const self(this);
    int const previous = m_loadingState;
    m_loadingState = state;
    LoadXmlSubNodes(node, folder);
    if (!self)
        return false;
    m_loadingState = previous;
    return true;
}

void Screen::ReadLoadActions(Screen& screen, XmlNode const* node, char const*)
{
    // May delete the screen; nothing touches it afterwards.
    ActionList::Execute(ActionList::Create(node, true), &screen, nullptr);
}

void Screen::ReadStartActions(Screen& screen, XmlNode const* node, char const*)
{
    screen.m_startActions = ActionList::Create(node, true);
}

void Screen::ReadSpriteSet(Screen& screen, XmlNode const* node, char const*)
{
    std::string name;
    node->GetAttribute("name", name);
    SpriteSet* const set = new SpriteSet(&screen, node);
    // operator[] makes a null slot for a new name, and deleting null does nothing, so first and
    // repeated names take the same path. The new set is complete before the old one is deleted.
    SpriteSet*& slot = screen.m_spriteSets[name];
    delete slot;
    slot = set;
}

SpriteSet* Screen::GetSpriteSet(std::string const& name)
{
    auto const it = m_spriteSets.find(name);
    return it == m_spriteSets.end() ? nullptr : it->second;
}

void Screen::ReadGameTimeDisplay(Screen& screen, XmlNode const* node, char const*)
{
    new GameTimeDisplay(&screen, node); // deleted by its screen's destroying-layer event
}

void Screen::ReadSolveState(Screen& screen, XmlNode const* node, char const* folder)
{
    // Every child through the loader, so `if` works inside; a second element adds to the
    // same state.
    screen.LoadSubNodesInState(node, folder, kInSolveState);
}

void Screen::ReadSolveBlock(Screen& screen, XmlNode const* node, char const* folder)
{
    // A block inside a block is no block: it is skipped with its children.
    if (screen.m_loadingState != kInSolveState)
        return;
    screen.m_solveState.StartBlock(node, &screen);
    // When the screen was deleted its solve state went with it, so EndBlock must not be reached.
    if (!screen.LoadSubNodesInState(node, folder, kInSolveBlock))
        return;
    screen.m_solveState.EndBlock();
}

void Screen::ReadSolveActions(Screen& screen, XmlNode const* node, char const*)
{
    screen.m_solveState.AddSolveActions(ActionList::Create(node, true));
}

void Screen::ReadUnsolveActions(Screen& screen, XmlNode const* node, char const*)
{
    // The state's, also when written inside a block.
    screen.m_solveState.SetUnsolveActions(ActionList::Create(node, true));
}

void Screen::ReadBlockStartActions(Screen& screen, XmlNode const* node, char const*)
{
    screen.m_solveState.AddStartActions(ActionList::Create(node, true));
}

void Screen::ReadItemListDisplay(Screen& screen, XmlNode const* node, char const*)
{
    ItemListDisplay::Create(&screen, node);
}

void Screen::ReadAllFoundActions(Screen&, XmlNode const* node, char const*)
{
    // The block being built takes the list (nothing without profiles).
    if (profileSections::ItemList* const section = profileSections::ItemList::GetActive())
        section->SetBlockAllFoundActions(ActionList::Create(node, true));
}

// --- The solve state --------------------------------------------------------------------------

bool Screen::CheckSolveState()
{
    if (!m_solveReady)
        return false;
    if (m_checkingSolve)
        return m_lastSolved;
    LivePtr<Layer> const live(this);
    // Set before Check, since the lists it runs may call back here; the nested call then returns
    // m_lastSolved, which still holds the result of the check before this one.
    m_checkingSolve = true;
    bool const solved = m_solveState.Check(this, m_solveProgress);
    if (!live)
        return false;
    m_checkingSolve = false;
    m_lastSolved = solved;
    // -1 marks the count as not yet taken: a first check that finds 2 solved stores 2, and a later
    // one that finds 5 leaves it at 2.
    if (m_initiallySolved < 0)
        m_initiallySolved = int(m_solveState.GetSolvedCount());
    return solved;
}

unsigned Screen::GetNumSolveItems() const
{
    return m_solveState.GetCounted();
}

unsigned Screen::GetNumSolved() const
{
    return m_solveState.GetSolvedCount();
}

unsigned Screen::GetNumInitiallySolved() const
{
    return unsigned(m_initiallySolved);
}

// Also called when a file cannot be opened, so that checks work on such a screen too. It leaves
// m_initiallySolved and m_lastSolved as they are.
void Screen::ResetSolveProgress()
{
    m_solveProgress = SolveState::SolveData();
    m_solveReady = true;
}

void Screen::RunStartActions()
{
    // Out of the field first: the run may delete this screen, and it runs once.
    SharedPtr<ActionList> const run = std::move(m_startActions);
    // The local pointer holds its own reference, so the list stays alive even when its run deletes
    // the screen.
    ActionList::Execute(run, this, nullptr);
}

// --- Loading ----------------------------------------------------------------------------------

bool Screen::Init()
{
    LivePtr<Layer> const self(this);
    if (!LoadQrl(nullptr))
    {
        ResetSolveProgress(); // the load has ended: an empty screen is checked like any other
        return false;
    }
    if (!self)
        return true;
    // Must be set before LoadXml: in state 0 ProcessNode refuses each element it is given.
    m_loadingState = kReadingLogic;
    std::string const folder = GetName();
    bool const read = LoadXml(folder.c_str(), false, false, false);
    if (!self)
        return true;
    ResetSolveProgress();
    if (!read)
        return true;
    if (m_startActions)
    {
        // Takes in the time spent loading, so the start actions do not begin at a time from before
        // it.
        Quorl::UpdateSystemTime();
        RunStartActions();
    }
    return true;
}

// Each call does one stage, so a screen with both files needs at least five: open the sprite file,
// finish it, open the logic file, finish it, run the start actions. The calls before the last
// answer false, which asks the caller to go on.
bool Screen::ContinueLoading()
{
    LivePtr<Layer> const self(this);
    switch (m_loadingState)
    {
    case kNothingRead:
        if (!StartLoadingQrl(nullptr))
        {
            ResetSolveProgress();
            return true;
        }
        m_loadingState = kReadingSprites;
        return false;
    case kSpritesRead:
    {
        std::string const folder = GetName();
        if (!StartLoadingXml(folder.c_str(), false, false, false))
        {
            ResetSolveProgress();
            return true;
        }
        m_loadingState = kReadingLogic;
        return false;
    }
    case kReadingSprites:
    case kReadingLogic:
    {
        // Noted before the loader runs, because solve elements switch m_loadingState while they
        // are being read.
        bool const sprites = m_loadingState == kReadingSprites;
        bool const finished =
            sprites ? ContinueLoadingQrl(kLoadBudget) : ContinueLoadingXml(kLoadBudget);
        // True ends the caller's stepping, since there is no screen left to step.
        if (!self)
            return true;
        if (finished)
        {
            m_loadingState = sprites ? kSpritesRead : kLogicRead;
            if (!sprites)
                ResetSolveProgress();
        }
        return false;
    }
    case kLogicRead:
        RunStartActions();
        return true;
    default: // inside a solve element: the file is being read by an outer call
        return false;
    }
}

// --- Changing screens -------------------------------------------------------------------------

bool Screen::SetScreen(std::string const& name)
{
    // A copy: the name may belong to a layer that the transition deletes.
    std::string const screenName = name;
    Layer::RemoveAllLayers();
    Screen* const screen = new Screen(screenName);
    Layer::AddLayer(screen);
    LivePtr<Layer> const live(screen);
    if (screen->Init())
        return true;
    // The failed screen is removed only while it is alive and still on top; otherwise
    // RemoveTopLayer would take some other layer off the stack.
    if (live && Layer::GetTopLayer() == screen)
        Layer::RemoveTopLayer(Layer::s_layers);
    return false;
}

bool Screen::AddScreen(std::string const& name)
{
    // Pushed before Init, so the screen is already on the stack when scripts run during the load.
    // Afterwards only Init's answer is used, not the pointer, as the screen may be gone.
    Screen* const screen = new Screen(name);
    Layer::AddLayer(screen);
    return screen->Init();
}

Screen* Screen::StartLoading(std::string const& name)
{
    Screen* const screen = new Screen(name);
    Layer::AddLayer(screen);
    return screen;
}

void Screen::OnStaticEvent(EventSetScreenArgListType const& e)
{
    SetScreen(e.screenName);
}

void Screen::OnStaticEvent(EventSetTopmostScreenArgListType const& e)
{
    // The list name is needed after the load and the emptying of the stack, so the copies do not
    // depend on the event record outlasting either.
    std::string const screenName = e.screenName;
    std::string const listName = e.actionListName;
    // The previous loading screen leaves the slot now and belongs to this call until it is
    // deleted below, after the stack has been emptied.
    Layer* const previous = Layer::s_topmostLayer;
    Screen* const screen = new Screen(screenName);
    // Put in the slot before Init, so s_topmostLayer already names the new screen while it loads;
    // the old stack is emptied only afterwards.
    Layer::s_topmostLayer = screen;
    screen->Init();
    Layer::RemoveAllLayers();
    Layer::DestroyLayer(previous);
    if (listName.empty())
        return;
    // Resolved only after the stack has been emptied, so the removed layers take no part in the
    // search; a name that leads to no list runs nothing.
    TargetActionList const target(listName, false);
    SharedPtr<ActionList> const list = target.GetTarget(nullptr, nullptr, nullptr);
    if (list)
        ActionList::Execute(list, nullptr, nullptr);
}

} // namespace quorl
