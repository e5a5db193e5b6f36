// The name of a layer written in a script: empty or "(layer)" is the current layer,
// "(sprite)" the layer named like the acting sprite, any other text (tokens resolved) the
// layer Layer::GetLayer finds by that name (the locked topmost layer, the resource layers
// oldest first, then the stack from the bottom). Resolved anew at every use; a name that
// finds nothing gives null. Held by value; main thread only.
#pragma once

#include "script/ActionVarName.h"

#include <string>

namespace quorl
{

class Layer;
class Sprite;

class TargetLayer
{
public:
    TargetLayer() = default;
    explicit TargetLayer(std::string const& text);

    void Parse(std::string const& text);
    void Clear();
    bool IsEmpty() const { return m_name.IsEmpty(); }

    // The layer the name means with this current layer (may be null) and acting sprite.
    Layer* GetTarget(Layer* layer, Sprite* sprite) const;
    // The same with the acting sprite's name only; an empty name is no acting sprite.
    Layer* GetTarget(Layer* layer, std::string const& spriteName) const;

    ActionVarName const& GetName() const { return m_name; }

private:
    ActionVarName m_name;
};

} // namespace quorl
