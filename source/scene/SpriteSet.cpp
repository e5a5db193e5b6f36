/*
 * Builds a sprite set from its XML element by resolving names against the layer. Each child is
 * turned into a list of live sprites, which are given an action set where one was found and then
 * appended to the members. The sprites and sets named must therefore be resolvable when the
 * constructor runs.
 */
#include "scene/SpriteSet.h"

#include "core/SharedPtr.h"
#include "core/XmlNode.h"
#include "script/ActionSet.h"
#include "script/TargetActionSet.h"
#include "script/TargetSprite.h"
#include "script/TargetSpriteSet.h"

#include <cstring>
#include <string>

namespace quorl
{
namespace
{

// Returns an empty pointer when the attribute gives no text, which the constructor takes as
// "nothing given here". The node must not be null.
SharedPtr<ActionSet> ResolveActionSet(Layer* layer, XmlNode const* node)
{
    std::string text;
    node->GetAttribute("action_set", text);
    if (text.empty())
        return SharedPtr<ActionSet>();
    return TargetActionSet(text, false).GetTarget(layer, static_cast<Sprite*>(nullptr), nullptr);
}

} // namespace

SpriteSet::SpriteSet(Layer* layer, XmlNode const* element)
{
    SharedPtr<ActionSet> const defaultSet = ResolveActionSet(layer, element);
    for (XmlNode const* child = element->begin(); child; child = child->GetNextSibling())
    {
        std::string name;
        if (!child->GetAttribute("name", name) || name.empty())
            continue;
        SharedPtr<ActionSet> const childSet = ResolveActionSet(layer, child);
        // A child whose own action set is missing or does not resolve falls back to the default.
        SharedPtr<ActionSet> const& given = childSet ? childSet : defaultSet;
        std::vector<Sprite*> added;
        if (std::strcmp(child->GetName(), "sprite") == 0)
        {
            if (Sprite* const sprite = TargetSprite(name).GetTarget(layer, nullptr, nullptr))
                added.push_back(sprite);
        }
        else if (SpriteSet const* const other =
                     TargetSpriteSet(name).GetTarget(layer, nullptr, nullptr))
        {
            // Members that have died are skipped here, so they are not carried over as null
            // entries.
            for (LivePtr<Sprite> const& member : other->GetSprites())
                if (Sprite* const sprite = member.Get())
                    added.push_back(sprite);
        }
        for (Sprite* const sprite : added)
        {
            // A sprite reached through two children has the later child's set applied last.
            if (given)
                sprite->SetActionSet(given);
            AddSprite(sprite);
        }
    }
}

} // namespace quorl
