/*
 * Fills the static level tables from XML and keeps one profile's results against them.
 * Requirements pile up in a shared list while levels are read, so the order of loading decides
 * what each level inherits. IsMet tests one requirement against the sections of the active
 * profile. Results refer to levels by their index in s_levels, so that order also fixes which
 * level a saved result belongs to.
 */
#include "game/profileSections/Levels.h"

#include "core/XmlNode.h"
#include "core/XmlWriter.h"
#include "game/InventoryDisplay.h"
#include "game/profileSections/Flags.h"
#include "game/profileSections/Inventory.h"
#include "game/profileSections/Tokens.h"
#include "script/ActionList.h"

#include <cstring>

#include <climits>

namespace quorl::profileSections
{

unsigned Levels::s_sectionId = Profile::kNoSection;
std::vector<Levels::LevelData> Levels::s_levels;
std::vector<Levels::LevelData> Levels::s_placeholders;
std::vector<Levels::RequirementData> Levels::s_requirements;

void Levels::LoadLevelData(XmlNode const* levelData)
{
    if (!levelData)
        return;
    for (XmlNode const* child = levelData->begin(); child; child = child->GetNextSibling())
    {
        LevelData level;
        child->GetAttribute("name", level.name);
        child->GetAttribute("display", level.display);
        child->GetAttribute("description", level.description);
        child->GetBoolAttribute("replayable", level.replayable, false);
        child->GetTimeAttribute("time_limit", level.timeLimit, 0u);
        child->GetAttribute("reward", level.reward, 0u);
        child->GetTimeAttribute("fast_time", level.fastTime, 0u);
        child->GetAttribute("fast_reward", level.fastReward, 0u);
        XmlNode const* const requirements = child->GetChild("requirements");
        XmlNode const* select = child->GetChild("select_actions");
        XmlNode const* const pass = child->GetChild("pass_actions");
        XmlNode const* const fail = child->GetChild("fail_actions");
        // Short form: an element with children but none of the four known ones is itself taken as
        // the select actions.
        if (!requirements && !select && !pass && !fail && child->begin())
            select = child;
        // Called even when `requirements` is null, because it also records how many shared
        // requirements came before this level.
        ReadRequirements(requirements, level);
        level.selectActions = ActionList::Create(select, true);
        level.passActions = ActionList::Create(pass, true);
        level.failActions = ActionList::Create(fail, true);
        // Placeholders take no index in s_levels, yet the requirements they share have already
        // been added for the levels read after them.
        if (std::strcmp(child->GetName(), "level") == 0)
            s_levels.push_back(std::move(level));
        else
            s_placeholders.push_back(std::move(level));
    }
}

void Levels::ReadRequirements(XmlNode const* requirements, LevelData& out)
{
    // Taken before the loop appends, so the level's own shared requirements are not visited twice.
    // With 3 entries so far and 2 new shared ones, this level has a prefix of 3 plus its own 2,
    // and the next level starts with a prefix of 5.
    out.inheritedCount = s_requirements.size();
    out.requirements.clear();
    if (!requirements)
        return;
    struct Kind
    {
        char const* tag;
        int type;
        char const* attribute;
    };
    // A null attribute marks the kind that has no name and reads `amount` instead.
    static Kind const kKinds[] = {
        {"inventory_item", RequirementData::kInventoryItem, "item"},
        {"inventory_group", RequirementData::kInventoryGroup, "group"},
        {"flag_set", RequirementData::kFlagSet, "flag"},
        {"flag_cleared", RequirementData::kFlagCleared, "flag"},
        {"tokens", RequirementData::kTokens, nullptr},
    };
    for (XmlNode const* child = requirements->begin(); child; child = child->GetNextSibling())
    {
        RequirementData requirement;
        // A tag that matches no kind keeps the default type kLevelPassed and reads `name`, so it
        // asks for a level to be passed.
        char const* attribute = "name";
        for (Kind const& kind : kKinds)
            if (std::strcmp(child->GetName(), kind.tag) == 0)
            {
                requirement.type = kind.type;
                attribute = kind.attribute;
                break;
            }
        if (attribute)
        {
            child->GetAttribute(attribute, requirement.name);
            if (requirement.name.empty())
                continue;
        }
        else
            child->GetAttribute("amount", requirement.amount, 0u);
        bool thisLevelOnly = false;
        child->GetBoolAttribute("this_level_only", thisLevelOnly, false);
        // The shared copy is made first, because the move below may leave the requirement without
        // its name.
        if (!thisLevelOnly)
            s_requirements.push_back(requirement);
        out.requirements.push_back(std::move(requirement));
    }
}

int Levels::GetLevelIndex(std::string const& name)
{
    // The INT_MAX bound keeps the returned index from turning negative, which callers take for not
    // found.
    for (std::size_t i = 0; i < s_levels.size() && i <= std::size_t(INT_MAX); ++i)
        if (s_levels[i].name == name)
            return int(i);
    return -1;
}

bool Levels::IsMet(RequirementData const& requirement)
{
    switch (requirement.type)
    {
    case RequirementData::kInventoryItem:
    {
        Inventory const* const inventory = Inventory::GetActive();
        return inventory && inventory->HasItemType(requirement.name);
    }
    case RequirementData::kInventoryGroup:
    {
        Inventory* const inventory = Inventory::GetActive();
        if (!inventory)
            return false;
        for (unsigned i = 0; i < inventory->GetNumEntries(); ++i)
        {
            unsigned count = 0;
            Inventory::ItemData const* const item = inventory->GetItemType(i, count);
            // One entry of the group is enough, whatever its count; entries without item data are
            // skipped.
            if (item && InventoryDisplay::GetItemGroup(item->type) == requirement.name)
                return true;
        }
        return false;
    }
    case RequirementData::kFlagSet:
    case RequirementData::kFlagCleared:
    {
        Flags const* const flags = Flags::GetActive();
        // Without a flags section both kinds fail, so a cleared flag is not assumed just because
        // there is nothing to read.
        if (!flags)
            return false;
        // One comparison serves both kinds: for kFlagCleared the right side is false, so a flag
        // that is down gives false == false and is met.
        return flags->GetFlag(requirement.name) == (requirement.type == RequirementData::kFlagSet);
    }
    case RequirementData::kTokens:
    {
        Tokens const* const tokens = Tokens::GetActive();
        return tokens && tokens->m_amount >= requirement.amount;
    }
    default:
    {
        Levels const* const levels = GetActive();
        // The name is looked up at each test and not while reading, so a requirement may name a
        // level that is loaded later. An unknown name gives -1 and is not met.
        int const index = GetLevelIndex(requirement.name);
        return levels && index >= 0 && levels->HasPassed(unsigned(index));
    }
    }
}

void Levels::ClearLevelData()
{
    s_levels.clear();
    s_placeholders.clear();
    s_requirements.clear();
}

ProfileSection* Levels::MakeLevels()
{
    return new Levels();
}

void Levels::Shutdown() {}

Levels* Levels::GetActive()
{
    return static_cast<Levels*>(Profile::GetActiveSection(s_sectionId));
}

void Levels::NotePassed(unsigned index)
{
    // The range test comes first so that the cast cannot yield a negative index.
    if (index <= unsigned(INT_MAX) && (m_highestPassed < 0 || int(index) > m_highestPassed))
        m_highestPassed = int(index);
}

Levels::LevelScore* Levels::GetScore(unsigned index)
{
    for (LevelScore& score : m_scores)
        if (score.index == index)
            return &score;
    return nullptr;
}

Levels::LevelScore const* Levels::GetScore(unsigned index) const
{
    // The other overload only searches, so casting const away changes nothing.
    return const_cast<Levels*>(this)->GetScore(index);
}

bool Levels::HasPassed(unsigned index) const
{
    LevelScore const* const score = GetScore(index);
    return score && score->passed;
}

bool Levels::UpdateScore(LevelScore const& score)
{
    // Done before the stored result is compared, so a pass that is then rejected as slower still
    // counts here.
    if (score.passed)
        NotePassed(score.index);
    LevelScore* const stored = GetScore(score.index);
    if (!stored)
    {
        m_scores.push_back(score);
        return true;
    }
    if (!score.passed && stored->passed)
        return false;
    // Within one kind, being better in either value is enough, and the result is replaced whole.
    // With 60000 ms and 500 points stored, 50000 ms and 300 points replaces both.
    if (score.passed == stored->passed && score.time >= stored->time && score.score <= stored->score)
        return false;
    *stored = score;
    return true;
}

void Levels::Load(XmlNode const* element)
{
    for (XmlNode const* child = element->begin(); child; child = child->GetNextSibling())
    {
        LevelScore score;
        child->GetAttribute("index", score.index, 0u);
        child->GetBoolAttribute("passed", score.passed, false);
        child->GetTimeAttribute("time", score.time, 0u);
        child->GetAttribute("score", score.score, 0u);
        // Appended without a search for the index; if two children share one, GetScore finds the
        // first.
        m_scores.push_back(score);
        if (score.passed)
            NotePassed(score.index);
    }
}

void Levels::Save(XmlWriter& writer) const
{
    for (LevelScore const& score : m_scores)
    {
        writer.StartElement("score");
        writer.AddAttribute("index", score.index);
        writer.AddAttribute("passed", score.passed ? '1' : '0');
        writer.AddTimeAttribute("time", score.time);
        writer.AddAttribute("score", score.score);
        writer.EndElement("score");
    }
}

} // namespace quorl::profileSections
