/*
 * Sets sprite flags in a single visit, for one target or for a whole set. The bases find the
 * target or the members and hand each to the subclass's Apply, which makes the change; both enable
 * and disable forms go through SetEnabledFlag, so they treat the mouse state alike.
 */
#include "script/actions/SpriteFlagActions.h"

#include "game/RadioGroup.h"
#include "scene/Sprite.h"
#include "scene/SpriteSetInvoke.h"

namespace quorl::actions
{

void SetEnabledFlag(Sprite* sprite, bool enabled)
{
    // Enabling an enabled sprite stops here, so repeated actions do not refresh the mouse state
    // again.
    if (sprite->IsEnabled() == enabled)
        return;
    sprite->SetEnabled(enabled);
    // Must follow SetEnabled, so that the update works from the new flag.
    sprite->UpdateMouseState();
}

QUORL_ACTION_DEFINITION(Show, "show")
QUORL_ACTION_DEFINITION(Hide, "hide")
QUORL_ACTION_DEFINITION(Enable, "enable")
QUORL_ACTION_DEFINITION(Disable, "disable")
QUORL_ACTION_DEFINITION(Select, "select")
QUORL_ACTION_DEFINITION(SetSolidGlow, "set_solid_glow")
QUORL_ACTION_DEFINITION(SetOuterGlow, "set_outer_glow")

void Show::Apply(Sprite* target, Layer*, Sprite*)
{
    target->SetVisible(true);
}

void Hide::Apply(Sprite* target, Layer*, Sprite*)
{
    target->SetVisible(false);
}

void Enable::Apply(Sprite* target, Layer*, Sprite*)
{
    SetEnabledFlag(target, true);
}

void Disable::Apply(Sprite* target, Layer*, Sprite*)
{
    SetEnabledFlag(target, false);
}

void Select::Apply(Sprite* target, Layer* layer, Sprite*)
{
    // A sprite outside any radio group is left alone.
    if (RadioGroup* const group = target->GetRadioGroup())
        group->Select(layer, target);
}

void SetSolidGlow::Apply(Sprite* target, Layer*, Sprite*)
{
    target->SetSolidGlow(true);
}

// Both glow actions write the same flag, so the one that ran last wins.
void SetOuterGlow::Apply(Sprite* target, Layer*, Sprite*)
{
    target->SetSolidGlow(false);
}

// --- The set forms ------------------------------------------------------------------------

SpriteSetFlagAction::SpriteSetFlagAction(XmlNode const* node) : m_set(AttributeText(node, "set")) {}

int SpriteSetFlagAction::Execute(Layer* layer, Sprite* sprite, void**)
{
    if (m_set.IsEmpty())
        return kNext;
    // The set is looked up at each run, so members added since the last one are included. The
    // lambda captures this to reach the subclass's Apply.
    if (SpriteSet* const set = m_set.GetTarget(layer, sprite, nullptr))
        ForEachLiveMember(*set, [this](Sprite* member) { Apply(member); });
    return kNext;
}

// Execute finishes in one visit and leaves the data slot alone, so there is nothing to end.
void SpriteSetFlagAction::Terminate(Layer*, Sprite*, void**) {}

QUORL_ACTION_DEFINITION(ShowSet, "show_set")
QUORL_ACTION_DEFINITION(HideSet, "hide_set")
QUORL_ACTION_DEFINITION(EnableSet, "enable_set")
QUORL_ACTION_DEFINITION(DisableSet, "disable_set")

void ShowSet::Apply(Sprite* member)
{
    member->SetVisible(true);
}

void HideSet::Apply(Sprite* member)
{
    member->SetVisible(false);
}

void EnableSet::Apply(Sprite* member)
{
    SetEnabledFlag(member, true);
}

void DisableSet::Apply(Sprite* member)
{
    SetEnabledFlag(member, false);
}

} // namespace quorl::actions
