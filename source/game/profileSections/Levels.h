// The levels section, per profile: one result per level played (in order of first result),
// the index of the highest level passed (-1 when none) and the current level (0 in a new
// profile, not saved). Written as one `score` child per result with `index`, `passed`
// ("1"/"0"), `time` (seconds) and `score`; read by appending a result per child of any
// name, the highest passed index recomputed from the passed ones. An index above the int
// range is kept with its result but never becomes the highest passed.
#pragma once

#include "game/Profile.h"

#include <vector>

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

    std::vector<LevelScore> m_scores;
    int m_highestPassed = -1;
    unsigned m_currentLevel = 0; // not saved
};

} // namespace quorl::profileSections
