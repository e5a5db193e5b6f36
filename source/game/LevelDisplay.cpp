/*
 * Fills the groups of sprites that present levels on a screen and reacts when one of them is
 * chosen. The constructor walks the children of its element; for each it resolves the sprites, has
 * ChooseLevel pick an index, appends the slot and lets FillSlot write the level's data into the
 * sprites. The append has to come after the choice and before the next child, since ChooseLevel
 * asks IsDisplayed about the slots already in m_slots so that two slots do not share a level.
 * Later the select event is matched against those same slots, and the destroying event ends the
 * object.
 */
#include "game/LevelDisplay.h"

#include "core/RandNum.h"
#include "core/XmlNode.h"
#include "game/profileSections/Levels.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "scene/sprites/Marker.h"
#include "scene/sprites/String.h"
#include "script/ActionList.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionText.h"

#include <cstdint>

namespace quorl
{

using profileSections::Levels;

namespace
{

// The level data a slot shows when there is neither a level nor a placeholder.
Levels::LevelData const& EmptyData()
{
    static Levels::LevelData const s_empty;
    return s_empty;
}

// Accepts null, because a slot may lack a sprite or have lost it. A sprite already in the wanted
// state is left alone, so UpdateMouseState is called only after a real change.
void SetEnabled(Sprite* sprite, bool enabled)
{
    if (!sprite || sprite->IsEnabled() == enabled)
        return;
    sprite->SetEnabled(enabled);
    sprite->UpdateMouseState();
}

void ShowKey(sprites::String* string, std::string const& key)
{
    if (!string)
        return;
    string->SetKey(key);
    string->SetPrefix(std::wstring());
    string->SetSuffix(std::wstring());
}

// Zero counts as no time and hides the string; nothing here makes it visible again. A non-zero
// time that rounds to zero still shows: 300 ms gives the prefix "0" and the suffix "00".
void ShowTime(sprites::String* string, unsigned ms)
{
    if (!string)
        return;
    if (ms == 0)
    {
        string->SetVisible(false);
        return;
    }
    std::wstring minutes;
    std::wstring seconds;
    LevelDisplay::FormatTime(ms, minutes, seconds);
    string->SetPrefix(minutes);
    string->SetSuffix(seconds);
}

void ShowNumber(sprites::String* string, unsigned value)
{
    if (!string)
        return;
    if (value == 0)
    {
        string->SetVisible(false);
        return;
    }
    string->SetPrefix(std::to_wstring(value));
    string->SetSuffix(std::wstring());
}

} // namespace

LevelDisplay::LevelDisplay(Layer* layer, XmlNode const* element)
    : m_layer(layer), m_selectListener(this), m_destroyListener(this)
{
    if (!element)
        return;
    Levels const* const levels = Levels::GetActive();
    // The level after the highest passed one, in unsigned arithmetic (0 when none).
    unsigned const base = unsigned(levels ? levels->m_highestPassed : -1) + 1u;
    for (XmlNode const* child = element->begin(); child; child = child->GetNextSibling())
    {
        // The results of GetSprite are ignored: a slot with unresolved sprites is kept, still
        // takes up its level, and FillSlot passes over the empty handles.
        SlotData slot;
        GetSprite(child, "name", slot.name);
        GetSprite(child, "display", slot.display);
        GetSprite(child, "description", slot.description);
        GetSprite(child, "time_limit", slot.timeLimit);
        GetSprite(child, "reward", slot.reward);
        GetSprite(child, "fast_time", slot.fastTime);
        GetSprite(child, "fast_reward", slot.fastReward);
        unsigned const index = ChooseLevel(child, base);
        // An index past the table means the search found nothing; levelIndex then keeps its -1.
        if (index < Levels::s_levels.size())
            slot.levelIndex = int(index);
        m_slots.push_back(slot);
        FillSlot(m_slots.back());
    }
}

template <typename T>
bool LevelDisplay::GetSprite(XmlNode const* element, char const* attribute, LivePtr<T>& out) const
{
    out.Reset();
    std::string const text = actions::AttributeText(element, attribute);
    unsigned const classId = T::s_classID;
    if (text.empty() || classId == 0)
        return false;
    Sprite* const sprite = TargetSprite(text, classId).GetTypedTarget(m_layer, nullptr, nullptr);
    // The type must equal T's own class id, which is what makes the static_cast below valid.
    if (!sprite || sprite->GetType() != classId)
        return false;
    out = LivePtr<T>(static_cast<T*>(sprite));
    return true;
}

// Starts from base plus the child's offset, shifts that at random when a range is given, then
// steps past levels that are passed, displayed or locked. It steps up for a positive offset and
// down for zero or a negative one. With base 5 and offset 1 it starts at 6 and, if 6 is locked,
// tries 7; with offset -1 it starts at 4 and goes on to 3. The result may lie outside the table,
// so the caller must test it.
unsigned LevelDisplay::ChooseLevel(XmlNode const* child, unsigned base) const
{
    int offset = 0;
    child->GetAttribute("offset", offset, 0);
    unsigned range = 0;
    child->GetAttribute("range", range, 0u);
    std::int64_t start = std::int64_t(base) + offset;
    if (start < 0)
        start = 0;
    if (range != 0)
    {
        // 64-bit: twice a range of 2^31 or more does not wrap to 0.
        std::int64_t const span = 2 * std::int64_t(range);
        // For a non-negative draw the shift lies between -range and range - 1: with range 2 the
        // span is 4, and a draw of 7 gives 7 % 4 - 2 = 1.
        std::int64_t const d = std::int64_t(RandNum::GetDefault()->Next()) % span - range;
        start += d;
        if (start < 0)
            start = 0;
    }
    // Capped before the narrowing cast, which would otherwise turn 4294967296 into level 0.
    if (start > std::int64_t(4294967295u))
        start = 4294967295u;
    unsigned index = unsigned(start);
    Levels const* const levels = Levels::GetActive();
    std::size_t const count = Levels::s_levels.size();
    // Going down from 0 wraps off the table, which ends the search.
    while (index < count &&
           ((levels && levels->HasPassed(index)) || IsDisplayed(index) || IsLocked(index)))
        index = offset > 0 ? index + 1u : index - 1u;
    return index;
}

void LevelDisplay::FillSlot(SlotData& slot) const
{
    bool const isLevel = slot.levelIndex >= 0;
    Levels::LevelData const* data = &EmptyData();
    if (isLevel)
        data = &Levels::s_levels[std::size_t(slot.levelIndex)];
    else if (!Levels::s_placeholders.empty())
        data = &Levels::s_placeholders[RandNum::GetDefault()->Next() %
                                       Levels::s_placeholders.size()];

    ShowKey(slot.name.Get(), data->name);
    if (sprites::Marker* const marker = slot.display.Get(); marker && !data->display.empty())
        marker->SetSprite(TargetSprite(data->display)
                              .GetTarget(m_layer, static_cast<Sprite*>(nullptr), nullptr));
    ShowKey(slot.description.Get(), data->description);
    ShowTime(slot.timeLimit.Get(), data->timeLimit);
    ShowNumber(slot.reward.Get(), data->reward);
    ShowTime(slot.fastTime.Get(), data->fastTime);
    ShowNumber(slot.fastReward.Get(), data->fastReward);

    for (Sprite* const sprite :
         {static_cast<Sprite*>(slot.name.Get()), static_cast<Sprite*>(slot.display.Get()),
          static_cast<Sprite*>(slot.description.Get()), static_cast<Sprite*>(slot.timeLimit.Get()),
          static_cast<Sprite*>(slot.reward.Get()), static_cast<Sprite*>(slot.fastTime.Get()),
          static_cast<Sprite*>(slot.fastReward.Get())})
        SetEnabled(sprite, isLevel);
}

// The half second added before the truncating cast rounds to the nearest second. For 65000 ms that
// gives 65, so minutes is "1" and seconds "05". Minutes are neither padded nor carried into hours.
void LevelDisplay::FormatTime(unsigned ms, std::wstring& minutes, std::wstring& seconds)
{
    unsigned const s = unsigned(float(ms) * 0.001f + 0.5f);
    minutes = std::to_wstring(s / 60u);
    unsigned const rest = s % 60u;
    seconds.clear();
    seconds += wchar_t(L'0' + rest / 10u);
    seconds += wchar_t(L'0' + rest % 10u);
}

bool LevelDisplay::IsDisplayed(unsigned index) const
{
    // Placeholders are skipped before the cast, as their -1 would otherwise equal index
    // 4294967295.
    for (SlotData const& slot : m_slots)
        if (slot.levelIndex >= 0 && unsigned(slot.levelIndex) == index)
            return true;
    return false;
}

bool LevelDisplay::IsLocked(unsigned index)
{
    if (index >= Levels::s_levels.size())
        return false;
    return !Levels::ForEachRequirement(Levels::s_levels[index], &Levels::IsMet);
}

void LevelDisplay::OnEvent(EventSelectLevelArgListType const& e)
{
    Sprite* const sprite = e.sprite.Get();
    if (!sprite)
        return;
    for (SlotData const& slot : m_slots)
    {
        Sprite* const members[] = {slot.name.Get(),      slot.display.Get(), slot.description.Get(),
                                   slot.timeLimit.Get(), slot.reward.Get(),  slot.fastTime.Get(),
                                   slot.fastReward.Get()};
        bool owns = false;
        for (Sprite* const member : members)
            owns = owns || (member && member == sprite);
        if (!owns)
            continue;
        if (slot.levelIndex < 0 || std::size_t(slot.levelIndex) >= Levels::s_levels.size())
            return;
        Levels* const levels = Levels::GetActive();
        if (!levels)
            return;
        // Set before the list runs, so its actions already find the chosen level as the current
        // one.
        levels->m_currentLevel = unsigned(slot.levelIndex);
        SharedPtr<ActionList> const list =
            Levels::s_levels[std::size_t(slot.levelIndex)].selectActions.StrongCopy();
        if (list && list->GetNumActions() > 0)
            ActionList::Execute(list, m_layer, nullptr);
        return;
    }
}

void LevelDisplay::OnEvent(EventDestroyingLayerArgListType const& e)
{
    // The delete must stay the last step, as no member may be touched after it. It also requires
    // the object to have been made with new.
    if (e.layer == m_layer)
        delete this;
}

} // namespace quorl
