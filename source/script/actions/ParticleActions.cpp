/*
 * Connects script elements to the named particle systems that ParticleSys holds. The constructors
 * read the XML attributes once, while the name texts are resolved at each Execute against the
 * acting layer and sprite, so one action object can serve different sprites. The actions pass no
 * handle to each other: an instance is reached again only through an equal resolved name, and it
 * must exist before switching it or moving it has an effect.
 */
#include "script/actions/ParticleActions.h"

#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "scene/ParticleSys.h"
#include "script/actions/ActionText.h"

#include <string>

namespace quorl::actions
{

// --- add_particlesystem -------------------------------------------------------------------

QUORL_ACTION_DEFINITION(AddParticleSystem, "add_particlesystem")

AddParticleSystem::AddParticleSystem(XmlNode const* node)
    : m_template(AttributeText(node, "template")), m_name(AttributeText(node, "name")),
      m_sprite(AttributeText(node, "sprite"))
{
    node->GetBoolAttribute("draw_in_front", m_drawInFront, false);
}

int AddParticleSystem::Execute(Layer* layer, Sprite* sprite, void**)
{
    // The host is looked up first, so an unresolved sprite skips the whole action, including the
    // template load.
    Sprite* const host = m_sprite.GetTarget(layer, sprite, nullptr);
    if (!host)
        return kNext;
    // Resolved once and kept, because creation and draw order must address the same instance.
    std::string const name = ResolvedName(m_name, layer, sprite);
    ParticleSys::CreateParticleSystem(ResolvedName(m_template, layer, sprite), name, host);
    // The draw order finds its instance by name, so this has to follow the creation.
    ParticleSys::SetParticleSystemDrawOrder(name, m_drawInFront);
    return kNext;
}

void AddParticleSystem::Terminate(Layer*, Sprite*, void**) {}

// --- activate_particlesystem, deactivate_particlesystem -----------------------------------

QUORL_ACTION_DEFINITION(ActivateParticleSystem, "activate_particlesystem")

ActivateParticleSystem::ActivateParticleSystem(XmlNode const* node)
    : m_name(AttributeText(node, "name"))
{
}

int ActivateParticleSystem::Execute(Layer* layer, Sprite* sprite, void**)
{
    ParticleSys::SetParticleSystemActive(ResolvedName(m_name, layer, sprite), true);
    return kNext;
}

void ActivateParticleSystem::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(DeactivateParticleSystem, "deactivate_particlesystem")

DeactivateParticleSystem::DeactivateParticleSystem(XmlNode const* node)
    : m_name(AttributeText(node, "name"))
{
}

int DeactivateParticleSystem::Execute(Layer* layer, Sprite* sprite, void**)
{
    ParticleSys::SetParticleSystemActive(ResolvedName(m_name, layer, sprite), false);
    return kNext;
}

void DeactivateParticleSystem::Terminate(Layer*, Sprite*, void**) {}

// --- set_particlesystem_pos ---------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetParticleSystemPos, "set_particlesystem_pos")

SetParticleSystemPos::SetParticleSystemPos(XmlNode const* node)
    : m_name(AttributeText(node, "name"))
{
    // The numbers are fixed here and only the name is resolved per run: x 10, y 20, width 30,
    // height 40 is held as (10, 40, 20, 60).
    Utilities::SetBoundsFromAttributes(m_bounds, node);
}

int SetParticleSystemPos::Execute(Layer* layer, Sprite* sprite, void**)
{
    ParticleSys::SetParticleSystemBounds(ResolvedName(m_name, layer, sprite), m_bounds);
    return kNext;
}

void SetParticleSystemPos::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
