#include "script/ActionVarName.h"

#include "scene/Layer.h"
#include "scene/Sprite.h"

namespace quorl
{

namespace
{

char const kLayerToken[] = "(layer)";
char const kParentToken[] = "(parent)";
char const kSpriteToken[] = "(sprite)";

// The parent's name: the stack layer directly below the current layer, or null.
std::string const* ParentName(Layer* layer)
{
    Layer* const parent = Layer::GetNextLayer(layer);
    return parent ? &parent->GetName() : nullptr;
}

} // namespace

ActionVarName::ActionVarName(std::string const& text)
{
    Parse(text);
}

void ActionVarName::Parse(std::string const& text)
{
    m_text = text;
    if (text == kLayerToken)
        m_flags = kIsLayer;
    else if (text == kParentToken)
        m_flags = kIsParent;
    else if (text == kSpriteToken)
        m_flags = kIsSprite;
    else
    {
        m_flags = 0;
        if (text.find(kLayerToken) != std::string::npos)
            m_flags |= kHasLayer;
        if (text.find(kParentToken) != std::string::npos)
            m_flags |= kHasParent;
        if (text.find(kSpriteToken) != std::string::npos)
            m_flags |= kHasSprite;
    }
}

void ActionVarName::Clear()
{
    m_text.clear();
    m_flags = 0;
}

void ActionVarName::GetVarName(Layer* layer, std::string const& spriteName, std::string& out) const
{
    switch (m_flags)
    {
    case 0:
        out = m_text;
        return;
    case kIsLayer:
        if (layer)
            out = layer->GetName();
        else
            out.clear();
        return;
    case kIsParent:
        if (std::string const* parent = ParentName(layer))
            out = *parent;
        else
            out.clear();
        return;
    case kIsSprite:
        out = spriteName;
        return;
    default:
        break;
    }

    // One pass over the text as written: each token that has a value is replaced where it
    // stands, so a name that itself holds a token is inserted as it is. The tokens cannot
    // overlap (each is one pair of brackets around letters).
    std::string const* const layerName = layer && (m_flags & kHasLayer) ? &layer->GetName() : nullptr;
    std::string const* const parentName = m_flags & kHasParent ? ParentName(layer) : nullptr;
    std::string const* const sprite =
        (m_flags & kHasSprite) && !spriteName.empty() ? &spriteName : nullptr;
    struct Replacement
    {
        char const* token;
        std::size_t size;
        std::string const* value;
    };
    Replacement const replacements[3] = {
        {kLayerToken, sizeof kLayerToken - 1, layerName},
        {kParentToken, sizeof kParentToken - 1, parentName},
        {kSpriteToken, sizeof kSpriteToken - 1, sprite},
    };

    std::string result;
    std::size_t start = 0; // the first character not yet copied
    for (std::size_t open = m_text.find('('); open != std::string::npos;
         open = m_text.find('(', open + 1))
    {
        for (Replacement const& r : replacements)
        {
            if (r.value && m_text.compare(open, r.size, r.token) == 0)
            {
                result.append(m_text, start, open - start);
                result += *r.value;
                start = open + r.size;
                open = start - 1; // the token's closing bracket: the scan goes on after it
                break;
            }
        }
    }
    result.append(m_text, start, std::string::npos);
    out.swap(result);
}

void ActionVarName::GetVarName(Layer* layer, Sprite* sprite, std::string& out) const
{
    if (sprite)
        GetVarName(layer, sprite->GetName(), out);
    else
        GetVarName(layer, std::string(), out);
}

} // namespace quorl
