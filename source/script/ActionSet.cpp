/*
 * Turns the child elements of an XML element into entries, each with conditions (cursor modes,
 * gestures, duration, count) and up to two action lists, and picks among them in document order.
 * Execute runs the first entry that fits, at once; Activate, Reactivate and ActivateNamedListener
 * instead pass entries to Gesture as listeners. The set owns its entries and shares their lists.
 */
#include "script/ActionSet.h"

#include "core/PointerContainers.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "scene/Gesture.h"
#include "script/ActionList.h"

namespace quorl
{

SharedPtr<ActionSet> ActionSet::Create(XmlNode const* node)
{
    return SharedPtr<ActionSet>(new ActionSet(node));
}

ActionSet::ActionSet(XmlNode const* node)
{
    if (!node)
        return;
    for (XmlNode const* child = node->begin(); child; child = child->GetNextSibling())
    {
        auto* entry = new ActionListData();
        std::string text;
        child->GetAttribute("cursor_mode", text);
        ParseModeSet(entry->modes, text);
        child->GetAttribute("name", entry->name);
        child->GetAttribute("gesture", text);
        entry->gestures = Gesture::ParseGestures(text);
        child->GetTimeAttribute("duration", entry->duration, 0);
        child->GetAttribute("count", entry->count, kAnyCount);
        XmlNode const* const onTrue = child->GetChild("true");
        XmlNode const* const onFalse = child->GetChild("false");
        if (onTrue)
            entry->trueList = ActionList::Create(onTrue, true);
        if (onFalse)
            entry->falseList = ActionList::Create(onFalse, true);
        // Without a "true" or "false" child, the element's own children are the actions. With
        // "false" alone, trueList stays empty, so Execute passes the entry over.
        if (!onTrue && !onFalse)
            entry->trueList = ActionList::Create(child, true);
        m_entries.push_back(entry);
    }
}

ActionSet::~ActionSet()
{
    EmptyPointerContainer(m_entries);
}

// An entry with an empty mode set applies in no mode, but ActivateNamedListener can still reach
// it.
bool ActionSet::AppliesIn(ActionListData& entry, std::string const& mode)
{
    return HasMode(entry.modes, "any") || HasMode(entry.modes, mode);
}

void ActionSet::Execute(std::string mode, unsigned gestures, Layer* layer, Sprite* sprite,
                        unsigned duration, unsigned count)
{
    for (ActionListData* entry : m_entries)
    {
        // The gesture masks need one bit in common; the entry's duration and count are minimums.
        // An entry with duration 500 is skipped when 300 is passed and fits at 500. An entry count
        // of kAnyCount fits whatever count is passed.
        if (!entry->trueList || !(entry->gestures & gestures) || entry->duration > duration ||
            (entry->count > count && entry->count != kAnyCount) || !AppliesIn(*entry, mode))
            continue;
        // The run holds the list: the set may go while it runs.
        SharedPtr<ActionList> const list = entry->trueList.StrongCopy();
        ActionList::Execute(list, layer, sprite);
        return;
    }
}

void ActionSet::Listen(ActionListData const& entry, Layer* layer, Sprite* sprite)
{
    Gesture::ActivateListener(Gesture::Listener(entry.gestures, entry.duration, entry.count,
                                                entry.trueList, entry.falseList, layer, sprite));
}

void ActionSet::ActivateEntries(std::string const& mode, Layer* layer, Sprite* sprite,
                                unsigned skipped)
{
    for (ActionListData* entry : m_entries)
    {
        // Masks 0 to 3, with no bit above the lowest two, get no listener; 4 does, and so does 5.
        // One bit shared with skipped is enough to leave an entry out.
        if (entry->gestures > 3 && !(entry->gestures & skipped) && AppliesIn(*entry, mode))
            Listen(*entry, layer, sprite);
    }
}

void ActionSet::Activate(std::string const& mode, Layer* layer, Sprite* sprite)
{
    ActivateEntries(mode, layer, sprite, 0);
}

void ActionSet::Reactivate(std::string const& mode, Layer* layer, Sprite* sprite)
{
    ActivateEntries(mode, layer, sprite, Gesture::s_multiClickGestures);
}

// Checks neither mode nor gestures; of several entries with the same name, the first is used, and
// an unknown name does nothing.
void ActionSet::ActivateNamedListener(std::string const& name, Layer* layer, Sprite* sprite)
{
    if (ActionListData const* const entry = GetNamedListener(name))
        Listen(*entry, layer, sprite);
}

ActionSet::ActionListData* ActionSet::GetNamedListener(std::string const& name)
{
    for (ActionListData* entry : m_entries)
    {
        if (entry->name == name)
            return entry;
    }
    return nullptr;
}

void ActionSet::ParseModeSet(std::set<std::string>& modes, std::string const& text)
{
    if (text.empty())
        return;
    Utilities::ForEachBarPiece(text, [&modes](std::string const& mode) { modes.insert(mode); });
}

bool ActionSet::HasMode(std::set<std::string>& modes, std::string const& mode)
{
    return modes.count(mode) != 0;
}

bool ActionSet::HasMode(std::set<std::string>& modes, char const* mode)
{
    return mode && modes.count(mode) != 0;
}

} // namespace quorl
