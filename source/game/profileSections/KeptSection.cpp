/*
 * Copies a section's XML subtree into a tree of Elements on Load and replays it into the writer on
 * Save. Keep and WriteContent recurse alike, so attributes and children come out in the order they
 * were read.
 */
#include "game/profileSections/KeptSection.h"

#include "core/XmlNode.h"
#include "core/XmlWriter.h"

#include <cstring>

namespace quorl::profileSections
{

unsigned KeptSection::s_sectionId = Profile::kNoSection;

ProfileSection* KeptSection::MakeKeptSection()
{
    return new KeptSection();
}

void KeptSection::Shutdown() {}

void KeptSection::Keep(XmlNode const* node, Element& into, unsigned depth, bool skipName)
{
    for (XmlAttribute const* a = node->GetFirstAttribute(); a; a = a->GetNext())
    {
        // The flag is cleared after the first match, so just one `name` is left out, and only on
        // the section element itself.
        if (skipName && std::strcmp(a->GetName(), "name") == 0)
        {
            skipName = false;
            continue;
        }
        std::string value;
        GetText(a, value);
        into.attributes.emplace_back(a->GetName(), value);
    }
    // Attributes are already copied here, so an element at depth 64 keeps them and loses only its
    // children.
    if (depth >= kMaxDepth)
        return;
    for (XmlNode const* child = node->begin(); child; child = child->GetNextSibling())
    {
        into.children.emplace_back();
        into.children.back().name = child->GetName();
        Keep(child, into.children.back(), depth + 1, false);
    }
}

void KeptSection::Load(XmlNode const* element)
{
    // Starting from an empty tree makes a second Load replace the first.
    m_content = Element();
    Keep(element, m_content, 0, true);
}

void KeptSection::WriteContent(Element const& element, XmlWriter& writer)
{
    for (auto const& attribute : element.attributes)
        writer.AddAttribute(attribute.first.c_str(), attribute.second);
    for (Element const& child : element.children)
    {
        writer.StartElement(child.name.c_str());
        WriteContent(child, writer);
        writer.EndElement();
    }
}

void KeptSection::Save(XmlWriter& writer) const
{
    WriteContent(m_content, writer);
}

} // namespace quorl::profileSections
