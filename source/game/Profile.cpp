/*
 * Keeps the list of player profiles, the slot of the active one and the registry of section kinds,
 * and moves them to and from one file. A kind's index in the registry is its id and also the
 * position of its section in a profile, so MakeProfile, GetSection, LoadSections and SaveSections
 * all rely on the two orders matching. Kinds therefore have to be registered before the first
 * profile is made. Init then builds the global profile and reads the file, Save writes the user
 * profiles back, and Shutdown empties everything but the registry; Save does nothing outside that
 * span.
 */
#include "game/Profile.h"

#include "core/Utilities.h"
#include "core/WriteBuffer.h"
#include "core/XmlNode.h"
#include "core/XmlWriter.h"

#include <algorithm>

namespace quorl
{

// --- ProfileSection ------------------------------------------------------------------------

ProfileSection::~ProfileSection() = default;

// The four hooks do nothing here, so a section kind overrides just those it needs.
void ProfileSection::StartSolveBlock(std::string const&, XmlNode const*, Layer*) {}

void ProfileSection::EndSolveBlock(std::string const&) {}

void ProfileSection::StartActivateSolveBlock(std::string const&) {}

void ProfileSection::FinishActivateSolveBlock(std::string const&) {}

bool ProfileSection::GetText(XmlNode const* node, char const* name, std::string& out)
{
    // A missing attribute is not tested before decoding, so the empty out promised for that case
    // rests on DecodeNarrow being handed null. The return value is what tells an absent attribute
    // from an empty one.
    char const* const value = node ? node->GetAttribute(name) : nullptr;
    XmlNode::DecodeNarrow(value, out);
    return value != nullptr;
}

void ProfileSection::GetText(XmlAttribute const* attribute, std::string& out)
{
    XmlNode::DecodeNarrow(attribute->GetValue(), out);
}

// --- Profile -------------------------------------------------------------------------------

char const* const Profile::kFileName = "profiles.qrs";
std::vector<Profile*> Profile::s_profiles;
unsigned Profile::s_activeSlot = Profile::kGlobalSlot;
bool Profile::s_initialised = false;
// Set by Init and read by Save, which must then move the file aside before it writes to the same
// path.
bool Profile::s_refusedFile = false;
std::size_t Profile::s_sizeLimit = Utilities::kMaxFileSize;

namespace
{

wchar_t const kGlobalName[] = L"Quorl";
// "profiles.qrs.bad", then ".bad.2" up to ".bad.99".
constexpr unsigned kMaxAsideNames = 99;

} // namespace

Profile::Profile(unsigned slot, std::wstring const& name) : m_name(name), m_slot(slot) {}

// The profile owns its sections. MakeProfile also relies on this to free a half-built profile.
Profile::~Profile()
{
    for (ProfileSection* section : m_sections)
        delete section;
}

// The id returned stays valid because entries are only appended. A profile made before a kind was
// registered has no section for it, and GetSection then gives null for that id.
unsigned Profile::RegisterSectionFactory(char const* name, ProfileSection* (*make)(),
                                         void (*shutdown)())
{
    std::vector<FactoryData>* const factories = GetFactoryVector();
    factories->push_back(FactoryData{name ? name : "", make, shutdown});
    return unsigned(factories->size() - 1);
}

std::vector<Profile::FactoryData>* Profile::GetFactoryVector()
{
    // Built on the first call, so a kind may register during static initialisation of another
    // source file without depending on the order in which files are initialised.
    static std::vector<FactoryData> s_factories;
    return &s_factories;
}

Profile* Profile::MakeProfile(unsigned slot, std::wstring const& name)
{
    Profile* const profile = new Profile(slot, name);
    for (FactoryData const& kind : *GetFactoryVector())
    {
        ProfileSection* const section = kind.make ? kind.make() : nullptr;
        // A section may not be left out: every later one would move down a place and be found
        // under the wrong id. So one failed factory gives up the whole profile, including the
        // sections made so far.
        if (!section)
        {
            delete profile;
            return nullptr;
        }
        profile->m_sections.push_back(section);
    }
    return profile;
}

bool Profile::CreateProfile(unsigned slot, std::wstring const& name)
{
    // The new profile is complete before the list is touched, so a failure leaves the old global
    // profile listed.
    Profile* const profile = MakeProfile(slot, name);
    if (!profile)
        return false;
    if (slot == kGlobalSlot)
    {
        auto const old = std::find_if(s_profiles.begin(), s_profiles.end(),
                                      [](Profile* p) { return p->m_slot == kGlobalSlot; });
        if (old != s_profiles.end())
        {
            // Listed before the old one goes: a section's destructor may look at the list.
            Profile* const replaced = *old;
            *old = profile;
            delete replaced;
            return true;
        }
    }
    s_profiles.push_back(profile);
    return true;
}

bool Profile::DeleteProfile(unsigned slot)
{
    auto const it = std::find_if(s_profiles.begin(), s_profiles.end(),
                                 [slot](Profile* p) { return p->m_slot == slot; });
    if (it == s_profiles.end())
        return false;
    Profile* const profile = *it;
    // The global profile always exists: a fresh one takes the deleted one's place (and
    // deletes it). Only when no fresh one can be made (a factory gave null) is it unlisted.
    if (slot != kGlobalSlot || !CreateProfile(kGlobalSlot, kGlobalName))
    {
        s_profiles.erase(it);
        delete profile;
    }
    if (slot == s_activeSlot)
        FindValidSlot();
    return true;
}

Profile* Profile::GetProfile(unsigned slot)
{
    for (Profile* profile : s_profiles)
    {
        if (profile->m_slot == slot)
            return profile;
    }
    return nullptr;
}

Profile* Profile::GetActiveProfile()
{
    // A slot that names no profile (a file's `active`, a script selecting an empty slot)
    // lands in the never-saved global profile, never in another player's.
    Profile* const active = GetProfile(s_activeSlot);
    return active ? active : GetProfile(kGlobalSlot);
}

void Profile::FindValidSlot()
{
    // The global slot is the largest unsigned value, so it serves as the starting minimum and
    // loses to every user slot: with slots 2, 5 and the global one listed, the result is 2.
    s_activeSlot = kGlobalSlot;
    for (Profile* profile : s_profiles)
        s_activeSlot = std::min(s_activeSlot, profile->m_slot);
}

ProfileSection* Profile::GetActiveSection(unsigned id)
{
    Profile* const profile = GetActiveProfile();
    return profile ? profile->GetSection(id) : nullptr;
}

ProfileSection* Profile::GetSection(unsigned id) const
{
    return id < m_sections.size() ? m_sections[id] : nullptr;
}

void Profile::LoadSections(XmlNode const* profileElement)
{
    if (!profileElement)
        return;
    std::vector<FactoryData> const& factories = *GetFactoryVector();
    // Bounded by both sizes, as the registry may have grown since this profile was made. A section
    // without an element in the file stays as its factory made it.
    for (std::size_t id = 0; id < m_sections.size() && id < factories.size(); ++id)
    {
        if (XmlNode const* const element =
                profileElement->GetChildByAttribute("name", factories[id].name))
            m_sections[id]->Load(element);
    }
}

void Profile::SaveSections(XmlWriter& writer) const
{
    std::vector<FactoryData> const& factories = *GetFactoryVector();
    for (std::size_t id = 0; id < m_sections.size() && id < factories.size(); ++id)
    {
        writer.StartElement("section");
        writer.AddAttribute("name", factories[id].name);
        m_sections[id]->Save(writer);
        writer.EndElement("section");
    }
}

void Profile::StartSolveBlock(std::string const& block, XmlNode const* element, Layer* layer)
{
    for (ProfileSection* section : m_sections)
        section->StartSolveBlock(block, element, layer);
}

void Profile::EndSolveBlock(std::string const& block)
{
    for (ProfileSection* section : m_sections)
        section->EndSolveBlock(block);
}

void Profile::StartActivateSolveBlock(std::string const& block)
{
    for (ProfileSection* section : m_sections)
        section->StartActivateSolveBlock(block);
}

void Profile::FinishActivateSolveBlock(std::string const& block)
{
    for (ProfileSection* section : m_sections)
        section->FinishActivateSolveBlock(block);
}

// --- The profiles file ---------------------------------------------------------------------

void Profile::Init()
{
    s_initialised = true;
    s_refusedFile = false;
    // Made before the file is read, so that a missing or refused file still leaves a profile to
    // play with.
    CreateProfile(kGlobalSlot, kGlobalName);
    s_activeSlot = kGlobalSlot;

    std::string const path = Utilities::GetUserPath(kFileName);
    XmlDocument const document(XmlNode::ReadFile(path, true));
    if (!document)
    {
        // No document has two causes: with nothing at the path this is a first start, with
        // something there the file was refused.
        s_refusedFile = Utilities::PathExists(path);
        return;
    }
    document->GetAttribute("active", s_activeSlot, 0u);
    for (XmlNode const* child = document->begin(); child; child = child->GetNextSibling())
    {
        std::wstring name;
        unsigned slot = 0;
        child->GetAttribute("name", name);
        child->GetAttribute("slot", slot, 0u);
        // The global profile is never read from the file, and the first profile of a slot
        // is the one kept; a save then writes that one only.
        if (slot == kGlobalSlot || GetProfile(slot))
            continue;
        // Only user slots get this far, and CreateProfile appends those, so the last entry is the
        // new profile.
        if (CreateProfile(slot, name))
            s_profiles.back()->LoadSections(child);
    }
}

bool Profile::MoveRefusedFileAside(std::string const& path)
{
    for (unsigned n = 1; n <= kMaxAsideNames; ++n)
    {
        std::string const aside = n == 1 ? path + ".bad" : path + ".bad." + std::to_string(n);
        // The first free name decides: if the rename to it fails, no further name is tried. The
        // numbering goes from ".bad" straight to ".bad.2".
        if (!Utilities::PathExists(aside))
            return Utilities::RenameFile(path, aside);
    }
    return false; // every name taken
}

void Profile::SetSizeLimit(std::size_t bytes)
{
    s_sizeLimit = bytes ? bytes : Utilities::kMaxFileSize;
}

bool Profile::Save()
{
    if (!s_initialised)
        return false;
    std::string const path = Utilities::GetUserPath(kFileName);
    bool const anyUserProfile = std::any_of(s_profiles.begin(), s_profiles.end(),
                                            [](Profile* p) { return p->m_slot != kGlobalSlot; });
    if (!anyUserProfile)
    {
        if (s_refusedFile)
            return true; // nothing to write, and the refused bytes stay for the player
        // Deleting a file that was not there may report failure, so the absence of the file counts
        // as success too.
        return Utilities::DestroyFile(path) || !Utilities::PathExists(path);
    }

    XmlWriter writer;
    writer.StartElement("profiles");
    // Written as it stands, even when it is the global slot or names no profile; GetActiveProfile
    // copes with both after the next start.
    writer.AddAttribute("active", s_activeSlot);
    for (Profile const* profile : s_profiles)
    {
        if (profile->m_slot == kGlobalSlot)
            continue;
        writer.StartElement("profile");
        writer.AddAttribute("name", profile->m_name);
        writer.AddAttribute("slot", profile->m_slot);
        profile->SaveSections(writer);
        writer.EndElement("profile");
    }
    writer.EndElement("profiles");
    // Never a file the next start would refuse to read; the old one stays.
    if (writer.GetBuffer()->GetLength() >= s_sizeLimit)
        return false;
    writer.GetBuffer()->Encrypt();

    // Done only once the new document is complete and within the limit, so a save given up earlier
    // leaves the refused file at its place.
    if (s_refusedFile)
    {
        if (!MoveRefusedFileAside(path))
            return false;
        // Cleared before the write: the refused bytes are already under another name, so a retry
        // after a failed write must not try to move them again.
        s_refusedFile = false;
    }
    return writer.GetBuffer()->WriteToFile(path);
}

void Profile::Shutdown()
{
    // Unlisted first, then deleted: a section's destructor never finds itself listed.
    std::vector<Profile*> profiles;
    // With the list empty, GetActiveSection gives null to a section's destructor.
    profiles.swap(s_profiles);
    for (Profile* profile : profiles)
        delete profile;
    s_activeSlot = kGlobalSlot;
    s_initialised = false;
    s_refusedFile = false;
    // Runs after the last section is gone, so a kind can release what its sections used. The
    // registry itself is kept, and a later Init can build profiles from it again.
    for (FactoryData const& kind : *GetFactoryVector())
    {
        if (kind.shutdown)
            kind.shutdown();
    }
}

} // namespace quorl
