// What the game data file "./gamedata.xml" gives the whole game: action lists and action
// sets that every layer finds by name (the last step of every name lookup), the table of
// named colours, the start actions that choose the first screen, the streams and waves that
// belong to no layer, and named screen sequences walked one screen at a time.
//
// A singleton made on first use (GetInstance) and ended by Shutdown. The file is read once,
// enciphered, from the resource folder; a missing or unparseable file leaves the game data
// empty and only records that it was not read (WasRead), which the game's entry point turns
// into its start-up error. The instance owns its sequences; lists and sets are shared, so a
// list that a running script holds outlives the game data. Main thread only.
#pragma once

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/SharedPtr.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace quorl
{

class ActionList;
class ActionSet;
class XmlNode;

class GameData
{
public:
    // Groups in document order, each a list of screen names in document order.
    using ScreenGroup = std::vector<std::string>;
    using ScreenSequence = std::vector<ScreenGroup>;

    static constexpr char const* kFileName = "./gamedata.xml";

    // The singleton; the first call makes it and reads the file. The pointer is set before
    // the file is read, so a colour name parsed inside the file reaches this instance.
    static GameData* GetInstance();
    // Deletes the singleton, when there is one.
    static void Shutdown();
    // The instance, or null while none exists; makes nothing.
    static GameData* PeekInstance() { return s_instance; }

    ~GameData();
    GameData(GameData const&) = delete;
    GameData& operator=(GameData const&) = delete;

    // Reads "./gamedata.xml": the root's children in document order, by exact name; others
    // are skipped. Elements missing their `name` are stored under "" (lists, sets and
    // sequences); a colour or a group entry without one is skipped.
    void Init();
    // False when the file could not be read or parsed.
    bool WasRead() const { return m_wasRead; }

    // Runs the start actions once with no layer and no sprite, taken out of their field
    // first; nothing when there are none.
    void RunStartActions();

    // A strong pointer to the stored entry, or an empty pointer.
    SharedPtr<ActionList> GetActionList(std::string const& name) const;
    SharedPtr<ActionSet> GetActionSet(std::string const& name) const;

    bool HasColor(std::string const& name) const;
    // The colour 0xAARRGGBB of that name; 0 when the table does not hold it.
    unsigned GetColor(std::string const& name) const;

    // Makes the named sequence current at its first group and dispatches the set-next-screen
    // event at once, so the first screen change happens inside this call. An unknown name
    // changes nothing.
    void PlayScreenSequence(std::string const& name);
    // One step of the current sequence: the names of the current group are tried in order
    // with Screen::SetScreen; the first that loads moves the group on by one. A group in
    // which nothing loads is passed within the same step. Nothing without a current sequence
    // or at its end. A sequence played by the new screen's own actions during an attempt
    // takes over: the step then stops.
    void OnEvent(EventSetNextScreenArgListType const& e);

    // The readers of the `colors`, `screen_sequence` and group elements.
    void ReadColorTable(XmlNode const* node);
    // A new sequence, owned by the caller.
    static ScreenSequence* ReadScreenSequence(XmlNode const* node);
    static void ReadScreenGroup(XmlNode const* node, ScreenGroup& group);

    // Observers for the game's checks.
    ScreenSequence const* GetCurrentSequence() const { return m_currentSequence; }
    std::size_t GetCurrentGroup() const { return m_currentGroup; }

private:
    GameData();

    static GameData* s_instance;

    std::map<std::string, SharedPtr<ActionList>> m_actionLists;
    std::map<std::string, SharedPtr<ActionSet>> m_actionSets;
    SharedPtr<ActionList> m_startActions;
    std::map<std::string, unsigned> m_colors;
    std::map<std::string, ScreenSequence*> m_screenSequences; // owned
    ScreenSequence* m_currentSequence = nullptr;
    // The next group to try, as an index, and the count of sequences played, which tells a
    // running step that a nested play has replaced the sequence it walks.
    std::size_t m_currentGroup = 0;
    unsigned m_generation = 0;
    bool m_wasRead = false;
    EventListener<GameData, Event<EventSetNextScreenArgListType, Dispatcher>> m_nextScreenListener;
};

} // namespace quorl
