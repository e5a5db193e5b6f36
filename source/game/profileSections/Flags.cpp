/*
 * Keeps raised flags as a set of names, where presence alone means raised, and converts it to and
 * from child elements.
 */
#include "game/profileSections/Flags.h"

#include "core/XmlNode.h"
#include "core/XmlWriter.h"

namespace quorl::profileSections
{

unsigned Flags::s_sectionId = Profile::kNoSection;

ProfileSection* Flags::MakeFlags()
{
    return new Flags();
}

void Flags::Shutdown() {}

Flags* Flags::GetActive()
{
    return static_cast<Flags*>(Profile::GetActiveSection(s_sectionId));
}

void Flags::Load(XmlNode const* element)
{
    std::string name;
    // The child's tag isn't checked, only its name. Names are added to those already in the set,
    // and duplicates collapse into one.
    for (XmlNode const* child = element->begin(); child; child = child->GetNextSibling())
    {
        if (GetText(child, "name", name))
            m_flags.insert(name);
    }
}

void Flags::Save(XmlWriter& writer) const
{
    for (std::string const& name : m_flags)
    {
        writer.StartElement("flag");
        writer.AddAttribute("name", name);
        writer.EndElement("flag");
    }
}

bool Flags::GetFlag(std::string const& name) const
{
    return !name.empty() && m_flags.count(name) != 0;
}

} // namespace quorl::profileSections
