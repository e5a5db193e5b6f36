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
    return std::find(Layer::s_layers.begin(), Layer::s_layers.end(), layer) !=
           Layer::s_layers.end();
}

void QueueRemoveTopLayer()
{
    Event<EventRemoveTopLayerArgListType, SafeDispatcher>::Queue(EventRemoveTopLayerArgListType());
}

} // namespace

// --- show_layer, hide_layer ---------------------------------------------------------------

char const* const ShowLayer::s_qrlToken = "show_layer";
unsigned ShowLayer::s_classID = 0;

Action* ShowLayer::MakeShowLayer(XmlNode const* node)
{
    return new ShowLayer(node);
}

ShowLayer::ShowLayer(XmlNode const* node) : m_layer(AttributeText(node, "layer")) {}

int ShowLayer::Execute(Layer* layer, Sprite* sprite, void**)
{
    if (Layer* const target = m_layer.GetTarget(layer, sprite))
        target->SetVisible(true);
    return kNext;
}

void ShowLayer::Terminate(Layer*, Sprite*, void**) {}

char const* const HideLayer::s_qrlToken = "hide_layer";
unsigned HideLayer::s_classID = 0;

Action* HideLayer::MakeHideLayer(XmlNode const* node)
{
    return new HideLayer(node);
}

HideLayer::HideLayer(XmlNode const* node) : m_layer(AttributeText(node, "layer")) {}

int HideLayer::Execute(Layer* layer, Sprite* sprite, void**)
{
    if (Layer* const target = m_layer.GetTarget(layer, sprite))
        target->SetVisible(false);
    return kNext;
}

void HideLayer::Terminate(Layer*, Sprite*, void**) {}

// --- set_layer_name -----------------------------------------------------------------------

char const* const SetLayerName::s_qrlToken = "set_layer_name";
unsigned SetLayerName::s_classID = 0;

Action* SetLayerName::MakeSetLayerName(XmlNode const* node)
{
    return new SetLayerName(node);
}

SetLayerName::SetLayerName(XmlNode const* node)
    : m_layer(AttributeText(node, "current")), m_name(AttributeText(node, "new"))
{
}

int SetLayerName::Execute(Layer* layer, Sprite* sprite, void**)
{
    Layer* const target = m_layer.GetTarget(layer, sprite);
    if (!target)
        return kNext;
    std::string name;
    m_name.GetVarName(layer, sprite, name);
    target->SetName(name);
    return kNext;
}

void SetLayerName::Terminate(Layer*, Sprite*, void**) {}

// --- set_layer_background, set_layer_color ------------------------------------------------

char const* const SetLayerBackground::s_qrlToken = "set_layer_background";
unsigned SetLayerBackground::s_classID = 0;

Action* SetLayerBackground::MakeSetLayerBackground(XmlNode const* node)
{
    return new SetLayerBackground(node);
}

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

char const* const SetLayerColor::s_qrlToken = "set_layer_color";
unsigned SetLayerColor::s_classID = 0;

Action* SetLayerColor::MakeSetLayerColor(XmlNode const* node)
{
    return new SetLayerColor(node);
}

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

char const* const IfLayerExists::s_qrlToken = "if_layer_exists";
unsigned IfLayerExists::s_classID = 0;

Action* IfLayerExists::MakeIfLayerExists(XmlNode const* node)
{
    return new IfLayerExists(node);
}

IfLayerExists::IfLayerExists(XmlNode const* node)
    : Conditional(node), m_layer(AttributeText(node, "layer"))
{
}

int IfLayerExists::Execute(Layer* layer, Sprite* sprite, void** data)
{
    if (*data)
        return ActionList::ContinueRecursion(data);
    return RecurseCondition(m_layer.GetTarget(layer, sprite) != nullptr, layer, sprite, data);
}

void IfLayerExists::Terminate(Layer*, Sprite*, void**) {}

char const* const IfHasLockedLayer::s_qrlToken = "if_has_locked_layer";
unsigned IfHasLockedLayer::s_classID = 0;

Action* IfHasLockedLayer::MakeIfHasLockedLayer(XmlNode const* node)
{
    return new IfHasLockedLayer(node);
}

IfHasLockedLayer::IfHasLockedLayer(XmlNode const* node) : Conditional(node) {}

int IfHasLockedLayer::Execute(Layer* layer, Sprite* sprite, void** data)
{
    if (*data)
        return ActionList::ContinueRecursion(data);
    return RecurseCondition(Layer::s_topmostLayer != nullptr, layer, sprite, data);
}

void IfHasLockedLayer::Terminate(Layer*, Sprite*, void**) {}

// --- The stack ----------------------------------------------------------------------------

char const* const FloatTopLayer::s_qrlToken = "float_top_layer";
unsigned FloatTopLayer::s_classID = 0;

Action* FloatTopLayer::MakeFloatTopLayer(XmlNode const* node)
{
    return new FloatTopLayer(node);
}

FloatTopLayer::FloatTopLayer(XmlNode const*) {}

int FloatTopLayer::Execute(Layer*, Sprite*, void**)
{
    Layer::FloatTopLayer();
    return kNext;
}

void FloatTopLayer::Terminate(Layer*, Sprite*, void**) {}

char const* const LockTopLayer::s_qrlToken = "lock_top_layer";
unsigned LockTopLayer::s_classID = 0;

Action* LockTopLayer::MakeLockTopLayer(XmlNode const* node)
{
    return new LockTopLayer(node);
}

LockTopLayer::LockTopLayer(XmlNode const* node) : m_layer(AttributeText(node, "layer")) {}

int LockTopLayer::Execute(Layer* layer, Sprite* sprite, void**)
{
    if (!m_layer.IsEmpty())
    {
        // A layer outside the stack (the locked one, a resource layer) would have the walk
        // pass every stack layer and tear them all down without a layer transition.
        Layer* const target = m_layer.GetTarget(layer, sprite);
        if (target && IsOnStack(target))
            for (Layer* above = Layer::GetTopLayer(); above && above != target;
                 above = Layer::GetNextLayer(above))
                QueueRemoveTopLayer();
    }
    Event<EventLockTopmostLayerArgListType, SafeDispatcher>::Queue(
        EventLockTopmostLayerArgListType());
    return kNext;
}

void LockTopLayer::Terminate(Layer*, Sprite*, void**) {}

char const* const UnlockTopLayer::s_qrlToken = "unlock_top_layer";
unsigned UnlockTopLayer::s_classID = 0;

Action* UnlockTopLayer::MakeUnlockTopLayer(XmlNode const* node)
{
    return new UnlockTopLayer(node);
}

UnlockTopLayer::UnlockTopLayer(XmlNode const*) {}

int UnlockTopLayer::Execute(Layer*, Sprite*, void**)
{
    Layer::UnlockTopmostLayer();
    return kNext;
}

void UnlockTopLayer::Terminate(Layer*, Sprite*, void**) {}

char const* const RemoveTopLayer::s_qrlToken = "remove_top_layer";
unsigned RemoveTopLayer::s_classID = 0;

Action* RemoveTopLayer::MakeRemoveTopLayer(XmlNode const* node)
{
    return new RemoveTopLayer(node);
}

RemoveTopLayer::RemoveTopLayer(XmlNode const*) {}

int RemoveTopLayer::Execute(Layer*, Sprite*, void**)
{
    QueueRemoveTopLayer();
    return kNext;
}

void RemoveTopLayer::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
