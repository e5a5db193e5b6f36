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

char const* const SetCursorMode::s_qrlToken = "set_cursor_mode";
unsigned SetCursorMode::s_classID = 0;

Action* SetCursorMode::MakeSetCursorMode(XmlNode const* node)
{
    return new SetCursorMode(node);
}

SetCursorMode::SetCursorMode(XmlNode const* node) : m_mode(AttributeText(node, "mode")) {}

int SetCursorMode::Execute(Layer* layer, Sprite* sprite, void**)
{
    std::string name;
    if (ModeName(m_mode, layer, sprite, name))
        Cursor::GetInstance()->SetMode(name, layer, sprite);
    return kNext;
}

void SetCursorMode::Terminate(Layer*, Sprite*, void**) {}

char const* const SetTempCursorMode::s_qrlToken = "set_temp_cursor_mode";
unsigned SetTempCursorMode::s_classID = 0;

Action* SetTempCursorMode::MakeSetTempCursorMode(XmlNode const* node)
{
    return new SetTempCursorMode(node);
}

SetTempCursorMode::SetTempCursorMode(XmlNode const* node) : m_mode(AttributeText(node, "mode")) {}

int SetTempCursorMode::Execute(Layer* layer, Sprite* sprite, void**)
{
    std::string name;
    if (ModeName(m_mode, layer, sprite, name))
        Cursor::GetInstance()->SetTempMode(name, layer, sprite);
    return kNext;
}

void SetTempCursorMode::Terminate(Layer*, Sprite*, void**) {}

char const* const RestoreCursorMode::s_qrlToken = "restore_cursor_mode";
unsigned RestoreCursorMode::s_classID = 0;

Action* RestoreCursorMode::MakeRestoreCursorMode(XmlNode const* node)
{
    return new RestoreCursorMode(node);
}

RestoreCursorMode::RestoreCursorMode(XmlNode const*) {}

int RestoreCursorMode::Execute(Layer*, Sprite*, void**)
{
    Cursor::GetInstance()->RestoreMode();
    return kNext;
}

void RestoreCursorMode::Terminate(Layer*, Sprite*, void**) {}

// --- if_cursor_mode -------------------------------------------------------------------------

char const* const IfCursorMode::s_qrlToken = "if_cursor_mode";
unsigned IfCursorMode::s_classID = 0;

Action* IfCursorMode::MakeIfCursorMode(XmlNode const* node)
{
    return new IfCursorMode(node);
}

IfCursorMode::IfCursorMode(XmlNode const* node)
    : Conditional(node), m_mode(AttributeText(node, "mode"))
{
}

int IfCursorMode::Execute(Layer* layer, Sprite* sprite, void** data)
{
    if (*data)
        return ActionList::ContinueRecursion(data);
    bool const same =
        ResolvedName(m_mode, layer, sprite) == Cursor::GetInstance()->GetPermanentModeName();
    return RecurseCondition(same, layer, sprite, data);
}

void IfCursorMode::Terminate(Layer*, Sprite*, void**) {}

// --- set_cursor_glow ------------------------------------------------------------------------

char const* const SetCursorGlow::s_qrlToken = "set_cursor_glow";
unsigned SetCursorGlow::s_classID = 0;

Action* SetCursorGlow::MakeSetCursorGlow(XmlNode const* node)
{
    return new SetCursorGlow(node);
}

SetCursorGlow::SetCursorGlow(XmlNode const* node)
    : m_color(Utilities::ParseColor(node, nullptr, nullptr, 0))
{
}

int SetCursorGlow::Execute(Layer*, Sprite*, void**)
{
    Cursor::GetInstance()->SetGlow(m_color);
    return kNext;
}

void SetCursorGlow::Terminate(Layer*, Sprite*, void**) {}

// --- set_pickup_cursor, limit_to_cursor_mode ------------------------------------------------

char const* const SetPickupCursor::s_qrlToken = "set_pickup_cursor";
unsigned SetPickupCursor::s_classID = 0;

Action* SetPickupCursor::MakeSetPickupCursor(XmlNode const* node)
{
    return new SetPickupCursor(node);
}

SetPickupCursor::SetPickupCursor(XmlNode const* node)
    : m_sprite(AttributeText(node, "sprite")), m_cursor(AttributeText(node, "cursor"))
{
}

int SetPickupCursor::Execute(Layer* layer, Sprite* sprite, void**)
{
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

char const* const LimitToCursorMode::s_qrlToken = "limit_to_cursor_mode";
unsigned LimitToCursorMode::s_classID = 0;

Action* LimitToCursorMode::MakeLimitToCursorMode(XmlNode const* node)
{
    return new LimitToCursorMode(node);
}

LimitToCursorMode::LimitToCursorMode(XmlNode const* node)
    : m_sprite(AttributeText(node, "sprite")), m_cursorMode(AttributeText(node, "cursor_mode"))
{
}

int LimitToCursorMode::Execute(Layer* layer, Sprite* sprite, void**)
{
    Sprite* const target = m_sprite.GetTarget(layer, sprite, nullptr);
    if (target)
        target->SetCursorModeFilter(ResolvedName(m_cursorMode, layer, sprite));
    return kNext;
}

void LimitToCursorMode::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
