// The actions that start and steer particle-system instances (scene/ParticleSys.h):
//   add_particlesystem         an instance of a template on a sprite, in front of it or
//                              behind it (an empty instance name only loads the template);
//   activate_particlesystem    switches a named instance on (its lifetime counts anew);
//   deactivate_particlesystem  switches it off (the live particles finish their lives);
//   set_particlesystem_pos     hands it an emitter rectangle, which its next tick replaces
//                              with bounds from its host.
// Names are resolved at every visit; a name that no instance has, or a sprite that does not
// resolve, does nothing. All four act at once, give 0 and keep no run state. Main thread only.
#pragma once

#include "core/QuorlRect.h"
#include "script/Action.h"
#include "script/ActionVarName.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionDefinition.h"

namespace quorl::actions
{

class AddParticleSystem : public Action
{
public:
    QUORL_ACTION_STATICS(AddParticleSystem);

    // `template`, `name` (texts with tokens), `sprite` (empty: the acting sprite), all
    // required; `draw_in_front` (boolean, 0).
    explicit AddParticleSystem(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_template;
    ActionVarName m_name;
    TargetSprite m_sprite;
    bool m_drawInFront = false;
};

class ActivateParticleSystem : public Action
{
public:
    QUORL_ACTION_STATICS(ActivateParticleSystem);

    // `name` (instance name, required).
    explicit ActivateParticleSystem(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_name;
};

class DeactivateParticleSystem : public Action
{
public:
    QUORL_ACTION_STATICS(DeactivateParticleSystem);

    // `name` (instance name, required).
    explicit DeactivateParticleSystem(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_name;
};

class SetParticleSystemPos : public Action
{
public:
    QUORL_ACTION_STATICS(SetParticleSystemPos);

    // `name` (instance name, required); `x`, `y`, `width`, `height` (integers, 0), held as
    // the rectangle (x, x + width, y, y + height) in the host layer's units.
    explicit SetParticleSystemPos(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    ActionVarName m_name;
    QuorlRect<int> m_bounds;
};

} // namespace quorl::actions
