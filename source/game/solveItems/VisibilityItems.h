// The visibility items: `hidden` is solved while its target is not visible, `shown` while it
// is. The target is the first of `layer`, `sprite` and `sprite_set` whose text is written
// (not empty), resolved at every evaluation against the screen with no sprite: a layer or a
// sprite counts 1; a target that does not resolve makes the item solved without counting it.
// With none written, or a sprite set (which no screen holds yet), the item is solved and
// counts nothing.
#pragma once

#include "game/SolveItem.h"
#include "script/TargetLayer.h"
#include "script/TargetSprite.h"
#include "script/TargetSpriteSet.h"

namespace quorl::solveItems
{

// The three targets as written, and the evaluation both items share.
class VisibilityTarget
{
public:
    explicit VisibilityTarget(XmlNode const* element);
    // The item's answer when a visible target solves it (`wantVisible`) or a hidden one.
    bool IsSolved(Screen* screen, bool wantVisible, unsigned& counted, unsigned& solved) const;

private:
    TargetLayer m_layer;
    TargetSprite m_sprite;
    TargetSpriteSet m_spriteSet;
    bool m_layerGiven = false;
    bool m_spriteGiven = false;
};

class Hidden : public SolveItem
{
public:
    static unsigned s_classID;
    static SolveItem* MakeHidden(XmlNode const* element, Screen* screen);

    explicit Hidden(XmlNode const* element);
    ~Hidden() override;
    bool IsSolved(Screen* screen, unsigned& counted, unsigned& solved) override;

private:
    VisibilityTarget m_target;
};

class Shown : public SolveItem
{
public:
    static unsigned s_classID;
    static SolveItem* MakeShown(XmlNode const* element, Screen* screen);

    explicit Shown(XmlNode const* element);
    ~Shown() override;
    bool IsSolved(Screen* screen, unsigned& counted, unsigned& solved) override;

private:
    VisibilityTarget m_target;
};

} // namespace quorl::solveItems
