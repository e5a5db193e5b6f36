/*
 * Runs the layer stack: ticks and draws its layers, resolves names to layers, sprites and scripts,
 * and works out whether everything on the stack is solved. Tick and DrawAll call the virtual
 * HandleTick and Draw, which hand control on to the sprites. Scripts run along the way can delete
 * or reorder layers, so these walks go by index and hold a LivePtr across the calls. Removal first
 * takes a layer out of its list or slot, then DestroyLayer announces and deletes it. Action
 * lookups fall from the topmost layer to the stack, the resource layers and finally the game data.
 */
#include "scene/Layer.h"

#include "core/Audio.h"
#include "core/Clock.h"
#include "core/PointerContainers.h"
#include "core/Quorl.h"
#include "game/GameData.h"
#include "game/RadioGroup.h"
#include "scene/Character.h"
#include "scene/Gesture.h"
#include "scene/Sprite.h"
#include "scene/sprites/Flipbook.h"
#include "script/ActionList.h"
#include "script/ActionSet.h"

#include <algorithm>

namespace quorl
{

std::vector<Layer*> Layer::s_layers;
Layer* Layer::s_topmostLayer = nullptr;
bool Layer::s_floatingTopLayer = false;
std::vector<Layer*> Layer::s_resourceLayers;
std::map<std::string, Character*> Layer::s_characters;
SharedPtr<ActionList> Layer::s_solveActions;
SharedPtr<ActionList> Layer::s_checkAllSolveStatesHook;
LivePtr<sprites::Flipbook> Layer::s_solveDisplay;
bool Layer::s_mouseDown = false;
Layer* Layer::s_overLayer = nullptr;
LivePtr<Sprite> Layer::s_overSprite;
LivePtr<Sprite> Layer::s_lastActiveSprite;

StaticEventListener<Layer, Event<EventRemoveTopLayerArgListType, SafeDispatcher>>
    Layer::s_removeTopLayerListener;
StaticEventListener<Layer, Event<EventLockTopmostLayerArgListType, SafeDispatcher>>
    Layer::s_lockTopmostLayerListener;
StaticEventListener<Layer, Event<EventRemoveTopmostLayerArgListType, SafeDispatcher>>
    Layer::s_removeTopmostLayerListener;

// Width and height start at 0, so Draw does nothing and the scale factors stay 0 until SetSize is
// called.
Layer::Layer(std::string const& name)
    : m_displaySizeListener(this), m_name(name), m_clock(Clock::Get(""))
{
}

Layer::~Layer()
{
    // Comes before the steps that can run scripts, so a walk holding a LivePtr to this layer finds
    // it gone, even if those scripts are still running.
    m_lifeline.End();
    Audio::Unload(this);
    // A layer deleted while it loads (by a script that one of its elements ran, or between
    // two staged steps) closes its file wherever it stands in the stack of open documents.
    CloseLoadFile();
    if (s_overLayer == this)
    {
        // The false lists still run with this layer and its sprites as their context.
        Gesture::StopAllListeners(this);
        Gesture::s_allowMissedClicks = true;
        s_overSprite.Reset();
        s_lastActiveSprite.Reset();
        s_overLayer = nullptr;
    }
    // No gesture listener, active or queued, keeps this layer as its context past here.
    Gesture::DropLayerListeners(this);
    // Entries are matched by pointer, not by name, because SetName leaves a character registered
    // under its old name. The erase call returns the next iterator, so the loop advances only when
    // nothing was erased.
    for (auto it = s_characters.begin(); it != s_characters.end();)
    {
        if (static_cast<Layer*>(it->second) == this)
            it = s_characters.erase(it);
        else
            ++it;
    }
    EmptyPointerContainer(m_radioGroups);
    EmptyPointerContainer(m_sprites);
}

// --- Virtual operations -------------------------------------------------------------------

SpriteSet* Layer::GetSpriteSet(std::string const&)
{
    return nullptr;
}

// A plain layer counts as solved, so it never holds back the combined result in
// CheckAllSolveStates.
bool Layer::CheckSolveState()
{
    return true;
}

unsigned Layer::GetNumSolveItems() const
{
    return 0;
}

unsigned Layer::GetNumSolved() const
{
    return 0;
}

unsigned Layer::GetNumInitiallySolved() const
{
    // This value keeps the layer out of the summed progress in CheckAllSolveStates and makes the
    // layer's own solve display jump to page 0.
    return 0xFFFFFFFF;
}

unsigned Layer::CalculateMovement(Sprite* mover, Sprite* target, Layer* targetLayer, unsigned ms,
                                  QuorlPoint<float>& delta)
{
    // With a null mover or target, delta keeps whatever the caller put in it. Example on a display
    // 800 wide: the target's centre is x 100 in a layer 400 wide, and this layer is 800 wide. The
    // factor is 2 * 1, so the target lands at x 200, and a mover at x 50 gets a delta of 150.
    if (mover && target)
        delta = TransformPoint(target->GetCenter(), targetLayer, this) - mover->GetCenter();
    return ms;
}

bool Layer::ProcessNode(XmlNode const*, char const*)
{
    return false;
}

void Layer::Draw()
{
    if (!m_visible || m_width == 0 || m_height == 0)
        return;
    Quorl::SetLayerSize(m_width, m_height, false);
    Quorl::SetColorModifier(m_colorModifier);
    // A colour whose top byte is 0, such as the initial value 0, draws no background. For a width
    // of 640 the rectangle runs from -1 to 641.
    if (m_backgroundColor >> 24)
        Quorl::DrawRect(QuorlRect<int>(-1, TruncateToInt(double(m_width) + 1.0), -1,
                                       TruncateToInt(double(m_height) + 1.0)),
                        m_backgroundColor);
    // A sprite's Draw can end this layer, after which no member may be read. The check therefore
    // uses a local pointer and comes before the loop condition reads m_sprites again.
    LivePtr<Layer> const self(this);
    for (std::size_t i = 0; i < m_sprites.size(); ++i)
    {
        m_sprites[i]->Draw();
        // Leaves the loop rather than the method, so the colour modifier below is still reset for
        // whatever draws next. That reset touches no member and works even when the layer is gone.
        if (!self)
            break;
    }
    Quorl::SetColorModifier(0xFFFFFFFF);
}

void Layer::HandleTick()
{
    LivePtr<Layer> const self(this);
    // Walking by index keeps the loop valid when a tick calls AddSprite and the vector
    // reallocates. The new sprite is then ticked in this same pass.
    for (std::size_t i = 0; i < m_sprites.size(); ++i)
    {
        m_sprites[i]->Tick();
        if (!self)
            return;
    }
}

// --- The stack ------------------------------------------------------------------------------

void Layer::AddLayer(Layer* layer)
{
    if (!layer)
        return;
    // With stack A, B and B floating, adding C gives A, C, B.
    if (s_floatingTopLayer && !s_layers.empty())
        s_layers.insert(s_layers.end() - 1, layer);
    else
        s_layers.push_back(layer);
}

void Layer::AddCharacter(Character* character)
{
    if (!character)
        return;
    AddLayer(character);
    // When the name is already taken, the earlier character loses its entry but remains on the
    // stack and is still ticked and drawn.
    s_characters[character->GetName()] = character;
}

void Layer::AddResourceLayer(Layer* layer)
{
    if (layer)
        s_resourceLayers.push_back(layer);
}

// Does not unlink the layer: callers must already have taken it out of its vector or slot, or a
// dangling pointer would remain there. Listeners receive the event while the layer is still whole.
void Layer::DestroyLayer(Layer* layer)
{
    if (!layer)
        return;
    EventDestroyingLayerArgListType e;
    e.layer = layer;
    Event<EventDestroyingLayerArgListType, SafeDispatcher>::Dispatch(e);
    delete layer;
}

void Layer::RemoveTopLayer(std::vector<Layer*>& layers)
{
    if (layers.empty())
        return;
    Layer* const layer = layers.back();
    // Popped before destruction, so scripts that run during it cannot reach the dying layer
    // through the stack or remove it a second time.
    layers.pop_back();
    DestroyLayer(layer);
}

void Layer::RemoveAllLayers(std::vector<Layer*>& layers)
{
    s_floatingTopLayer = false;
    // The vector is tested again after each removal, so a layer pushed while another is being
    // destroyed is removed as well.
    while (!layers.empty())
        RemoveTopLayer(layers);
}

void Layer::RemoveAllLayers()
{
    // Emptied before the teardown, so a solve check made while layers are going finds no actions
    // left over from before.
    s_solveActions.Reset();
    Event<EventLayerTransitionArgListType, SafeDispatcher>::Dispatch(
        EventLayerTransitionArgListType());
    RemoveAllLayers(s_layers);
}

void Layer::LockTopmostLayer()
{
    if (Layer* const old = s_topmostLayer)
    {
        // The slot is cleared first so that lookups made during the destruction do not return the
        // old layer. The stack's top is read only afterwards, because that destruction may have
        // changed it.
        s_topmostLayer = nullptr;
        DestroyLayer(old);
    }
    if (!s_layers.empty())
    {
        s_topmostLayer = s_layers.back();
        s_layers.pop_back();
        // The flag refers to whichever layer is last on the stack. Without this reset, the layer
        // below the one just moved out would become the floating one.
        s_floatingTopLayer = false;
    }
}

void Layer::UnlockTopmostLayer()
{
    if (!s_topmostLayer)
        return;
    // If the floating flag is set at this point, it now applies to the returned layer, and
    // AddLayer will insert below it.
    s_layers.push_back(s_topmostLayer);
    s_topmostLayer = nullptr;
}

void Layer::FloatTopLayer()
{
    s_floatingTopLayer = !s_layers.empty();
}

void Layer::Shutdown()
{
    if (Layer* const old = s_topmostLayer)
    {
        s_topmostLayer = nullptr;
        DestroyLayer(old);
    }
    RemoveAllLayers(s_layers);
    RemoveAllLayers(s_resourceLayers);
}

void Layer::OnStaticEvent(EventRemoveTopLayerArgListType const&)
{
    if (!s_floatingTopLayer)
    {
        RemoveTopLayer(s_layers);
        return;
    }
    if (s_layers.empty())
        return;
    // The floating layer steps aside while the one below it goes.
    Layer* const floating = s_layers.back();
    s_layers.pop_back();
    // With stack A, B, F and F floating, B is destroyed and A, F remain. When F stands alone, the
    // stack is empty here, the call does nothing and F goes back.
    RemoveTopLayer(s_layers);
    s_layers.push_back(floating);
}

void Layer::OnStaticEvent(EventLockTopmostLayerArgListType const&)
{
    LockTopmostLayer();
}

void Layer::OnStaticEvent(EventRemoveTopmostLayerArgListType const&)
{
    if (Layer* const old = s_topmostLayer)
    {
        s_topmostLayer = nullptr;
        DestroyLayer(old);
    }
}

void Layer::RegisterStaticListeners()
{
    s_removeTopLayerListener.Register();
    s_lockTopmostLayerListener.Register();
    s_removeTopmostLayerListener.Register();
}

// --- Lookups --------------------------------------------------------------------------------

Layer* Layer::GetTopLayer()
{
    return s_layers.empty() ? nullptr : s_layers.back();
}

Layer* Layer::GetNextLayer(Layer* layer)
{
    if (!layer)
        return nullptr;
    auto const it = std::find(s_layers.begin(), s_layers.end(), layer);
    // The bottom layer is excluded here because stepping back from the first iterator would be
    // invalid.
    if (it == s_layers.end() || it == s_layers.begin())
        return nullptr;
    return *(it - 1);
}

std::string const& Layer::GetLayerName(unsigned index)
{
    // Static, so the reference returned for an index out of range stays valid after the call.
    static std::string const s_empty;
    return index < s_layers.size() ? s_layers[index]->m_name : s_empty;
}

Layer* Layer::GetLayer(std::string const& name)
{
    if (s_topmostLayer && s_topmostLayer->m_name == name)
        return s_topmostLayer;
    for (Layer* layer : s_resourceLayers)
        if (layer->m_name == name)
            return layer;
    for (Layer* layer : s_layers)
        if (layer->m_name == name)
            return layer;
    return nullptr;
}

Character* Layer::GetCharacter(std::string const& name)
{
    auto const it = s_characters.find(name);
    return it == s_characters.end() ? nullptr : it->second;
}

// The pointer to member selects which map to search, so one body serves both action lists and
// action sets. An entry that holds an empty pointer counts as not found, and the search carries on
// to the next layer.
template <typename T>
SharedPtr<T> Layer::Find(std::map<std::string, SharedPtr<T>> Layer::*entries,
                         std::string const& name, Layer* start, Layer** outLayer)
{
    auto const own = [&](Layer* layer)
    {
        auto const it = (layer->*entries).find(name);
        return it == (layer->*entries).end() ? SharedPtr<T>() : it->second.StrongCopy();
    };
    if (s_topmostLayer && (!start || start == s_topmostLayer))
    {
        SharedPtr<T> found = own(s_topmostLayer);
        if (found)
        {
            if (outLayer)
                *outLayer = s_topmostLayer;
            return found;
        }
    }
    std::size_t begin = s_layers.size(); // one beyond the first layer searched; 0: none
    if (start)
    {
        auto const it = std::find(s_layers.begin(), s_layers.end(), start);
        // With stack A, B, C and start B, the index is 1 and begin is 2, so B and then A are
        // searched. The topmost layer is normally off the stack, so starting from it gives 0 and
        // goes straight to the resource layers.
        begin = it == s_layers.end() ? 0 : std::size_t(it - s_layers.begin()) + 1;
    }
    // The test reads i before decrementing it, so the unsigned index visits element 0 and a begin
    // of 0 runs no iteration.
    for (std::size_t i = begin; i-- > 0;)
    {
        SharedPtr<T> found = own(s_layers[i]);
        if (found)
        {
            if (outLayer)
                *outLayer = s_layers[i];
            return found;
        }
    }
    return FindResource(entries, name, outLayer);
}

template <typename T>
SharedPtr<T> Layer::FindResource(std::map<std::string, SharedPtr<T>> Layer::*entries,
                                 std::string const& name, Layer** outLayer)
{
    for (std::size_t i = s_resourceLayers.size(); i-- > 0;)
    {
        Layer* const layer = s_resourceLayers[i];
        auto const it = (layer->*entries).find(name);
        if (it != (layer->*entries).end() && it->second)
        {
            if (outLayer)
                *outLayer = layer;
            return it->second.StrongCopy();
        }
    }
    // The game data's list or set of that name is the last answer.
    if (outLayer)
        *outLayer = nullptr;
    // Has to be a compile-time choice: the two calls return different pointer types, and only the
    // one matching T may be compiled.
    if constexpr (std::is_same_v<T, ActionList>)
        return GameData::GetInstance()->GetActionList(name);
    else
        return GameData::GetInstance()->GetActionSet(name);
}

SharedPtr<ActionList> Layer::FindActionList(std::string const& name, Layer* start, Layer** outLayer)
{
    return Find(&Layer::m_actionLists, name, start, outLayer);
}

SharedPtr<ActionSet> Layer::FindActionSet(std::string const& name, Layer* start, Layer** outLayer)
{
    return Find(&Layer::m_actionSets, name, start, outLayer);
}

SharedPtr<ActionList> Layer::FindResourceActionList(std::string const& name, Layer** outLayer)
{
    return FindResource(&Layer::m_actionLists, name, outLayer);
}

SharedPtr<ActionSet> Layer::FindResourceActionSet(std::string const& name, Layer** outLayer)
{
    return FindResource(&Layer::m_actionSets, name, outLayer);
}

// --- Per layer ------------------------------------------------------------------------------

Sprite* Layer::GetSprite(std::string const& name) const
{
    auto const it = m_spriteNames.find(name);
    // The result is null only when the name is unknown and no default sprite has been set.
    return it == m_spriteNames.end() ? m_defaultSprite : it->second;
}

void Layer::AddSprite(Sprite* sprite)
{
    if (!sprite)
        return;
    // Unnamed sprites are drawn, ticked and owned like the others but cannot be found by name. A
    // sprite whose name is taken over by a later one also stays in m_sprites.
    if (!sprite->GetName().empty())
        m_spriteNames[sprite->GetName()] = sprite;
    m_sprites.push_back(sprite);
}

void Layer::RenameSprite(Sprite* sprite, std::string const& name)
{
    if (!sprite)
        return;
    // Has to happen before SetName below, because the entry is found through the sprite's old
    // name.
    auto const it = m_spriteNames.find(sprite->GetName());
    if (it != m_spriteNames.end() && it->second == sprite)
        m_spriteNames.erase(it);
    // Only a sprite this layer owns enters its name map: an attached copy or a sprite of
    // another layer can die without the layer knowing, and would leave the entry dangling.
    if (std::find(m_sprites.begin(), m_sprites.end(), sprite) != m_sprites.end())
        m_spriteNames[name] = sprite;
    sprite->SetName(name);
}

SharedPtr<ActionList> Layer::GetActionList(std::string const& name) const
{
    auto const it = m_actionLists.find(name);
    // The caller gets its own strong pointer, so the list survives a script that replaces the
    // entry or deletes the layer while it runs.
    return it == m_actionLists.end() ? SharedPtr<ActionList>() : it->second.StrongCopy();
}

SharedPtr<ActionSet> Layer::GetActionSet(std::string const& name) const
{
    auto const it = m_actionSets.find(name);
    return it == m_actionSets.end() ? SharedPtr<ActionSet>() : it->second.StrongCopy();
}

void Layer::SetActionList(std::string const& name, SharedPtr<ActionList> const& list)
{
    m_actionLists[name] = list.StrongCopy();
}

void Layer::SetActionSet(std::string const& name, SharedPtr<ActionSet> const& set)
{
    m_actionSets[name] = set.StrongCopy();
}

void Layer::SetSolveCheckList(SharedPtr<ActionList> const& list)
{
    m_solveCheckList = list.StrongCopy();
}

void Layer::SetSolveDisplay(sprites::Flipbook* flipbook)
{
    m_solveDisplay = LivePtr<sprites::Flipbook>(flipbook);
}

void Layer::SetVisible(bool visible)
{
    // Stored before the dispatch, so listeners that ask IsVisible see the new value.
    m_visible = visible;
    Event<EventUpdateItemListArgListType, SafeDispatcher>::Dispatch(
        EventUpdateItemListArgListType());
}

void Layer::SetSize(unsigned width, unsigned height)
{
    m_width = width;
    m_height = height;
    UpdateScale();
}

// Both directions are kept so that the transforms only need to multiply. A layer 1600 wide on a
// display 800 wide gets 2 layer units per display unit and 0.5 display units per layer unit. Runs
// again whenever the layer size or the display size changes.
void Layer::UpdateScale()
{
    unsigned dw = 0;
    unsigned dh = 0;
    Quorl::GetDisplaySize(dw, dh);
    float const w = float(m_width);
    float const h = float(m_height);
    m_layerPerDisplayX = dw ? w / float(dw) : 0.0f;
    m_layerPerDisplayY = dh ? h / float(dh) : 0.0f;
    m_displayPerLayerX = m_width ? float(dw) / w : 0.0f;
    m_displayPerLayerY = m_height ? float(dh) / h : 0.0f;
}

void Layer::OnEvent(EventUpdateDisplaySizeArgListType const&)
{
    UpdateScale();
}

// --- Frame entry points ---------------------------------------------------------------------

void Layer::Tick()
{
    // The slot is not read again in this pass, so the topmost layer may unlock or delete itself
    // during its tick.
    if (s_topmostLayer)
        s_topmostLayer->HandleTick();
    // By position, re-reading the size: a layer pushed meanwhile is ticked in this pass. When
    // the layer just ticked died or moved, the stack was changed under the walk: stop.
    for (std::size_t i = 0; i < s_layers.size(); ++i)
    {
        Layer* const layer = s_layers[i];
        LivePtr<Layer> const live(layer);
        layer->HandleTick();
        // Liveness is tested first, then the position. A layer can survive its tick and still have
        // moved, for example when one below it was removed.
        if (!live || i >= s_layers.size() || s_layers[i] != layer)
            break;
    }
}

void Layer::DrawAll()
{
    for (std::size_t i = 0; i < s_layers.size(); ++i)
    {
        Layer* const layer = s_layers[i];
        LivePtr<Layer> const live(layer);
        layer->Draw();
        if (!live || i >= s_layers.size() || s_layers[i] != layer)
            break;
    }
    // Read after the walk rather than before it, so a change made to the slot while the stack was
    // drawing is respected.
    if (s_topmostLayer)
        s_topmostLayer->Draw();
}

// --- Solve state ----------------------------------------------------------------------------

bool Layer::CheckAllSolveStates()
{
    static bool s_checking = false;
    // The hook, the check lists and the solve actions are scripts that may ask for another check.
    // This flag turns such a nested call away instead of letting it recurse.
    if (s_checking)
        return false;
    s_checking = true;

    // The copy keeps the list alive while it runs, even if the script replaces the hook.
    if (s_checkAllSolveStatesHook)
        ActionList::Execute(s_checkAllSolveStatesHook.StrongCopy(), nullptr, nullptr);
    bool result = true;
    unsigned total = 0;
    unsigned solved = 0;
    unsigned initially = 0;
    for (std::size_t i = 0; i < s_layers.size(); ++i)
    {
        Layer* const layer = s_layers[i];
        LivePtr<Layer> const live(layer);
        if (layer->m_solveCheckList)
        {
            ActionList::Execute(layer->m_solveCheckList.StrongCopy(), layer, nullptr);
            if (!live)
                break;
        }
        bool const layerSolved = layer->CheckSolveState();
        // The check is called on its own line above, so it runs for this layer even when an
        // earlier one was unsolved and the && would have skipped it.
        result = result && layerSolved;
        if (!live)
            break;
        unsigned const t = layer->GetNumSolveItems();
        unsigned const s = layer->GetNumSolved();
        unsigned const n = layer->GetNumInitiallySolved();
        if (sprites::Flipbook* const display = layer->m_solveDisplay.Get())
            UpdateSolveDisplay(display, t, s, n);
        // Layers without an initial count are left out of the sums, since adding 0xFFFFFFFF would
        // make the total meaningless.
        if (s_solveDisplay && n != 0xFFFFFFFF)
        {
            total += t;
            solved += s;
            initially += n;
        }
        if (i >= s_layers.size() || s_layers[i] != layer)
            break;
    }
    // When no layer contributed, all three sums are 0; the initial count then equals the total and
    // the display jumps to its last page.
    if (sprites::Flipbook* const display = s_solveDisplay.Get())
        UpdateSolveDisplay(display, total, solved, initially);
    // An empty stack leaves the result true, so the solve actions run in that case too.
    if (result && s_solveActions)
    {
        // Taken out of its field before it runs, so that it runs once.
        SharedPtr<ActionList> const run = s_solveActions.StrongCopy();
        s_solveActions.Reset();
        ActionList::Execute(run, nullptr, nullptr);
    }
    // Cleared only after the solve actions have run, so a check requested by one of them still
    // returns false.
    s_checking = false;
    return result;
}

void Layer::UpdateSolveDisplay(sprites::Flipbook* flipbook, unsigned total, unsigned solved,
                               unsigned initiallySolved)
{
    if (!flipbook)
        return;
    // The decision is kept apart from its effect: the chosen move depends only on the four
    // numbers, and the flipbook is touched only below.
    SolveDisplayMove const move =
        ChooseSolveDisplayMove(flipbook->GetNumPages(), total, solved, initiallySolved);
    if (move.kind == SolveDisplayMove::kGotoPage)
        flipbook->GotoPage(move.page);
    else if (move.kind == SolveDisplayMove::kPlayToPage)
        flipbook->PlayToPage(move.page, sprites::Flipbook::kPingPong);
}

Layer::SolveDisplayMove Layer::ChooseSolveDisplayMove(unsigned pages, unsigned total,
                                                      unsigned solved, unsigned initially)
{
    SolveDisplayMove move;
    if (pages == 0)
        return move;
    unsigned const last = pages - 1;
    move.kind = SolveDisplayMove::kGotoPage;
    // Tested before the comparison with the total: as an unsigned number 0xFFFFFFFF is at least as
    // large as any total, and the last page would be chosen instead of the first.
    if (initially == 0xFFFFFFFF)
        return move;
    // Also guarantees that total - initially is at least 1 in the division further down.
    if (initially >= total)
    {
        move.page = last;
        return move;
    }
    move.kind = SolveDisplayMove::kPlayToPage;
    if (solved == total)
        move.page = last;
    else if (solved <= initially)
        move.page = 0; // also below the initial count: items can become unsolved again
    else
    {
        // With 11 pages, a total of 10, 2 initially solved and 7 solved now, the share is 5 / 8 *
        // 10 = 6.25, which gives page 6. A solved count above the total, such as 12, would give
        // 12.5 and is held to the last page, 10.
        float const share = float(solved - initially) / float(total - initially) * float(last);
        move.page = share >= float(last) ? last : unsigned(share);
    }
    return move;
}

} // namespace quorl
