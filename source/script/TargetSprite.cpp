/*
 * Finds the sprite a script text names, in stages: Parse cuts the text into layer, sprite and
 * attached parts, FindBase finds the layer and the sprite in it, FindAttached goes on to an
 * attached sprite if one is named, and GetTypedTarget also filters by class. Callers give the
 * acting sprite as a pointer, which can be returned directly, or only as a name, which has to be
 * looked up in the layer.
 */
#include "script/TargetSprite.h"

#include "scene/AttachedObject.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"

namespace quorl
{

TargetSprite::TargetSprite(std::string const& text, unsigned requiredClassId)
    : m_classId(requiredClassId)
{
    Parse(text);
}

void TargetSprite::Parse(std::string const& text)
{
    // Parts the new text does not mention must not survive from an earlier parse; the class id is
    // kept.
    Clear();
    std::size_t const colon = text.find(':');
    std::size_t const tilde = text.find('~');
    std::size_t spriteStart = 0;
    if (colon != std::string::npos)
    {
        m_layer.Parse(text.substr(0, colon));
        spriteStart = colon + 1;
    }
    // A '~' before the ':' belongs to the layer part and starts no attached part.
    if (tilde != std::string::npos && (colon == std::string::npos || tilde > colon))
    {
        // In "hall:door~knob" the colon is at 4 and the tilde at 9, so the sprite part is the 4
        // characters from 5, "door", and the attached part is "knob".
        m_sprite.Parse(text.substr(spriteStart, tilde - spriteStart));
        m_attached.Parse(text.substr(tilde + 1));
    }
    else
        m_sprite.Parse(text.substr(spriteStart));
}

void TargetSprite::Clear()
{
    m_layer.Clear();
    m_sprite.Clear();
    m_attached.Clear();
}

bool TargetSprite::IsEmpty() const
{
    return m_layer.IsEmpty() && m_sprite.IsEmpty() && m_attached.IsEmpty();
}

Sprite* TargetSprite::FindBase(Layer* layer, Sprite* sprite, std::string const& spriteName,
                               bool byName, Layer** outLayer) const
{
    // The acting sprite itself; the name form has only its name to look up.
    auto const acting = [&](Layer* in) { return byName ? in->GetSprite(spriteName) : sprite; };
    std::string name;
    ActionVarName const& layerName = m_layer.GetName();
    if (layerName.IsEmpty() || layerName.IsLayerToken())
    {
        if (outLayer)
            *outLayer = layer;
        // Without a current layer even a known acting sprite is not returned.
        if (!layer)
            return nullptr;
        if (m_sprite.IsEmpty() || m_sprite.IsSpriteToken())
            return acting(layer);
        m_sprite.GetVarName(layer, spriteName, name);
        return layer->GetSprite(name);
    }
    Layer* const target = m_layer.GetTarget(layer, spriteName);
    if (outLayer)
        *outLayer = target;
    if (!target)
        return nullptr;
    // A layer part that resolves to the current layer still lets "(sprite)" mean the acting
    // sprite; in another layer it is the sprite of that name there. An empty sprite part is looked
    // up as the empty name.
    if (target == layer && m_sprite.IsSpriteToken())
        return acting(layer);
    m_sprite.GetVarName(layer, spriteName, name);
    return target->GetSprite(name);
}

Sprite* TargetSprite::FindAttached(Sprite* base, Layer* layer, std::string const& spriteName,
                                   bool bound) const
{
    if (!base || m_attached.IsEmpty())
        return base;
    std::string name;
    m_attached.GetVarName(layer, spriteName, name);
    AttachedObject const* const object = base->GetAttachedObject(name);
    if (!object)
        return nullptr;
    // The stored data is read as a Sprite only for these types; a bound sprite counts only when
    // the caller passes bound, as the pointer form of GetTarget does.
    unsigned const type = object->GetType();
    if (type == Sprite::s_attachType || (bound && type == Sprite::s_bindType))
        return static_cast<Sprite*>(object->GetData());
    return nullptr;
}

Sprite* TargetSprite::GetBaseTarget(Layer* layer, Sprite* sprite, Layer** outLayer) const
{
    static std::string const s_noSprite;
    return FindBase(layer, sprite, sprite ? sprite->GetName() : s_noSprite, false, outLayer);
}

Sprite* TargetSprite::GetBaseTarget(Layer* layer, std::string const& spriteName,
                                    Layer** outLayer) const
{
    return FindBase(layer, nullptr, spriteName, true, outLayer);
}

Sprite* TargetSprite::GetTarget(Layer* layer, Sprite* sprite, Layer** outLayer) const
{
    static std::string const s_noSprite;
    std::string const& spriteName = sprite ? sprite->GetName() : s_noSprite;
    return FindAttached(FindBase(layer, sprite, spriteName, false, outLayer), layer, spriteName,
                        true);
}

Sprite* TargetSprite::GetTarget(Layer* layer, std::string const& spriteName,
                                Layer** outLayer) const
{
    return FindAttached(FindBase(layer, nullptr, spriteName, true, outLayer), layer, spriteName,
                        false);
}

Sprite* TargetSprite::GetTypedTarget(Layer* layer, Sprite* sprite, Layer** outLayer) const
{
    Sprite* const target = GetTarget(layer, sprite, outLayer);
    if (m_classId == 0 || !target)
        return target;
    // A sprite of another class gives null, but outLayer has already been set by then.
    if (target->GetType() == m_classId)
        return target;
    // The sprite a sprites::Marker shows, when of the class, joins here with the marker.
    return nullptr;
}

} // namespace quorl
