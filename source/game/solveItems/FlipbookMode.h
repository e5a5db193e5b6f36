// The `flipbook_mode` item: solved while the flipbook sprite named by `flipbook` plays in the
// mode that the one mode word `mode` names (the whole mode value compared). It counts 1. The
// name is resolved at every evaluation against the screen with no sprite and must name a
// flipbook (or a marker showing one); none, or a missing `flipbook`, makes the item solved
// without counting it. A missing, empty or unknown mode word reads as 0, which no flipbook
// plays in.
#pragma once

#include "game/SolveItem.h"
#include "script/TargetSprite.h"

namespace quorl::solveItems
{

class FlipbookMode : public SolveItem
{
public:
    static unsigned s_classID;
    static SolveItem* MakeFlipbookMode(XmlNode const* element, Screen* screen);

    explicit FlipbookMode(XmlNode const* element);
    ~FlipbookMode() override;
    bool IsSolved(Screen* screen, unsigned& counted, unsigned& solved) override;

private:
    TargetSprite m_flipbook;
    unsigned m_mode = 0;
};

} // namespace quorl::solveItems
