// The actions that drive the game cursor (scene/Cursor.h):
//   set_cursor_mode       the permanent mode;
//   set_temp_cursor_mode  a temporary mode;
//   restore_cursor_mode   ends the temporary mode;
//   if_cursor_mode        branches on the permanent mode's name (exact comparison);
//   set_cursor_glow       the cursor's glow colour, read when the list is parsed;
//   set_pickup_cursor     gives a sprite a pickup cursor, or takes it away;
//   limit_to_cursor_mode  a sprite is hit only in that permanent mode (empty: every mode).
// Names are resolved at every visit against the run's layer and acting sprite; a sprite
// name that is empty means the acting sprite, and one that does not resolve does nothing.
// All act at once and give 0 except if_cursor_mode, which branches; none keeps run state.
// Main thread only.
#pragma once

#include "script/Action.h"
#include "script/ActionVarName.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionDefinition.h"
#include "script/actions/Conditional.h"

namespace quorl::actions
{

class SetCursorMode : public Action
{
public:
    QUORL_ACTION_STATICS(SetCursorMode);

    // `mode` (text with tokens; written empty: the acting sprite's name, none: nothing).
    explicit SetCursorMode(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_mode;
};

class SetTempCursorMode : public Action
{
public:
    QUORL_ACTION_STATICS(SetTempCursorMode);

    // `mode` as set_cursor_mode reads it.
    explicit SetTempCursorMode(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_mode;
};

class RestoreCursorMode : public Action
{
public:
    QUORL_ACTION_STATICS(RestoreCursorMode);

    explicit RestoreCursorMode(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class IfCursorMode : public Conditional
{
public:
    QUORL_ACTION_STATICS(IfCursorMode);

    // `mode` (text with tokens, required), and the branches.
    explicit IfCursorMode(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_mode;
};

class SetCursorGlow : public Action
{
public:
    QUORL_ACTION_STATICS(SetCursorGlow);

    // The element's colour attributes (ARGB, 0 when absent: no glow).
    explicit SetCursorGlow(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    unsigned m_color = 0;
};

class SetPickupCursor : public Action
{
public:
    QUORL_ACTION_STATICS(SetPickupCursor);

    // `sprite` (empty: the acting sprite); `cursor` (text with tokens; written empty: the
    // sprite's pickup cursor is taken away).
    explicit SetPickupCursor(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetSprite m_sprite;
    ActionVarName m_cursor;
};

class LimitToCursorMode : public Action
{
public:
    QUORL_ACTION_STATICS(LimitToCursorMode);

    // `sprite` (empty: the acting sprite); `cursor_mode` (text with tokens; empty: no limit).
    explicit LimitToCursorMode(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetSprite m_sprite;
    ActionVarName m_cursorMode;
};

} // namespace quorl::actions
