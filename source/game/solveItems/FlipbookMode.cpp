/*
 * Compares a flipbook's current mode with the mode word parsed when the item was built. The sprite
 * is looked up again at each test, so it may appear or vanish in between.
 */
#include "game/solveItems/FlipbookMode.h"

#include "core/XmlNode.h"
#include "game/Screen.h"
#include "scene/sprites/Flipbook.h"

#include <string>

namespace quorl::solveItems
{

unsigned FlipbookMode::s_classID = 0;

SolveItem* FlipbookMode::MakeFlipbookMode(XmlNode const* element, Screen*)
{
    return new FlipbookMode(element);
}

FlipbookMode::FlipbookMode(XmlNode const* element)
    : m_flipbook(XmlNode::GetText(element, "flipbook"), sprites::Flipbook::s_classID),
      m_mode(sprites::Flipbook::ParseMode(XmlNode::GetText(element, "mode"), 0))
{
}

FlipbookMode::~FlipbookMode() = default;

bool FlipbookMode::IsSolved(Screen* screen, unsigned& counted, unsigned& solved)
{
    // An empty name would stand for the acting sprite, and there is none here.
    if (m_flipbook.IsEmpty() || m_flipbook.GetRequiredClassId() == 0)
        return true;
    // The downcast relies on the class id given to m_flipbook in the constructor.
    auto const* const flipbook = static_cast<sprites::Flipbook const*>(
        m_flipbook.GetTypedTarget(screen, static_cast<Sprite*>(nullptr), nullptr));
    // Returning before Tally leaves both counters alone, so a missing flipbook does not hold up
    // the puzzle.
    if (!flipbook)
        return true;
    return Tally(flipbook->GetMode() == m_mode, counted, solved);
}

} // namespace quorl::solveItems
