// Player profiles and the profiles file.
//
// A Profile is one player's saved progress: a name, a slot and one section per registered
// section kind, owned, indexed by the kind's id. Every profile lives in the static list
// s_profiles (owned, in order of creation); the built-in global profile (slot kGlobalSlot,
// named "Quorl") is made by Init, is active until the file or a script names another, always
// exists from Init to Shutdown and is never saved.
//
// The profiles file "profiles.qrs" in the user folder is enciphered XML, read once by Init
// and written by Save. A file that is there but cannot be read is refused: play starts with
// the global profile alone, and the refused bytes are never deleted or overwritten. They are
// moved aside to the first free name of "profiles.qrs.bad", ".bad.2" ... ".bad.99" by the
// first save that has a profile to write. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quorl
{

class Layer;
class XmlAttribute;
class XmlNode;
class XmlWriter;

// The base of every section kind. Sections hold no shared state; each kind registers a
// factory through Profile::RegisterSectionFactory and keeps the id it was given.
class ProfileSection
{
public:
    virtual ~ProfileSection();
    // Fills a new, empty section from its element of the profiles file.
    virtual void Load(XmlNode const* element) = 0;
    // Writes the section's attributes and children into the `section` element the caller
    // has opened (its `name` already written).
    virtual void Save(XmlWriter& writer) const = 0;
    virtual unsigned GetSectionId() const = 0;
    // A solve block of a screen's logic file begins, its element has been read, it becomes
    // the current block (before and after its start actions run). Empty here.
    virtual void StartSolveBlock(std::string const& block, XmlNode const* element, Layer* layer);
    virtual void EndSolveBlock(std::string const& block);
    virtual void StartActivateSolveBlock(std::string const& block);
    virtual void FinishActivateSolveBlock(std::string const& block);

    ProfileSection() = default;
    ProfileSection(ProfileSection const&) = delete;
    ProfileSection& operator=(ProfileSection const&) = delete;

    // A narrow attribute of the profiles file, its entities decoded (XmlNode::DecodeNarrow),
    // so that texts the writer escaped come back byte for byte. False and out empty when
    // absent (or when node is null).
    static bool GetText(XmlNode const* node, char const* name, std::string& out);
    // The same for an attribute already found (never null).
    static void GetText(XmlAttribute const* attribute, std::string& out);
};

class Profile
{
public:
    // One registered section kind: its element name in the file, its factory and the
    // function called once at shutdown.
    struct FactoryData
    {
        std::string name;
        ProfileSection* (*make)();
        void (*shutdown)();
    };

    static constexpr unsigned kGlobalSlot = 4294967295u;
    // An id no kind has: a section class that has not registered looks up nothing.
    static constexpr unsigned kNoSection = 4294967295u;
    static char const* const kFileName; // "profiles.qrs"
    static std::vector<Profile*> s_profiles;
    static unsigned s_activeSlot; // kGlobalSlot at first

    ~Profile();
    Profile(Profile const&) = delete;
    Profile& operator=(Profile const&) = delete;

    // --- The registry of section kinds -----------------------------------------------------
    // Appends a kind and returns its id (its index in the registry and in every profile).
    static unsigned RegisterSectionFactory(char const* name, ProfileSection* (*make)(),
                                           void (*shutdown)());
    // The registry, built empty on first use.
    static std::vector<FactoryData>* GetFactoryVector();

    // --- The profiles ------------------------------------------------------------------------
    // Makes the global profile (active), then reads the profiles file. A missing file leaves
    // the global profile alone; a file that cannot be read is refused (see above). Profiles
    // of the file are listed in file order; one of the global slot, or of a slot an earlier
    // profile of the file took, is dropped. The file's `active` is kept as it is.
    static void Init();
    // Writes the profiles file, or deletes it when no profile but the global one exists (a
    // refused file then stays where it is). Through a temporary file renamed over the old
    // one, so a failure at any point leaves the old file as it was. True when the file on
    // disk now matches the profiles; false, the file untouched, before Init, after Shutdown,
    // for a document the reader would refuse (Utilities::kMaxFileSize or more), when a
    // refused file cannot be moved aside (no free name, or the rename fails), or when the
    // write fails.
    static bool Save();
    // Deletes every profile, then calls every kind's shutdown function in registration order.
    static void Shutdown();

    // Makes a profile with a new section of every kind in id order and appends it; false,
    // and nothing listed, when a factory gives null. The active slot does not change. A
    // second profile of a taken user slot is allowed; a new global profile replaces the old
    // one in its place in the list.
    static bool CreateProfile(unsigned slot, std::wstring const& name);
    // Deletes the first profile of that slot (false when there is none); when it was the
    // active slot, FindValidSlot. The global profile is made again, fresh, in its place.
    static bool DeleteProfile(unsigned slot);
    // The first profile of that slot in list order, or null.
    static Profile* GetProfile(unsigned slot);
    // GetProfile(s_activeSlot), or the global profile when the active slot names no profile
    // (the active slot itself stays as set). Null only before Init and after Shutdown.
    static Profile* GetActiveProfile();
    // Active slot := the smallest slot among the listed profiles (kGlobalSlot when only the
    // global profile is left).
    static void FindValidSlot();
    // The section of that kind in GetActiveProfile(); null with no profile at all or an id
    // out of range. The sections' GetActive() accessors go through this.
    static ProfileSection* GetActiveSection(unsigned id);

    // Test seam: the document size at or above which Save writes nothing; 0 restores the
    // reader's limit, Utilities::kMaxFileSize.
    static void SetSizeLimit(std::size_t bytes);

    // --- One profile -----------------------------------------------------------------------
    std::wstring const& GetName() const { return m_name; }
    void SetName(std::wstring const& name) { m_name = name; }
    unsigned GetSlot() const { return m_slot; }
    // The section of that kind id, or null when out of range.
    ProfileSection* GetSection(unsigned id) const;

    // For each kind in id order, the first child of the element, of any name, whose `name`
    // is the kind's name is handed to that section's Load; other children are ignored.
    void LoadSections(XmlNode const* profileElement);
    // One `section` element per section in id order: `name`, then the section's own content.
    void SaveSections(XmlWriter& writer) const;

    // The solve model's hooks, passed to every section in id order.
    void StartSolveBlock(std::string const& block, XmlNode const* element, Layer* layer);
    void EndSolveBlock(std::string const& block);
    void StartActivateSolveBlock(std::string const& block);
    void FinishActivateSolveBlock(std::string const& block);

private:
    Profile(unsigned slot, std::wstring const& name);
    // A profile with a section of every kind, or null when a factory gives null.
    static Profile* MakeProfile(unsigned slot, std::wstring const& name);
    // Moves a refused file aside to the first free ".bad" name; false when it cannot.
    static bool MoveRefusedFileAside(std::string const& path);

    std::wstring m_name;
    unsigned m_slot;
    std::vector<ProfileSection*> m_sections;

    static bool s_initialised;
    static bool s_refusedFile; // a file stood at the path that Init could not read
    static std::size_t s_sizeLimit;
};

} // namespace quorl
