// The levels section, per profile: one result per level played (in order of first result),
// the index of the highest level passed (-1 when none) and the current level (0 in a new
// profile, not saved). Written as one `score` child per result with `index`, `passed`
// ("1"/"0"), `time` (seconds) and `score`; read by appending a result per child of any
// name, the highest passed index recomputed from the passed ones. An index above the int
// range is kept with its result but never becomes the highest passed.
#pragma once

#include "core/SharedPtr.h"
#include "game/Profile.h"
#include "script/ActionList.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quorl
{
class XmlNode;
} // namespace quorl

namespace quorl::profileSections
{

class Levels : public ProfileSection
{
public:
    struct LevelScore
    {
        unsigned index = 0;
        bool passed = false;
        unsigned time = 0; // milliseconds
        unsigned score = 0;
    };

    // One requirement of a level, read from its `requirements` child.
    struct RequirementData
    {
        enum Type
        {
            kInventoryItem = 0,
            kInventoryGroup = 1,
            kFlagSet = 2,
            kFlagCleared = 3,
            kTokens = 4,
            kLevelPassed = 5
        };
        int type = kLevelPassed;
        unsigned amount = 0; // tokens needed (kTokens)
        std::string name;    // item type, group, flag or level name
    };

    // One level (or placeholder) of the level tables. Its requirements are the first
    // `inheritedCount` entries of s_requirements followed by its own (ForEachRequirement).
    struct LevelData
    {
        std::string name; // also the title key
        std::string display;
        std::string description;
        bool replayable = false; // kept, never read
        unsigned timeLimit = 0;  // milliseconds; 0 = none
        unsigned reward = 0;
        unsigned fastTime = 0; // milliseconds
        unsigned fastReward = 0;
        std::size_t inheritedCount = 0;
        std::vector<RequirementData> requirements; // the level's own
        SharedPtr<ActionList> selectActions;
        SharedPtr<ActionList> passActions;
        SharedPtr<ActionList> failActions;
    };

    // Filled by every loaded `level_data`; only ever appended to (ClearLevelData empties them).
    static std::vector<LevelData> s_levels;
    static std::vector<LevelData> s_placeholders;
    static std::vector<RequirementData> s_requirements; // inherited by every level read later

    // Appends each child of a `level_data` element: `level` to s_levels, others to
    // s_placeholders. Null does nothing.
    static void LoadLevelData(XmlNode const* levelData);
    // out := the level's own requirements read from the element (null: none); records the
    // inherited prefix length in inheritedCount and appends the shared ones to
    // s_requirements. A requirement without its name is skipped.
    static void ReadRequirements(XmlNode const* requirements, LevelData& out);
    // Index in s_levels of the first level of that name; -1 when none.
    static int GetLevelIndex(std::string const& name);
    // Calls f(requirement) for the inherited requirements, then the level's own, until f
    // answers false; false when it stopped early.
    template <typename F> static bool ForEachRequirement(LevelData const& level, F&& f)
    {
        for (std::size_t i = 0; i < level.inheritedCount && i < s_requirements.size(); ++i)
            if (!f(s_requirements[i]))
                return false;
        for (RequirementData const& requirement : level.requirements)
            if (!f(requirement))
                return false;
        return true;
    }
    // Whether the active profile meets the requirement (false without profiles).
    static bool IsMet(RequirementData const& requirement);
    // Test seam: empties the three tables.
    static void ClearLevelData();

    static unsigned s_sectionId;

    static ProfileSection* MakeLevels();
    static void Shutdown();
    // The section of the active profile (Profile::GetActiveSection); null without profiles.
    static Levels* GetActive();

    void Load(XmlNode const* element) override;
    void Save(XmlWriter& writer) const override;
    unsigned GetSectionId() const override { return s_sectionId; }

    // A pass of that level: the highest passed index becomes it when none was passed yet or
    // it is higher (and within the int range).
    void NotePassed(unsigned index);

    // The stored result of that level, or null.
    LevelScore* GetScore(unsigned index);
    LevelScore const* GetScore(unsigned index) const;
    bool HasPassed(unsigned index) const;
    // Records a result: a pass raises the highest passed index first; a new index appends;
    // a pass replaces a fail, a fail never a pass, and within one kind a faster or
    // higher-scoring result replaces the stored one. True when stored.
    bool UpdateScore(LevelScore const& score);

    std::vector<LevelScore> m_scores;
    int m_highestPassed = -1;
    unsigned m_currentLevel = 0; // not saved
};

} // namespace quorl::profileSections
