// A section kind this engine does not read yet: it keeps whatever its `section` element
// held (attributes after `name`, children, entities decoded) and writes it back unchanged,
// so a file's progress for that kind survives every save. Children nested more than
// kMaxDepth levels below the section are dropped. It holds the item-list slot until that
// section is built.
#pragma once

#include "game/Profile.h"

#include <string>
#include <utility>
#include <vector>

namespace quorl::profileSections
{

class KeptSection : public ProfileSection
{
public:
    static constexpr unsigned kMaxDepth = 64;
    static unsigned s_sectionId;

    static ProfileSection* MakeKeptSection();
    static void Shutdown();

    void Load(XmlNode const* element) override;
    void Save(XmlWriter& writer) const override;
    unsigned GetSectionId() const override { return s_sectionId; }

private:
    struct Element
    {
        std::string name;
        std::vector<std::pair<std::string, std::string>> attributes;
        std::vector<Element> children;
    };

    // Copies the attributes (all but the first `name` when `skipName`) and, while depth
    // allows, the children.
    static void Keep(XmlNode const* node, Element& into, unsigned depth, bool skipName);
    static void WriteContent(Element const& element, XmlWriter& writer);

    Element m_content; // the section element's own attributes and children
};

} // namespace quorl::profileSections
