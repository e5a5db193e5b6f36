/*
 * Reads the game data file into maps keyed by name and answers look-ups from them. GetInstance
 * creates the object, and Init fills the maps in one pass over the root's children.
 * PlayScreenSequence selects a stored sequence and dispatches an event that reaches OnEvent
 * through the instance's own listener; each later event of that type takes another step. The
 * current sequence and group index hold the position between steps, and a generation counter lets
 * a step notice that a nested play has moved it.
 */
#include "game/GameData.h"

#include "core/Audio.h"
#include "core/PointerContainers.h"
#include "core/XmlNode.h"
#include "game/Screen.h"
#include "script/ActionList.h"
#include "script/ActionSet.h"

#include <cstring>

namespace quorl
{

GameData* GameData::s_instance = nullptr;

namespace
{

std::string Name(XmlNode const* node)
{
    std::string name;
    node->GetAttribute("name", name);
    return name;
}

// A colour channel: the saturating unsigned read, then its low 8 bits.
unsigned Channel(XmlNode const* node, char const* name, unsigned def)
{
    unsigned value = def;
    node->GetAttribute(name, value, def);
    // Higher bits are dropped, not clamped: 300 becomes 44.
    return value & 0xFFu;
}

} // namespace

GameData::GameData() : m_nextScreenListener(this) {}

GameData::~GameData()
{
    EmptyPointerMap(m_screenSequences);
    // This pointer only refers to an entry of the map emptied above, so it is cleared with it.
    m_currentSequence = nullptr;
    m_actionLists.clear();
    m_actionSets.clear();
    m_colors.clear();
    m_startActions.Reset();
}

GameData* GameData::GetInstance()
{
    if (!s_instance)
    {
        s_instance = new GameData();
        s_instance->Init();
    }
    return s_instance;
}

void GameData::Shutdown()
{
    GameData* const instance = s_instance;
    // Cleared before the delete, so code reached from the destructor gets null from PeekInstance
    // and not a half-destroyed object.
    s_instance = nullptr;
    delete instance;
}

void GameData::Init()
{
    XmlNode const* const root = XmlNode::ReadResourceFile(kFileName, true);
    if (!root)
        return;
    m_wasRead = true;
    for (XmlNode const* child = root->begin(); child; child = child->GetNextSibling())
    {
        char const* const tag = child->GetName();
        // Storing through the map's index operator lets a later element replace an earlier one of
        // the same name.
        if (std::strcmp(tag, "action_set") == 0)
            m_actionSets[Name(child)] = ActionSet::Create(child);
        else if (std::strcmp(tag, "action_list") == 0)
            m_actionLists[Name(child)] = ActionList::Create(child, true);
        else if (std::strcmp(tag, "colors") == 0)
            ReadColorTable(child);
        else if (std::strcmp(tag, "start_actions") == 0)
            m_startActions = ActionList::Create(child, true);
        else if (std::strcmp(tag, "stream") == 0)
            Audio::LoadStream(child, nullptr);
        else if (std::strcmp(tag, "wave") == 0)
            Audio::LoadWave(child, nullptr);
        else if (std::strcmp(tag, "screen_sequence") == 0)
        {
            ScreenSequence*& slot = m_screenSequences[Name(child)];
            ScreenSequence* const old = slot;
            slot = ReadScreenSequence(child);
            // The replaced sequence may be the one being walked, and its pointer would dangle
            // after the delete. For a new name the slot starts out null, so there is nothing to
            // delete.
            if (m_currentSequence == old)
                m_currentSequence = nullptr;
            delete old;
        }
    }
    XmlNode::CloseFile(root);
}

void GameData::ReadColorTable(XmlNode const* node)
{
    for (XmlNode const* child = node->begin(); child; child = child->GetNextSibling())
    {
        std::string name;
        if (!child->GetAttribute("name", name))
            continue;
        unsigned const red = Channel(child, "red", 0);
        unsigned const green = Channel(child, "green", 0);
        unsigned const blue = Channel(child, "blue", 0);
        unsigned const alpha = Channel(child, "alpha", 255);
        // Each channel is already cut to 8 bits, so the shifted parts cannot overlap: red 255,
        // green 128, blue 0 and the default alpha give 0xFFFF8000.
        m_colors[name] = alpha << 24 | red << 16 | green << 8 | blue;
    }
}

GameData::ScreenSequence* GameData::ReadScreenSequence(XmlNode const* node)
{
    auto* const sequence = new ScreenSequence;
    for (XmlNode const* group = node->begin(); group; group = group->GetNextSibling())
    {
        // Each child becomes a group whatever its tag. One without usable entries stays as an
        // empty group, which OnEvent passes over.
        sequence->emplace_back();
        ReadScreenGroup(group, sequence->back());
    }
    return sequence;
}

void GameData::ReadScreenGroup(XmlNode const* node, ScreenGroup& group)
{
    for (XmlNode const* entry = node->begin(); entry; entry = entry->GetNextSibling())
    {
        std::string name;
        // An entry without a name would only cost a pointless failed transition.
        if (entry->GetAttribute("name", name))
            group.push_back(name);
    }
}

void GameData::RunStartActions()
{
    if (!m_startActions)
        return;
    // The local strong pointer keeps the list alive while it runs, and the emptied field makes a
    // repeated or nested call return at the test above.
    SharedPtr<ActionList> const run = m_startActions.StrongCopy();
    m_startActions.Reset();
    ActionList::Execute(run, nullptr, nullptr);
}

SharedPtr<ActionList> GameData::GetActionList(std::string const& name) const
{
    auto const it = m_actionLists.find(name);
    return it == m_actionLists.end() ? SharedPtr<ActionList>() : it->second.StrongCopy();
}

SharedPtr<ActionSet> GameData::GetActionSet(std::string const& name) const
{
    auto const it = m_actionSets.find(name);
    return it == m_actionSets.end() ? SharedPtr<ActionSet>() : it->second.StrongCopy();
}

bool GameData::HasColor(std::string const& name) const
{
    return m_colors.count(name) != 0;
}

unsigned GameData::GetColor(std::string const& name) const
{
    auto const it = m_colors.find(name);
    // A stored colour can be 0 too; HasColor tells the two cases apart.
    return it == m_colors.end() ? 0u : it->second;
}

void GameData::PlayScreenSequence(std::string const& name)
{
    auto const it = m_screenSequences.find(name);
    if (it == m_screenSequences.end())
        return;
    m_currentSequence = it->second;
    m_currentGroup = 0;
    // Raised before the dispatch, so a step already running further up the stack sees the change
    // when control returns to it. This also works when the same sequence is played again, which
    // comparing pointers would miss.
    ++m_generation;
    Event<EventSetNextScreenArgListType, Dispatcher>::Dispatch(EventSetNextScreenArgListType());
}

void GameData::OnEvent(EventSetNextScreenArgListType const&)
{
    unsigned const generation = m_generation;
    while (m_currentSequence && m_currentGroup < m_currentSequence->size())
    {
        // By index: the sequences stay as read, but a screen's own actions can play another
        // sequence while it loads, and the step then stops.
        std::size_t const group = m_currentGroup;
        for (std::size_t i = 0; i < (*m_currentSequence)[group].size(); ++i)
        {
            std::string const name = (*m_currentSequence)[group][i];
            bool const loaded = Screen::SetScreen(name);
            // Tested before the position is written, since the old step would otherwise overwrite
            // the group index that the nested play has set.
            if (generation != m_generation)
                return;
            if (loaded)
            {
                // With groups {a, b} and {c}, where a fails and b loads, the index becomes 1. The
                // next event tries c, and once that loads the index equals the size and further
                // events do nothing.
                m_currentGroup = group + 1;
                return;
            }
        }
        m_currentGroup = group + 1;
    }
}

} // namespace quorl
