// A gesture table: which action list runs for which cursor mode and gesture. Built once from
// an `action_set` element (one entry per child, in document order) and never changed; held
// through SharedPtr by its sprite, its layer or the game data. Runs and listeners hold their
// own strong pointers to the entries' lists, not to the set.
//
// An entry applies in the cursor modes it names ("any" in every mode; none named: never), for
// the gestures of its mask (unknown names add no bit), and at least its duration (ms) and at
// most its count (0xFFFFFFFF: any). Nothing here fails loudly: an entry that never matches is
// simply never run. Main thread only.
#pragma once

#include "core/SharedPtr.h"

#include <set>
#include <string>
#include <vector>

namespace quorl
{

class ActionList;
class Layer;
class Sprite;
class XmlNode;

class ActionSet
{
public:
    static constexpr unsigned kAnyCount = 0xFFFFFFFFu;

    struct ActionListData
    {
        std::set<std::string> modes;
        std::string name;
        SharedPtr<ActionList> trueList;
        SharedPtr<ActionList> falseList;
        unsigned gestures = 0;
        unsigned duration = 0; // ms
        unsigned count = kAnyCount;
    };

    // A new set in a new strong pointer alone in its ring.
    static SharedPtr<ActionSet> Create(XmlNode const* node);

    // One entry per child element of `node`; null gives an empty set.
    explicit ActionSet(XmlNode const* node = nullptr);
    ~ActionSet();
    ActionSet(ActionSet const&) = delete;
    ActionSet& operator=(ActionSet const&) = delete;

    // Starts the true list of the first entry that has one, shares a bit with `gestures`, asks
    // for at most `duration`, at most `count` (or any) and applies in `mode`. Never a false
    // list; no match does nothing.
    void Execute(std::string mode, unsigned gestures, Layer* layer, Sprite* sprite,
                 unsigned duration, unsigned count);
    // Every entry of a gesture other than over and out that applies in `mode` becomes a
    // gesture listener (those without a true list too).
    void Activate(std::string const& mode, Layer* layer, Sprite* sprite);
    // As Activate, less the multi-click entries: their listeners of the first press still wait.
    void Reactivate(std::string const& mode, Layer* layer, Sprite* sprite);
    // The first entry of that name becomes a listener, whatever its modes and mask.
    void ActivateNamedListener(std::string const& name, Layer* layer, Sprite* sprite);
    // The first entry of that name, or null.
    ActionListData* GetNamedListener(std::string const& name);

    std::vector<ActionListData*> const& GetEntries() const { return m_entries; }

    // Inserts the '|'-separated words: an empty text none, a trailing '|' the empty word.
    static void ParseModeSet(std::set<std::string>& modes, std::string const& text);
    // Exact, case-sensitive membership.
    static bool HasMode(std::set<std::string>& modes, std::string const& mode);
    static bool HasMode(std::set<std::string>& modes, char const* mode);

private:
    void ActivateEntries(std::string const& mode, Layer* layer, Sprite* sprite,
                         unsigned skipped);
    static bool AppliesIn(ActionListData& entry, std::string const& mode);
    static void Listen(ActionListData const& entry, Layer* layer, Sprite* sprite);

    std::vector<ActionListData*> m_entries; // owned
};

} // namespace quorl
