/*
 * Turns script nodes into changes on layers and on the layer stack. Actions on one layer resolve
 * it and change it on the spot, and floating or unlocking calls the stack directly. Removals and
 * the lock go through the SafeDispatcher queue instead, so they take effect later and in the order
 * they were queued. The two conditionals read the data slot first: an empty slot means the
 * condition is still to be tested, a filled one that a branch is under way.
 */
#include "script/actions/LayerActions.h"

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "script/ActionList.h"
#include "script/actions/ActionText.h"

#include <algorithm>
#include <string>

namespace quorl::actions
{

namespace
{

bool IsOnStack(Layer const* layer)
{
    // Compares addresses only and reads nothing from the layer. The locked topmost layer is held
    // apart from s_layers, so it does not count as on the stack.
    return std::find(Layer::s_layers.begin(), Layer::s_layers.end(), layer) !=
           Layer::s_layers.end();
}

void QueueRemoveTopLayer()
{
    // The event names no layer, so each one takes whatever is on top when it is handled. Two
    // queued events therefore remove two successive layers, not the same one twice.
    Event<EventRemoveTopLayerArgListType, SafeDispatcher>::Queue(EventRemoveTopLayerArgListType());
}

} // namespace

// --- show_layer, hide_layer ---------------------------------------------------------------

QUORL_ACTION_DEFINITION(ShowLayer, "show_layer")

ShowLayer::ShowLayer(XmlNode const* node) : m_layer(AttributeText(node, "layer")) {}

int ShowLayer::Execute(Layer* layer, Sprite* sprite, void**)
{
    if (Layer* const target = m_layer.GetTarget(layer, sprite))
        target->SetVisible(true);
    return kNext;
}

void ShowLayer::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(HideLayer, "hide_layer")

HideLayer::HideLayer(XmlNode const* node) : m_layer(AttributeText(node, "layer")) {}

int HideLayer::Execute(Layer* layer, Sprite* sprite, void**)
{
    if (Layer* const target = m_layer.GetTarget(layer, sprite))
        target->SetVisible(false);
    return kNext;
}

void HideLayer::Terminate(Layer*, Sprite*, void**) {}

// --- set_layer_name -----------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetLayerName, "set_layer_name")

SetLayerName::SetLayerName(XmlNode const* node)
    : m_layer(AttributeText(node, "current")), m_name(AttributeText(node, "new"))
{
}

int SetLayerName::Execute(Layer* layer, Sprite* sprite, void**)
{
    Layer* const target = m_layer.GetTarget(layer, sprite);
    if (!target)
        return kNext;
    // The new name is worked out only once there is a layer to rename, with the visit's own layer
    // and sprite as context and not the renamed layer.
    std::string name;
    m_name.GetVarName(layer, sprite, name);
    target->SetName(name);
    return kNext;
}

void SetLayerName::Terminate(Layer*, Sprite*, void**) {}

// --- set_layer_background, set_layer_color ------------------------------------------------

QUORL_ACTION_DEFINITION(SetLayerBackground, "set_layer_background")

SetLayerBackground::SetLayerBackground(XmlNode const* node)
    : m_layer(AttributeText(node, "layer")),
      m_color(Utilities::ParseColor(node, nullptr, nullptr, 0x00FFFFFF))
{
}

int SetLayerBackground::Execute(Layer* layer, Sprite* sprite, void**)
{
    if (Layer* const target = m_layer.GetTarget(layer, sprite))
        target->SetBackgroundColor(m_color);
    return kNext;
}

void SetLayerBackground::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(SetLayerColor, "set_layer_color")

SetLayerColor::SetLayerColor(XmlNode const* node)
    : m_layer(AttributeText(node, "layer")),
      m_color(Utilities::ParseColor(node, nullptr, nullptr, 0xFFFFFFFF))
{
}

int SetLayerColor::Execute(Layer* layer, Sprite* sprite, void**)
{
    if (Layer* const target = m_layer.GetTarget(layer, sprite))
        target->SetColor(m_color);
    return kNext;
}

void SetLayerColor::Terminate(Layer*, Sprite*, void**) {}

// --- if_layer_exists, if_has_locked_layer -------------------------------------------------

QUORL_ACTION_DEFINITION(IfLayerExists, "if_layer_exists")

IfLayerExists::IfLayerExists(XmlNode const* node)
    : Conditional(node), m_layer(AttributeText(node, "layer"))
{
}

int IfLayerExists::Execute(Layer* layer, Sprite* sprite, void** data)
{
    // A filled slot means a branch chosen earlier is still running. It is continued without
    // testing the condition again, so a layer that appears or vanishes meanwhile cannot switch
    // branches halfway.
    if (*data)
        return ActionList::ContinueRecursion(data);
    return RecurseCondition(m_layer.GetTarget(layer, sprite) != nullptr, layer, sprite, data);
}

void IfLayerExists::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(IfHasLockedLayer, "if_has_locked_layer")

IfHasLockedLayer::IfHasLockedLayer(XmlNode const* node) : Conditional(node) {}

int IfHasLockedLayer::Execute(Layer* layer, Sprite* sprite, void** data)
{
    // As above, the lock is tested only when the run begins. A branch that unlocks the topmost
    // layer itself still carries on to its end.
    if (*data)
        return ActionList::ContinueRecursion(data);
    return RecurseCondition(Layer::s_topmostLayer != nullptr, layer, sprite, data);
}

void IfHasLockedLayer::Terminate(Layer*, Sprite*, void**) {}

// --- The stack ----------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(FloatTopLayer, "float_top_layer")

FloatTopLayer::FloatTopLayer(XmlNode const*) {}

int FloatTopLayer::Execute(Layer*, Sprite*, void**)
{
    Layer::FloatTopLayer();
    return kNext;
}

void FloatTopLayer::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(LockTopLayer, "lock_top_layer")

LockTopLayer::LockTopLayer(XmlNode const* node) : m_layer(AttributeText(node, "layer")) {}

int LockTopLayer::Execute(Layer* layer, Sprite* sprite, void**)
{
    // An empty name must skip this block, because GetTarget would resolve it to the current layer
    // and the layers above that one would be removed. Empty means here that the top layer is
    // locked as it is.
    if (!m_layer.IsEmpty())
    {
        // A layer outside the stack (the locked one, a resource layer) would have the walk
        // pass every stack layer and tear them all down without a layer transition.
        Layer* const target = m_layer.GetTarget(layer, sprite);
        // Counts the layers above the target and queues one removal for each. With A, B, C, D from
        // bottom to top and B named, the walk passes D and C, queues two removals and stops at B.
        // Nothing leaves the stack during the walk, so stepping on from each layer stays valid.
        if (target && IsOnStack(target))
            for (Layer* above = Layer::GetTopLayer(); above && above != target;
                 above = Layer::GetNextLayer(above))
                QueueRemoveTopLayer();
    }
    // Queued behind the removals so that the named layer has reached the top when the lock is
    // handled; a direct call would lock the layer that is on top now. It is queued also when no
    // removal was.
    Event<EventLockTopmostLayerArgListType, SafeDispatcher>::Queue(
        EventLockTopmostLayerArgListType());
    return kNext;
}

void LockTopLayer::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(UnlockTopLayer, "unlock_top_layer")

UnlockTopLayer::UnlockTopLayer(XmlNode const*) {}

int UnlockTopLayer::Execute(Layer*, Sprite*, void**)
{
    // Runs at once, ahead of any removal or lock still waiting in the queue. An unlock that
    // follows lock_top_layer in the same tick therefore takes effect before that lock.
    Layer::UnlockTopmostLayer();
    return kNext;
}

void UnlockTopLayer::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(RemoveTopLayer, "remove_top_layer")

RemoveTopLayer::RemoveTopLayer(XmlNode const*) {}

int RemoveTopLayer::Execute(Layer*, Sprite*, void**)
{
    QueueRemoveTopLayer();
    return kNext;
}

void RemoveTopLayer::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
