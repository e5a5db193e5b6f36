// The base of the actions that change one sprite at once: the sprite named by one attribute
// (empty: the acting sprite), typed when a class id is given, is resolved at every run and,
// when found, changed by the subclass's Apply. Result 0 in the same call, no run state,
// nothing to end on Terminate. Main thread only.
#pragma once

#include "script/Action.h"
#include "script/TargetSprite.h"

namespace quorl
{

class XmlNode;

namespace actions
{

class SpriteTargetAction : public Action
{
public:
    // The target from the attribute (absent reads as empty); classId 0 takes any sprite.
    SpriteTargetAction(XmlNode const* node, char const* attribute, unsigned classId = 0);

    int Execute(Layer* layer, Sprite* sprite, void** data) final;
    void Terminate(Layer* layer, Sprite* sprite, void** data) final;

    TargetSprite const& GetSpriteTarget() const { return m_sprite; }

protected:
    // The change; `target` is alive, `layer` and `sprite` are the run's.
    virtual void Apply(Sprite* target, Layer* layer, Sprite* sprite) = 0;

private:
    TargetSprite m_sprite;
};

// The attribute as written; the empty text when absent.
std::string AttributeText(XmlNode const* node, char const* name);

} // namespace actions
} // namespace quorl
