#include "game/profileSections/Hints.h"

#include "core/XmlNode.h"
#include "core/XmlWriter.h"
#include "script/ActionList.h"

namespace quorl::profileSections
{

unsigned Hints::s_sectionId = Profile::kNoSection;

ProfileSection* Hints::MakeHints()
{
    return new Hints();
}

void Hints::Shutdown() {}

Hints* Hints::GetActive()
{
    return static_cast<Hints*>(Profile::GetActiveSection(s_sectionId));
}

Hints::Hints() : m_transitionListener(this) {}

void Hints::Load(XmlNode const* element)
{
    element->GetAttribute("number", m_number, 0u);
    element->GetAttribute("max", m_max, 0u);
}

void Hints::Save(XmlWriter& writer) const
{
    writer.AddAttribute("number", m_number);
    writer.AddAttribute("max", m_max);
}

void Hints::SetHints(unsigned number, unsigned max, bool update)
{
    m_number = number;
    m_max = max;
    if (update)
        UpdateDisplay();
}

bool Hints::AddHint(bool update)
{
    if (m_number >= m_max)
        return false;
    ++m_number;
    if (update)
        UpdateDisplay();
    return true;
}

bool Hints::UseHint(bool update)
{
    if (m_number == 0)
        return false;
    --m_number;
    if (update)
        UpdateDisplay();
    return true;
}

void Hints::SetUpdateActions(unsigned count, SharedPtr<ActionList> list)
{
    m_updateLists[count] = list;
    if (count == m_number)
        UpdateDisplay();
}

void Hints::UpdateDisplay()
{
    auto const it = m_updateLists.find(m_number);
    if (it == m_updateLists.end() || !it->second)
        return;
    // A strong copy: the list lives on if the script deletes this profile, and nothing of
    // this section is touched once it has run.
    SharedPtr<ActionList> const list = it->second.StrongCopy();
    ActionList::Execute(list, nullptr, nullptr);
}

void Hints::OnEvent(EventLayerTransitionArgListType const&)
{
    // Taken out first, so a list that a destructor reaches never finds the map half-emptied.
    std::map<unsigned, SharedPtr<ActionList>> lists;
    lists.swap(m_updateLists);
}

} // namespace quorl::profileSections
