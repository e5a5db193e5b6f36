/*
 * Decides whether a layer, a sprite or the members of a sprite set are in a wanted visibility
 * state. Hidden and Shown each own a VisibilityTarget and differ in the state they pass to it,
 * false or true; the lookup and the counting are shared.
 */
#include "game/solveItems/VisibilityItems.h"

#include "core/XmlNode.h"
#include "game/Screen.h"
#include "scene/Sprite.h"
#include "scene/SpriteSetInvoke.h"

#include <string>

namespace quorl::solveItems
{

// The two flags read members set up before them, so the targets must stay declared ahead of the
// flags in the class.
VisibilityTarget::VisibilityTarget(XmlNode const* element)
    : m_layer(XmlNode::GetText(element, "layer")), m_sprite(XmlNode::GetText(element, "sprite")),
      m_spriteSet(XmlNode::GetText(element, "sprite_set")), m_layerGiven(!m_layer.IsEmpty()),
      m_spriteGiven(!m_sprite.IsEmpty())
{
}

bool VisibilityTarget::IsSolved(Screen* screen, bool wantVisible, unsigned& counted,
                                unsigned& solved) const
{
    // The written text chooses the target: an empty layer or sprite name would resolve to
    // the screen itself or to the acting sprite.
    if (m_layerGiven)
    {
        Layer const* const layer = m_layer.GetTarget(screen, static_cast<Sprite*>(nullptr));
        if (!layer)
            return true;
        return SolveItem::Tally(layer->IsVisible() == wantVisible, counted, solved);
    }
    if (m_spriteGiven)
    {
        Sprite const* const sprite =
            m_sprite.GetTarget(screen, static_cast<Sprite*>(nullptr), nullptr);
        if (!sprite)
            return true;
        return SolveItem::Tally(sprite->IsVisible() == wantVisible, counted, solved);
    }
    // Every live member counted, each in the wanted state solved, and true only when all are.
    SpriteSet const* const set = m_spriteSet.GetTarget(screen, nullptr, nullptr);
    if (!set)
        return true;
    // Starts true, so a set with no live member is solved and counts nothing.
    bool all = true;
    ForEachLiveMember(*set, [&](Sprite const* member) {
        // Tally stands left of &&, so it runs for each live member even after one has failed; the
        // other way round, the short circuit would leave later members uncounted. With a first
        // member in the wrong state and a second in the right one, both are tallied and the result
        // is false.
        all = SolveItem::Tally(member->IsVisible() == wantVisible, counted, solved) && all;
    });
    return all;
}

unsigned Hidden::s_classID = 0;

SolveItem* Hidden::MakeHidden(XmlNode const* element, Screen*)
{
    return new Hidden(element);
}

Hidden::Hidden(XmlNode const* element) : m_target(element) {}

Hidden::~Hidden() = default;

bool Hidden::IsSolved(Screen* screen, unsigned& counted, unsigned& solved)
{
    return m_target.IsSolved(screen, false, counted, solved);
}

unsigned Shown::s_classID = 0;

SolveItem* Shown::MakeShown(XmlNode const* element, Screen*)
{
    return new Shown(element);
}

Shown::Shown(XmlNode const* element) : m_target(element) {}

Shown::~Shown() = default;

bool Shown::IsSolved(Screen* screen, unsigned& counted, unsigned& solved)
{
    return m_target.IsSolved(screen, true, counted, solved);
}

} // namespace quorl::solveItems
