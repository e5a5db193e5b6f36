// The `item_list` solve item: hands each child of its element (any name: `sprite`, `name`,
// `key`, `alt_color`) to the active item-list section at once, with the click set
// (`action_set`, no global lookup of plain names) and found actions (`found`, global lookup
// allowed) resolved at once against the screen. A child without a `sprite`, or with an
// empty one, is skipped. Solved when the active list is all found (which runs its all-found
// actions once); counts the list's items when the section had no active list, or an empty
// one, when the item was made.
#pragma once

#include "game/SolveItem.h"

namespace quorl::solveItems
{

class ItemList : public SolveItem
{
public:
    static unsigned s_classID;
    static SolveItem* MakeItemList(XmlNode const* element, Screen* screen);

    ItemList(XmlNode const* element, Screen* screen);
    ~ItemList() override;
    bool IsSolved(Screen* screen, unsigned& counted, unsigned& solved) override;

    bool Counts() const { return m_counts; }

private:
    bool m_counts = false;
};

} // namespace quorl::solveItems
