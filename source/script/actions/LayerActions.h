// The actions on layers and the layer stack:
//   show_layer, hide_layer       the layer's visibility (which refreshes the item lists);
//   set_layer_name               renames a layer (a character keeps its registry entry);
//   set_layer_background         the background colour (default 0x00FFFFFF: none drawn);
//   set_layer_color              the colour modifier (default 0xFFFFFFFF);
//   if_layer_exists              branches on whether the layer name resolves;
//   if_has_locked_layer          branches on whether a locked topmost layer exists;
//   float_top_layer              keeps the current top layer on top, at once;
//   unlock_top_layer             puts the locked topmost layer back on the stack, at once;
//   remove_top_layer             queues one removal of the top layer;
//   lock_top_layer               queues the removal of the stack layers above the named one,
//                                then the lock of the top layer.
// The queued stack changes run in the next tick's event step, so no layer is removed or
// locked while one of its own actions runs. Layer names are resolved at every visit (empty:
// the current layer); one that does not resolve makes the action do nothing. Colours are
// read once, when the list is built, with no layer and no sprite. Every action goes on at
// once (the conditionals wait while their branch waits); none keeps run state of its own.
// Main thread only.
#pragma once

#include "script/Action.h"
#include "script/ActionVarName.h"
#include "script/TargetLayer.h"
#include "script/actions/ActionDefinition.h"
#include "script/actions/Conditional.h"

namespace quorl::actions
{

class ShowLayer : public Action
{
public:
    QUORL_ACTION_STATICS(ShowLayer);

    // `layer` (layer name, the current layer).
    explicit ShowLayer(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetLayer m_layer;
};

class HideLayer : public Action
{
public:
    QUORL_ACTION_STATICS(HideLayer);

    // `layer` (layer name, the current layer).
    explicit HideLayer(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetLayer m_layer;
};

class SetLayerName : public Action
{
public:
    QUORL_ACTION_STATICS(SetLayerName);

    // `current` (layer name, the current layer), `new` (name with tokens, required).
    explicit SetLayerName(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetLayer m_layer;
    ActionVarName m_name;
};

class SetLayerBackground : public Action
{
public:
    QUORL_ACTION_STATICS(SetLayerBackground);

    // `layer` (layer name, the current layer), the colour attributes (0x00FFFFFF).
    explicit SetLayerBackground(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetLayer m_layer;
    unsigned m_color;
};

class SetLayerColor : public Action
{
public:
    QUORL_ACTION_STATICS(SetLayerColor);

    // `layer` (layer name, the current layer), the colour attributes (0xFFFFFFFF).
    explicit SetLayerColor(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetLayer m_layer;
    unsigned m_color;
};

class IfLayerExists : public Conditional
{
public:
    QUORL_ACTION_STATICS(IfLayerExists);

    // `layer` (layer name, the current layer); the branches of Conditional.
    explicit IfLayerExists(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetLayer m_layer;
};

class IfHasLockedLayer : public Conditional
{
public:
    QUORL_ACTION_STATICS(IfHasLockedLayer);

    // The branches of Conditional.
    explicit IfHasLockedLayer(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class FloatTopLayer : public Action
{
public:
    QUORL_ACTION_STATICS(FloatTopLayer);

    explicit FloatTopLayer(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class LockTopLayer : public Action
{
public:
    QUORL_ACTION_STATICS(LockTopLayer);

    // `layer` (layer name, empty: the top layer as it stands when the lock runs).
    explicit LockTopLayer(XmlNode const* node);
    // One queued removal per stack layer above the named one, when that one resolves and
    // stands on the stack (none for a layer outside it: the locked or a resource layer),
    // then the queued lock.
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetLayer m_layer;
};

class UnlockTopLayer : public Action
{
public:
    QUORL_ACTION_STATICS(UnlockTopLayer);

    explicit UnlockTopLayer(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class RemoveTopLayer : public Action
{
public:
    QUORL_ACTION_STATICS(RemoveTopLayer);

    explicit RemoveTopLayer(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

} // namespace quorl::actions
