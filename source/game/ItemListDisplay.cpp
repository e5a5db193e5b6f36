/*
 * Shows the entries of the active item list in string sprites and remembers whether the current
 * layer has anything left to find. The constructor gathers the lines and styles once; an update
 * event then runs Fill, which rewrites the live lines and sets m_nothingLeftInView. That flag, as
 * the last Fill left it, decides whether the no-current actions run and how the found-all question
 * is answered. Updates sent from within a refresh are put off until its first pass is done.
 */
#include "game/ItemListDisplay.h"

#include "core/Font.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "game/profileSections/ItemList.h"
#include "scene/Layer.h"
#include "scene/SpriteSet.h"
#include "scene/sprites/String.h"
#include "script/ActionList.h"
#include "script/TargetActionList.h"
#include "script/TargetSprite.h"

#include <cstring>
#include <string>

namespace quorl
{

ItemListDisplay::ItemListDisplay(Layer* layer, XmlNode const* element)
    : m_layer(layer), m_updateListener(this), m_destroyingListener(this), m_foundAllListener(this)
{
    if (!element)
        return;
    std::string const set = XmlNode::GetText(element, "set");
    std::string const noItems = XmlNode::GetText(element, "no_items");
    if (!noItems.empty())
        m_noItems = LivePtr<Sprite>(
            TargetSprite(noItems).GetTarget(layer, static_cast<Sprite*>(nullptr), nullptr));
    std::string const noCurrent = XmlNode::GetText(element, "no_current_actions");
    if (!noCurrent.empty())
        m_noCurrentActions = TargetActionList(noCurrent, false)
                                 .GetTarget(layer, static_cast<Sprite*>(nullptr), nullptr);
    // With a `set`, the lines are the set's string members, in the set's order; the
    // `string` children are then ignored.
    if (!set.empty())
    {
        if (SpriteSet const* const lines = layer->GetSpriteSet(set))
            for (LivePtr<Sprite> const& member : lines->GetSprites())
            {
                Sprite* const sprite = member.Get();
                if (sprite && sprite->GetType() == sprites::String::s_classID)
                    m_lines.emplace_back(static_cast<sprites::String*>(sprite));
            }
    }
    // Walked even when a `set` supplied the lines, because the style elements are children too.
    for (XmlNode const* child = element->begin(); child; child = child->GetNextSibling())
    {
        char const* const tag = child->GetName();
        if (std::strcmp(tag, "string") == 0)
        {
            if (!set.empty())
                continue;
            TargetSprite const target(XmlNode::GetText(child, "name"), sprites::String::s_classID);
            auto* const line = static_cast<sprites::String*>(
                target.GetTypedTarget(layer, static_cast<Sprite*>(nullptr), nullptr));
            if (line)
                m_lines.emplace_back(line);
        }
        else if (std::strcmp(tag, "found_color") == 0)
            ReadStyle(child, m_found);
        else if (std::strcmp(tag, "other_layer") == 0)
            ReadStyle(child, m_otherLayer);
        else if (std::strcmp(tag, "alt_color") == 0)
            ReadStyle(child, m_alt);
        else if (std::strcmp(tag, "current_layer") == 0)
            ReadStyle(child, m_currentLayer);
    }
}

ItemListDisplay::~ItemListDisplay() = default;

void ItemListDisplay::Create(Layer* layer, XmlNode const* element)
{
    new ItemListDisplay(layer, element); // deletes itself with its layer
}

void ItemListDisplay::ReadStyle(XmlNode const* child, Style& style)
{
    // Both fields are overwritten, so the initial colours and options of a style hold only while
    // its element is absent.
    style.color = Utilities::ParseColor(child, m_layer, nullptr, 0);
    style.options = Font::ParseOptions(child, 0);
}

void ItemListDisplay::OnEvent(EventFoundAllInViewArgListType const& e)
{
    // Only false is ever written, so with several displays one that still has something in view
    // decides the answer. Before the first refresh the flag is true and the result stays
    // untouched.
    if (!m_nothingLeftInView && e.result)
        *e.result = false;
}

void ItemListDisplay::OnEvent(EventDestroyingLayerArgListType const& e)
{
    if (e.layer == m_layer)
        delete this;
}

void ItemListDisplay::OnEvent(EventUpdateItemListArgListType const&)
{
    if (m_refreshing)
    {
        m_refreshAgain = true; // an update from the no-current actions: once more, later
        return;
    }
    m_refreshing = true;
    Fill();
    if (m_nothingLeftInView && m_noCurrentActions)
    {
        std::shared_ptr<bool const> const alive = m_lifeline.Token();
        // A reference of its own keeps the list alive while it runs, even if it deletes this
        // display and with it the member.
        SharedPtr<ActionList> const actions = m_noCurrentActions.StrongCopy();
        ActionList::Execute(actions, m_layer, nullptr);
        if (!*alive)
            return; // the actions replaced the stack, this display with it
    }
    // Several updates during one pass cost a single further Fill. The no-current actions are not
    // run again here, so actions that themselves cause an update cannot restart themselves
    // endlessly.
    while (m_refreshAgain)
    {
        m_refreshAgain = false;
        Fill();
    }
    m_refreshing = false;
}

void ItemListDisplay::Fill()
{
    profileSections::ItemList* const list = profileSections::ItemList::GetActive();

    // 1. The current layer: the topmost visible layer holding items of the list.
    Layer* current = nullptr;
    if (list)
    {
        for (Layer* layer = Layer::GetTopLayer(); layer; layer = Layer::GetNextLayer(layer))
        {
            if (layer->IsVisible() && list->CountItemsInLayer(layer, nullptr) != 0)
            {
                current = layer;
                break;
            }
        }
    }
    // 2.
    bool const overflow = list && list->GetNumItems() > m_lines.size();
    // 3.
    unsigned entry = 0;
    // With no entry listed, the no-items sprite is shown and m_nothingLeftInView becomes false, so
    // an empty list does not start the no-current actions.
    unsigned listed = 0;
    unsigned withCurrent = 0;
    profileSections::ItemList::ItemDisplayData d;
    for (LivePtr<sprites::String> const& handle : m_lines)
    {
        sprites::String* const line = handle.Get();
        // Skipped before `entry` moves on, so the next live line takes the entry and none is lost
        // to a dead line.
        if (!line)
            continue;
        if (overflow)
        {
            // With more entries than lines, completed groups give up their place. For 3 lines and
            // 5 entries with 0 and 2 completed, the lines show 1, 3 and 4. When everything fits,
            // completed entries keep their line in the found style.
            while (list->GetItemDisplayData(entry, current, d) && d.found == d.groupSize)
                ++entry;
        }
        Style const* style = nullptr;
        bool enable = false;
        if (list && list->GetItemDisplayData(entry, current, d))
        {
            ++listed;
            // Only an overflowing list is told which entries are on show; those from the final
            // `entry` on are deactivated after the loop.
            if (overflow)
                list->ActivateItem(entry);
            line->SetKey(d.displayKey);
            if (d.firstUnfoundVisible)
            {
                enable = true;
                line->SetActionTarget(current, d.firstUnfoundVisible);
            }
            std::wstring suffix;
            if (d.found == d.groupSize)
                style = &m_found;
            else
            {
                // With 2 of 5 found the suffix is " x3"; with 4 of 5 found it stays empty.
                unsigned const remaining = d.groupSize - d.found;
                if (remaining != 1)
                    suffix = L" x" + std::to_wstring(remaining);
                if (d.firstUnfoundVisible)
                {
                    style = &m_currentLayer;
                    ++withCurrent;
                }
                else
                    style = d.alt ? &m_alt : &m_otherLayer;
            }
            line->SetSuffix(suffix);
            line->SetColor(style->color);
            line->SetFontOptions(style->options);
        }
        else
        {
            line->SetKey(std::string());
            line->SetSuffix(std::wstring());
        }
        if (line->IsEnabled() != enable)
        {
            line->SetEnabled(enable);
            line->UpdateMouseState();
        }
        ++entry;
    }
    // 4.
    if (overflow)
        list->DeactivateRemainder(entry);
    // 5.
    if (Sprite* const noItems = m_noItems.Get())
        noItems->SetVisible(listed == 0);
    // 6.
    m_nothingLeftInView = withCurrent == 0 && listed != 0;
}

} // namespace quorl
