/*
 * Turns script elements into requests on characters. Most actions resolve their names, queue one
 * request and finish in the same visit, while AddCharacter dispatches an event instead.
 * ChaseCursor spans many visits: the first stores the character in a pooled record and forks, and
 * each later one compares the character's distance from the pointer with the limits and may queue
 * a walk.
 */
#include "script/actions/CharacterActions.h"

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Quorl.h"
#include "core/RandNum.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "scene/Character.h"
#include "script/actions/ActionText.h"

#include <cmath>
#include <string>

namespace quorl::actions
{

// --- add_character --------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(AddCharacter, "add_character")

AddCharacter::AddCharacter(XmlNode const* node)
    : m_character(AttributeText(node, "character")), m_layer(AttributeText(node, "layer"))
{
}

int AddCharacter::Execute(Layer* layer, Sprite* sprite, void**)
{
    // The event goes out even when the layer did not resolve; it then carries a null layer.
    Event<EventAddCharacterArgListType, SafeDispatcher>::Dispatch(EventAddCharacterArgListType(
        ResolvedName(m_character, layer, sprite), m_layer.GetTarget(layer, sprite)));
    return kNext;
}

void AddCharacter::Terminate(Layer*, Sprite*, void**) {}

// --- character_action -----------------------------------------------------------------------

QUORL_ACTION_DEFINITION(CharacterAction, "character_action")

CharacterAction::CharacterAction(XmlNode const* node)
    : m_character(AttributeText(node, "character")), m_action(AttributeText(node, "action")),
      m_faceSprite(AttributeText(node, "face_sprite"))
{
}

int CharacterAction::Execute(Layer* layer, Sprite* sprite, void**)
{
    Character* const character = m_character.GetTarget(layer, sprite);
    if (!character)
        return kNext;
    // Written empty means no facing, not the acting sprite.
    Sprite* face = nullptr;
    Layer* faceLayer = nullptr;
    if (!m_faceSprite.IsEmpty())
        face = m_faceSprite.GetTarget(layer, sprite, &faceLayer);
    // GetTarget can report a layer even when it found no sprite in it, so the layer is passed on
    // only together with a sprite.
    character->QueueAction(ResolvedName(m_action, layer, sprite), face, face ? faceLayer : nullptr);
    return kNext;
}

void CharacterAction::Terminate(Layer*, Sprite*, void**) {}

// --- show_character, hide_character ---------------------------------------------------------

QUORL_ACTION_DEFINITION(ShowCharacter, "show_character")

ShowCharacter::ShowCharacter(XmlNode const* node) : m_character(AttributeText(node, "character")) {}

int ShowCharacter::Execute(Layer* layer, Sprite* sprite, void**)
{
    if (Character* const character = m_character.GetTarget(layer, sprite))
        character->QueueShow(true);
    return kNext;
}

void ShowCharacter::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(HideCharacter, "hide_character")

HideCharacter::HideCharacter(XmlNode const* node) : m_character(AttributeText(node, "character")) {}

int HideCharacter::Execute(Layer* layer, Sprite* sprite, void**)
{
    if (Character* const character = m_character.GetTarget(layer, sprite))
        character->QueueShow(false);
    return kNext;
}

void HideCharacter::Terminate(Layer*, Sprite*, void**) {}

// --- teleport -------------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(Teleport, "teleport")

Teleport::Teleport(XmlNode const* node)
    : m_character(AttributeText(node, "character")), m_target(AttributeText(node, "target"))
{
}

int Teleport::Execute(Layer* layer, Sprite* sprite, void**)
{
    Character* const character = m_character.GetTarget(layer, sprite);
    if (!character)
        return kNext;
    Layer* targetLayer = nullptr;
    // Unlike the face sprite of CharacterAction, an empty target is not skipped here: it resolves
    // to the acting sprite. The layer it was found in goes along with the request.
    if (Sprite* const target = m_target.GetTarget(layer, sprite, &targetLayer))
        character->QueueTeleport(target, targetLayer);
    return kNext;
}

void Teleport::Terminate(Layer*, Sprite*, void**) {}

// --- chase_cursor ---------------------------------------------------------------------------

char const* const ChaseCursor::s_qrlToken = "chase_cursor";
unsigned ChaseCursor::s_classID = 0;
RecordPool<ChaseCursor::ChaseData> ChaseCursor::s_chaseDataPool;

Action* ChaseCursor::MakeChaseCursor(XmlNode const* node)
{
    return new ChaseCursor(node);
}

ChaseCursor::ChaseCursor(XmlNode const* node) : m_character(AttributeText(node, "character"))
{
    node->GetAttribute("min", m_min, 0.0f);
    node->GetAttribute("max", m_max, 0.0f);
    // A distance that is not finite would give a spot that is not either.
    if (!std::isfinite(m_min))
        m_min = 0.0f;
    if (!std::isfinite(m_max))
        m_max = 0.0f;
    Utilities::SetRectFromAttributes(m_rect, node);
}

int ChaseCursor::Execute(Layer* layer, Sprite* sprite, void** data)
{
    auto* const record = static_cast<ChaseData*>(*data);
    if (!record)
    {
        Character* const character = m_character.GetTarget(layer, sprite);
        if (!character)
            return kNext;
        // The character is resolved only at this first visit; later ticks go through the record's
        // handle, so a name that would now resolve to another character changes nothing.
        ChaseData* const created = s_chaseDataPool.Create(ChaseData{character});
        if (!created)
            return kNext;
        *data = created;
        return kFork;
    }
    Character* const character = record->character.Get();
    // Get gives null once the character is gone. The record is returned and *data cleared before
    // the action ends, so no stale pointer stays behind.
    if (!character)
    {
        s_chaseDataPool.Destroy(record);
        *data = nullptr;
        return kNext;
    }
    if (!Quorl::s_mouseOverWindow)
        return kWait;
    // Transformed anew at each tick, so the area follows changes in how the character's layer is
    // displayed.
    QuorlRect<int> const rect = Layer::TransformRectToDisplay(m_rect, character);
    QuorlPoint<int> const pointer = Quorl::s_mouseDisplayPoint;
    // All four edges count as inside, which fits a rectangle whose right and bottom are held less
    // 1.
    if (pointer.x < rect.left || pointer.x > rect.right || pointer.y < rect.top ||
        pointer.y > rect.bottom)
        return kWait;
    QuorlPoint<float> location;
    character->GetLocation(location);
    float const dx = location.x - float(pointer.x);
    float const dy = location.y - float(pointer.y);
    float const d2 = dx * dx + dy * dy;
    // Squared distances spare the square root: 4 is 2 squared and 0.09 is 0.3 squared. With min 50
    // and max 100 the character is left alone while d2 lies between 225 and 40000, that is 15 to
    // 200 units away. With both 0 it is left alone only exactly on the pointer.
    if (d2 <= 4.0f * m_max * m_max && d2 >= 0.09f * m_min * m_min)
        return kWait;
    RandNum* const random = RandNum::GetDefault();
    float const u1 = random->NextFraction();
    float const u2 = random->NextFraction();
    // The first fraction sets the distance and the second the direction. With min 50 and max 100,
    // u1 of 0.5 gives a length of 75, and u2 of 0.25 turns it by a quarter circle.
    QuorlPoint<float> offset(0.0f, m_min + u1 * (m_max - m_min));
    offset.Rotate(u2 * 6.2831855f);
    QuorlPoint<float> spot(float(pointer.x) + offset.x, float(pointer.y) + offset.y);
    // Pulls a spot outside the area back to it, which can leave it nearer to the pointer than
    // m_min: with the pointer 10 units from an edge, a spot 50 units straight past that edge ends
    // about 10 away.
    rect.Constrain(spot);
    character->QueueMovement(spot);
    return kWait;
}

// Gives back only the record; a walk already queued on the character is not cancelled here.
void ChaseCursor::Terminate(Layer*, Sprite*, void** data)
{
    s_chaseDataPool.Destroy(static_cast<ChaseData*>(*data));
    *data = nullptr;
}

} // namespace quorl::actions
