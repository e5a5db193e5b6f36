/*
 * Turns script nodes into calls on sprites and on the static state of Gesture. The constructors
 * read the attributes once, while Execute resolves sprite, list and name texts again at each
 * visit. The two sprite actions stop when GetTarget gives no sprite, and otherwise hand on the
 * layer it reports; the two missed-click actions write static Gesture state that outlives the
 * visit. No Execute here touches its data argument, so the Terminate bodies have nothing to give
 * back.
 */
#include "script/actions/GestureActions.h"

#include "core/XmlNode.h"
#include "scene/Cursor.h"
#include "scene/Gesture.h"
#include "scene/Sprite.h"
#include "script/ActionList.h"
#include "script/actions/ActionText.h"

#include <string>

namespace quorl::actions
{

// --- activate_listener --------------------------------------------------------------------

QUORL_ACTION_DEFINITION(ActivateGestureListener, "activate_listener")

ActivateGestureListener::ActivateGestureListener(XmlNode const* node)
    : m_sprite(AttributeText(node, "sprite")), m_name(AttributeText(node, "name"))
{
}

int ActivateGestureListener::Execute(Layer* layer, Sprite* sprite, void**)
{
    Layer* found = nullptr;
    // The layer reported in found goes with the target and may not be the visit's own; the entry
    // name below is still resolved against the visit's layer and sprite.
    Sprite* const target = m_sprite.GetTarget(layer, sprite, &found);
    if (!target)
        return kNext;
    target->ActivateGestureListener(ResolvedName(m_name, layer, sprite), found);
    return kNext;
}

void ActivateGestureListener::Terminate(Layer*, Sprite*, void**) {}

// --- apply_gesture ------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(ApplyGesture, "apply_gesture")

ApplyGesture::ApplyGesture(XmlNode const* node)
    : m_sprite(AttributeText(node, "sprite")),
      m_gesture(Gesture::GetGestureCode(AttributeText(node, "gesture"))),
      m_cursorMode(AttributeText(node, "cursor_mode"))
{
    node->GetAttribute("count", m_count, 1u);
    // Given in seconds and held in milliseconds: 0.5 is stored as 500.
    node->GetTimeAttribute("duration", m_duration, 0);
}

int ApplyGesture::Execute(Layer* layer, Sprite* sprite, void**)
{
    Layer* found = nullptr;
    Sprite* const target = m_sprite.GetTarget(layer, sprite, &found);
    if (!target)
        return kNext;
    // A mode written, even one that resolves to nothing, stands in for the cursor's.
    std::string const mode = m_cursorMode.IsEmpty() ? Cursor::GetInstance()->GetPermanentModeName()
                                                    : ResolvedName(m_cursorMode, layer, sprite);
    target->HandleGesture(mode, m_gesture, found, m_duration, m_count);
    return kNext;
}

void ApplyGesture::Terminate(Layer*, Sprite*, void**) {}

// --- set_missed_click_actions, set_missed_click_count -------------------------------------

QUORL_ACTION_DEFINITION(SetMissedClickActions, "set_missed_click_actions")

SetMissedClickActions::SetMissedClickActions(XmlNode const* node)
    : m_list(AttributeText(node, "action_list"), false)
{
    node->GetAttribute("count", m_count, 0u);
}

int SetMissedClickActions::Execute(Layer* layer, Sprite* sprite, void**)
{
    SharedPtr<ActionList> list;
    if (!m_list.IsEmpty())
        list = m_list.GetTarget(layer, sprite, nullptr);
    // Reached with a null list too, since storing it is what replaces a list set earlier for the
    // same count.
    Gesture::SetMissedClickActions(m_count, list);
    return kNext;
}

void SetMissedClickActions::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(SetMissedClickCount, "set_missed_click_count")

SetMissedClickCount::SetMissedClickCount(XmlNode const* node)
{
    node->GetAttribute("count", m_count, 0u);
}

int SetMissedClickCount::Execute(Layer*, Sprite*, void**)
{
    // Holds the misses already made: with 2 here the next missed click is the third, running the
    // lists under 0 and 3.
    Gesture::s_missedClickCount = m_count;
    return kNext;
}

void SetMissedClickCount::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
