// The actions that make characters and hand them requests (scene/Character.h):
//   add_character     makes the character at once (the add-character event), hosted by
//                     the named layer (empty: the run's layer; unresolved: no host);
//   character_action  queues an animation played once, facing a sprite when one is named;
//   show_character, hide_character, teleport   queue showing, hiding, a teleport to a sprite;
//   chase_cursor      forks and, every tick after, keeps the character wandering near the
//                     pointer while the pointer is over the window and inside the rectangle.
// Character names are TargetCharacter names, sprite names TargetSprite names resolved with
// their layer, all at every visit; an unresolved character does nothing (chase_cursor then
// gives 0 at its first call). The queueing actions return at once; wait_for_sprite on the
// character's flipbook waits for what they queued. Only chase_cursor keeps run state: the
// character it resolved, held by a liveness handle in a record of its pool; the action ends
// with 0 when that character's layer has gone. Main thread only.
#pragma once

#include "core/Lifeline.h"
#include "core/QuorlRect.h"
#include "script/Action.h"
#include "script/ActionVarName.h"
#include "script/RecordPool.h"
#include "script/TargetCharacter.h"
#include "script/TargetLayer.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionDefinition.h"

namespace quorl
{

class Character;

namespace actions
{

class AddCharacter : public Action
{
public:
    QUORL_ACTION_STATICS(AddCharacter);

    // `character` (text with tokens, required), `layer` (empty: the run's layer).
    explicit AddCharacter(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_character;
    TargetLayer m_layer;
};

class CharacterAction : public Action
{
public:
    QUORL_ACTION_STATICS(CharacterAction);

    // `character`, `action` (the animation, text with tokens), `face_sprite` (empty: no
    // facing; unresolved: no facing).
    explicit CharacterAction(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetCharacter m_character;
    ActionVarName m_action;
    TargetSprite m_faceSprite;
};

class ShowCharacter : public Action
{
public:
    QUORL_ACTION_STATICS(ShowCharacter);

    // `character`.
    explicit ShowCharacter(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetCharacter m_character;
};

class HideCharacter : public Action
{
public:
    QUORL_ACTION_STATICS(HideCharacter);

    // `character`.
    explicit HideCharacter(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetCharacter m_character;
};

class Teleport : public Action
{
public:
    QUORL_ACTION_STATICS(Teleport);

    // `character`, `target` (empty: the acting sprite); both must resolve.
    explicit Teleport(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetCharacter m_character;
    TargetSprite m_target;
};

class ChaseCursor : public Action
{
public:
    QUORL_ACTION_STATICS(ChaseCursor);

    // The run's record: the character resolved at the first call.
    struct ChaseData
    {
        LivePtr<Character> character;
    };
    static RecordPool<ChaseData> s_chaseDataPool;

    // `character`; `min`, `max` (character-layer units; not finite: 0); `left`, `right`,
    // `top`, `bottom` (the rectangle in character-layer units, right and bottom held less 1).
    explicit ChaseCursor(XmlNode const* node);
    // First call: 2 with a record (0 without a character). Later calls: 3, after queueing a
    // walk to a random spot min to max from the pointer when the character is nearer than
    // 0.3 × min or farther than 2 × max; 0 once the character has gone.
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetCharacter m_character;
    float m_min = 0.0f;
    float m_max = 0.0f;
    QuorlRect<int> m_rect;
};

} // namespace actions
} // namespace quorl
