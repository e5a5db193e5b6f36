/*
 * Carries the script's hint actions to the active Hints section, which is looked up at each visit
 * and may be absent. Calls that change the hint count can run display lists at once, and those can
 * destroy layers and sprites, so AddHint and HintItem hold LivePtr guards across such calls and
 * read the pointers back afterwards. AddHint is the one action here that uses its data slot, to
 * continue a branch begun earlier. HintItem makes its refusals before it spends anything, so a
 * visit with nothing clickable costs no hint.
 */
#include "script/actions/HintActions.h"

#include "core/Lifeline.h"
#include "core/RandNum.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "game/profileSections/Hints.h"
#include "game/profileSections/ItemList.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "script/ActionList.h"

namespace quorl::actions
{

using profileSections::Hints;
using profileSections::ItemList;

namespace
{
bool ReadUpdateDisplay(XmlNode const* node)
{
    // Stays true without a node as well as without the attribute, so both cases refresh the
    // display.
    bool update = true;
    if (node)
        node->GetBoolAttribute("update_display", update, true);
    return update;
}

unsigned ReadUnsigned(XmlNode const* node, char const* name)
{
    unsigned value = 0;
    if (node)
        node->GetAttribute(name, value, 0u);
    return value;
}
} // namespace

// --- add_hint -----------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(AddHint, "add_hint")

AddHint::AddHint(XmlNode const* node) : Conditional(node), m_updateDisplay(ReadUpdateDisplay(node))
{
}

int AddHint::Execute(Layer* layer, Sprite* sprite, void** data)
{
    // A filled slot means the condition was already decided and its branch is still running.
    // Without this return, a branch that waits would add another hint at each resume.
    if (*data)
        return ActionList::ContinueRecursion(data);
    LivePtr<Layer> const liveLayer(layer);
    LivePtr<Sprite> const liveSprite(sprite);
    Hints* const hints = Hints::GetActive();
    // Without an active section this is false, so the visit takes the false branch instead of
    // doing nothing.
    bool const added = hints && hints->AddHint(m_updateDisplay);
    return RecurseCondition(added, liveLayer.Get(), liveSprite.Get(), data);
}

void AddHint::Terminate(Layer*, Sprite*, void**) {}

// --- set_hints ----------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetHints, "set_hints")

SetHints::SetHints(XmlNode const* node)
    : m_number(ReadUnsigned(node, "number")), m_max(ReadUnsigned(node, "max")),
      m_updateDisplay(ReadUpdateDisplay(node))
{
}

int SetHints::Execute(Layer*, Sprite*, void**)
{
    if (Hints* const hints = Hints::GetActive())
        hints->SetHints(m_number, m_max, m_updateDisplay);
    return kNext;
}

void SetHints::Terminate(Layer*, Sprite*, void**) {}

// --- set_update_hint_actions --------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetUpdateHintActions, "set_update_hint_actions")

SetUpdateHintActions::SetUpdateHintActions(XmlNode const* node)
    : m_list(XmlNode::GetText(node, "action_list"), false), m_number(ReadUnsigned(node, "number"))
{
}

int SetUpdateHintActions::Execute(Layer* layer, Sprite* sprite, void**)
{
    Hints* const hints = Hints::GetActive();
    if (!hints)
        return kNext;
    SharedPtr<ActionList> list;
    if (!m_list.IsEmpty())
        list = m_list.GetTarget(layer, sprite, nullptr);
    hints->SetUpdateActions(m_number, list);
    return kNext;
}

void SetUpdateHintActions::Terminate(Layer*, Sprite*, void**) {}

// --- hint_item ----------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(HintItem, "hint_item")

HintItem::HintItem(XmlNode const* node)
    : m_hintList(XmlNode::GetText(node, "hint_action_list"), false),
      m_noHintList(XmlNode::GetText(node, "no_hint_action_list"), false),
      m_noItemList(XmlNode::GetText(node, "no_item_action_list"), false),
      m_allFoundList(XmlNode::GetText(node, "all_found_action_list"), false),
      m_updateDisplay(ReadUpdateDisplay(node))
{
}

int HintItem::Execute(Layer* layer, Sprite* sprite, void**)
{
    Hints* const hints = Hints::GetActive();
    // Tested before the items, so with no hints left and all items found it is the no-hint list
    // that runs.
    if (!hints || hints->GetNumber() == 0)
    {
        // The first layer and sprite resolve the list name; the second pair is what the list runs
        // on. Only the final hint list gets a different second pair.
        Utilities::RunActionList(m_noHintList, layer, sprite, layer, sprite);
        return kNext;
    }
    ItemList* const items = ItemList::GetActive();
    if (!items || items->AllFound(false))
    {
        Utilities::RunActionList(m_allFoundList, layer, sprite, layer, sprite);
        return kNext;
    }
    Layer* chosen = nullptr;
    // Stops at the first visible layer from the top that holds list items, clickable or not. If
    // that layer has three items but none clickable, the no-item list runs even when a lower layer
    // has a clickable one.
    for (Layer* candidate = Layer::GetTopLayer(); candidate;
         candidate = Layer::GetNextLayer(candidate))
    {
        if (candidate->IsVisible() && items->CountItemsInLayer(candidate, nullptr) > 0)
        {
            chosen = candidate;
            break;
        }
    }
    // A missing layer counts as 0, so one test covers both refusals and also keeps the divisor of
    // the modulo below from being 0.
    unsigned const clickable = chosen ? items->CountVisibleActiveItemsInLayer(chosen) : 0u;
    if (clickable == 0)
    {
        Utilities::RunActionList(m_noItemList, layer, sprite, layer, sprite);
        return kNext;
    }
    // The hint count's display list runs inside UseHint and may change screens.
    LivePtr<Layer> const liveLayer(layer);
    LivePtr<Sprite> const liveSprite(sprite);
    LivePtr<Layer> const liveChosen(chosen);
    hints->UseHint(m_updateDisplay);
    // Drawn before the checks below, so a used hint takes one number from the default generator
    // whether or not an item is shown.
    unsigned const value = RandNum::GetDefault()->Next();
    if (!liveChosen)
        return kNext;
    // Fetched again because the display list may have changed the active item list.
    ItemList* const after = ItemList::GetActive();
    // The divisor is the count from before UseHint: a value of 17 with 5 clickable items asks for
    // index 2. Fewer may be clickable by now, so the result is tested for null.
    Sprite* const item = after ? after->GetVisibleActiveItemInLayer(chosen, value % clickable)
                               : nullptr;
    if (item)
        Utilities::RunActionList(m_hintList, liveLayer.Get(), liveSprite.Get(), chosen, item);
    return kNext;
}

void HintItem::Terminate(Layer*, Sprite*, void**) {}

// --- update_hint_display ------------------------------------------------------------------

QUORL_ACTION_DEFINITION(UpdateHintDisplay, "update_hint_display")

UpdateHintDisplay::UpdateHintDisplay(XmlNode const*) {}

int UpdateHintDisplay::Execute(Layer*, Sprite*, void**)
{
    if (Hints* const hints = Hints::GetActive())
        hints->UpdateDisplay();
    return kNext;
}

void UpdateHintDisplay::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
