// The flags section: the names of the raised flags, ordered by byte comparison. Raising
// inserts a name into m_flags, lowering erases it (the flag actions do so directly). The
// empty name may be inserted but never reads as raised. Written as one `flag` child with
// `name` per raised flag, in the set's order; read from every child's `name`, children
// without one skipped.
#pragma once

#include "game/Profile.h"

#include <set>
#include <string>

namespace quorl::profileSections
{

class Flags : public ProfileSection
{
public:
    static unsigned s_sectionId;

    static ProfileSection* MakeFlags();
    static void Shutdown();
    // The section of the active profile (Profile::GetActiveSection); null without profiles.
    static Flags* GetActive();

    void Load(XmlNode const* element) override;
    void Save(XmlWriter& writer) const override;
    unsigned GetSectionId() const override { return s_sectionId; }

    // True when the name is not empty and raised.
    bool GetFlag(std::string const& name) const;

    std::set<std::string> m_flags;
};

} // namespace quorl::profileSections
