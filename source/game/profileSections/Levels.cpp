#include "game/profileSections/Levels.h"

#include "core/XmlNode.h"
#include "core/XmlWriter.h"

#include <climits>

namespace quorl::profileSections
{

unsigned Levels::s_sectionId = Profile::kNoSection;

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
    if (index <= unsigned(INT_MAX) && (m_highestPassed < 0 || int(index) > m_highestPassed))
        m_highestPassed = int(index);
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
