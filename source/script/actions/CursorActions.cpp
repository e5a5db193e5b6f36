/*
 * Turns script elements into calls on the single Cursor instance and on sprites. Constructors keep
 * the attributes as unresolved text, except the glow colour, which is parsed at once; each Execute
 * resolves the text against the layer and sprite it is given. Apart from the conditional, the
 * actions finish within the call and leave the slot alone, so their Terminate has nothing to undo.
 */
#include "script/actions/CursorActions.h"

#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "scene/Cursor.h"
#include "scene/Sprite.h"
#include "script/ActionList.h"
#include "script/actions/ActionText.h"

#include <string>

namespace quorl::actions
{

namespace
{

// The mode a visit names: the resolved text, or the acting sprite's name when the text is
// written empty; false when there is none to use.
bool ModeName(ActionVarName const& mode, Layer* layer, Sprite* sprite, std::string& out)
{
    // Only the written text decides the fallback: tokens that resolve to an empty string still
    // count as a mode, and the sprite's name is not used for them.
    if (!mode.IsEmpty())
    {
        out = ResolvedName(mode, layer, sprite);
        return true;
    }
    if (!sprite)
        return false;
    out = sprite->GetName();
    return true;
}

} // namespace

// --- set_cursor_mode, set_temp_cursor_mode, restore_cursor_mode -----------------------------

QUORL_ACTION_DEFINITION(SetCursorMode, "set_cursor_mode")

SetCursorMode::SetCursorMode(XmlNode const* node) : m_mode(AttributeText(node, "mode")) {}

// ModeName fails only when the mode is written empty and there is no acting sprite; the cursor
// then keeps its mode.
int SetCursorMode::Execute(Layer* layer, Sprite* sprite, void**)
{
    std::string name;
    if (ModeName(m_mode, layer, sprite, name))
        Cursor::GetInstance()->SetMode(name, layer, sprite);
    return kNext;
}

void SetCursorMode::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(SetTempCursorMode, "set_temp_cursor_mode")

SetTempCursorMode::SetTempCursorMode(XmlNode const* node) : m_mode(AttributeText(node, "mode")) {}

int SetTempCursorMode::Execute(Layer* layer, Sprite* sprite, void**)
{
    std::string name;
    if (ModeName(m_mode, layer, sprite, name))
        Cursor::GetInstance()->SetTempMode(name, layer, sprite);
    return kNext;
}

void SetTempCursorMode::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(RestoreCursorMode, "restore_cursor_mode")

RestoreCursorMode::RestoreCursorMode(XmlNode const*) {}

int RestoreCursorMode::Execute(Layer*, Sprite*, void**)
{
    Cursor::GetInstance()->RestoreMode();
    return kNext;
}

void RestoreCursorMode::Terminate(Layer*, Sprite*, void**) {}

// --- if_cursor_mode -------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(IfCursorMode, "if_cursor_mode")

IfCursorMode::IfCursorMode(XmlNode const* node)
    : Conditional(node), m_mode(AttributeText(node, "mode"))
{
}

int IfCursorMode::Execute(Layer* layer, Sprite* sprite, void** data)
{
    // A filled slot belongs to a waiting branch. The comparison must not be repeated, since the
    // branch itself may have changed the mode, for example with set_cursor_mode.
    if (*data)
        return ActionList::ContinueRecursion(data);
    // ModeName is not used here, so an empty `mode` does not stand for the acting sprite's name.
    bool const same =
        ResolvedName(m_mode, layer, sprite) == Cursor::GetInstance()->GetPermanentModeName();
    return RecurseCondition(same, layer, sprite, data);
}

void IfCursorMode::Terminate(Layer*, Sprite*, void**) {}

// --- set_cursor_glow ------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetCursorGlow, "set_cursor_glow")

SetCursorGlow::SetCursorGlow(XmlNode const* node)
    : m_color(Utilities::ParseColor(node, nullptr, nullptr, 0))
{
}

// Sets the colour read at construction, so every visit of one action gives the same glow.
int SetCursorGlow::Execute(Layer*, Sprite*, void**)
{
    Cursor::GetInstance()->SetGlow(m_color);
    return kNext;
}

void SetCursorGlow::Terminate(Layer*, Sprite*, void**) {}

// --- set_pickup_cursor, limit_to_cursor_mode ------------------------------------------------

QUORL_ACTION_DEFINITION(SetPickupCursor, "set_pickup_cursor")

SetPickupCursor::SetPickupCursor(XmlNode const* node)
    : m_sprite(AttributeText(node, "sprite")), m_cursor(AttributeText(node, "cursor"))
{
}

int SetPickupCursor::Execute(Layer* layer, Sprite* sprite, void**)
{
    // GetTarget also reports a layer through found. That layer goes to the cursor with the target,
    // while the cursor's name is resolved against the run's own layer.
    Layer* found = nullptr;
    Sprite* const target = m_sprite.GetTarget(layer, sprite, &found);
    if (!target)
        return kNext;
    // Written empty takes it away; a name that resolves to nothing still names a file.
    if (m_cursor.IsEmpty())
        Cursor::GetInstance()->ClearPickupCursor(target);
    else
        Cursor::GetInstance()->SetPickupCursor(ResolvedName(m_cursor, layer, sprite), found,
                                               target);
    return kNext;
}

void SetPickupCursor::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(LimitToCursorMode, "limit_to_cursor_mode")

LimitToCursorMode::LimitToCursorMode(XmlNode const* node)
    : m_sprite(AttributeText(node, "sprite")), m_cursorMode(AttributeText(node, "cursor_mode"))
{
}

int LimitToCursorMode::Execute(Layer* layer, Sprite* sprite, void**)
{
    Sprite* const target = m_sprite.GetTarget(layer, sprite, nullptr);
    // Unlike the empty `cursor` of set_pickup_cursor, an empty name needs no call of its own:
    // passed on as the filter, it lifts the limit.
    if (target)
        target->SetCursorModeFilter(ResolvedName(m_cursorMode, layer, sprite));
    return kNext;
}

void LimitToCursorMode::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
