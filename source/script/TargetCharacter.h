// The name of a character written in a script: empty or "(layer)" is the character named
// like the current layer, "(sprite)" the one named like the acting sprite, any other text
// (tokens resolved) the character of that name in the layer stack's registry. Resolved
// anew at every use; failures give null. Held by value; main thread only.
#pragma once

#include "script/ActionVarName.h"

#include <string>

namespace quorl
{

class Character;
class Layer;
class Sprite;

class TargetCharacter
{
public:
    TargetCharacter() = default;
    explicit TargetCharacter(std::string const& text);

    void Parse(std::string const& text);

    Character* GetTarget(Layer* layer, Sprite* sprite) const;

    ActionVarName const& GetName() const { return m_name; }

private:
    ActionVarName m_name;
};

} // namespace quorl
