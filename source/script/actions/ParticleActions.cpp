#include "script/actions/ParticleActions.h"

#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "scene/ParticleSys.h"
#include "script/actions/ActionText.h"

#include <string>

namespace quorl::actions
{

// --- add_particlesystem -------------------------------------------------------------------

char const* const AddParticleSystem::s_qrlToken = "add_particlesystem";
unsigned AddParticleSystem::s_classID = 0;

Action* AddParticleSystem::MakeAddParticleSystem(XmlNode const* node)
{
    return new AddParticleSystem(node);
}

AddParticleSystem::AddParticleSystem(XmlNode const* node)
    : m_template(AttributeText(node, "template")), m_name(AttributeText(node, "name")),
      m_sprite(AttributeText(node, "sprite"))
{
    node->GetBoolAttribute("draw_in_front", m_drawInFront, false);
}

int AddParticleSystem::Execute(Layer* layer, Sprite* sprite, void**)
{
    Sprite* const host = m_sprite.GetTarget(layer, sprite, nullptr);
    if (!host)
        return kNext;
    std::string const name = ResolvedName(m_name, layer, sprite);
    ParticleSys::CreateParticleSystem(ResolvedName(m_template, layer, sprite), name, host);
    ParticleSys::SetParticleSystemDrawOrder(name, m_drawInFront);
    return kNext;
}

void AddParticleSystem::Terminate(Layer*, Sprite*, void**) {}

// --- activate_particlesystem, deactivate_particlesystem -----------------------------------

char const* const ActivateParticleSystem::s_qrlToken = "activate_particlesystem";
unsigned ActivateParticleSystem::s_classID = 0;

Action* ActivateParticleSystem::MakeActivateParticleSystem(XmlNode const* node)
{
    return new ActivateParticleSystem(node);
}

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

char const* const DeactivateParticleSystem::s_qrlToken = "deactivate_particlesystem";
unsigned DeactivateParticleSystem::s_classID = 0;

Action* DeactivateParticleSystem::MakeDeactivateParticleSystem(XmlNode const* node)
{
    return new DeactivateParticleSystem(node);
}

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

char const* const SetParticleSystemPos::s_qrlToken = "set_particlesystem_pos";
unsigned SetParticleSystemPos::s_classID = 0;

Action* SetParticleSystemPos::MakeSetParticleSystemPos(XmlNode const* node)
{
    return new SetParticleSystemPos(node);
}

SetParticleSystemPos::SetParticleSystemPos(XmlNode const* node)
    : m_name(AttributeText(node, "name"))
{
    Utilities::SetBoundsFromAttributes(m_bounds, node);
}

int SetParticleSystemPos::Execute(Layer* layer, Sprite* sprite, void**)
{
    ParticleSys::SetParticleSystemBounds(ResolvedName(m_name, layer, sprite), m_bounds);
    return kNext;
}

void SetParticleSystemPos::Terminate(Layer*, Sprite*, void**) {}

} // namespace quorl::actions
