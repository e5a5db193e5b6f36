// A radio group: one of several sprites is the selected one, and action lists run when the
// choice changes (`activate` on the newly selected member, `deactivate` on the one that loses
// it). Owned by the layer whose radio-group list it was given to, and deleted with it before
// the layer's sprites. Members may sit in other layers and can die alone: they are held as
// LivePtr, and a dead member is never touched. Every member points back to its group (the
// sprite's radio-group pointer). Main thread only.
#pragma once

#include "core/Lifeline.h"
#include "core/SharedPtr.h"

#include <vector>

namespace quorl
{

class ActionList;
class Layer;
class Sprite;
class XmlNode;

class RadioGroup
{
public:
    // Resolves `activate` and `deactivate` (plain names may be looked up globally) against
    // the layer with no sprite; runs nothing and adds no member.
    RadioGroup(Layer* layer, XmlNode const* element);
    // Clears the radio-group pointer of every live member that still names this group.
    ~RadioGroup();
    RadioGroup(RadioGroup const&) = delete;
    RadioGroup& operator=(RadioGroup const&) = delete;

    // The `radio_group` element of a screen's logic file: the group is made and given to
    // the layer's radio-group list before any script runs; then each child (whatever its
    // tag) adds the sprite its `name` names (unresolved: skipped), renamed after the stack
    // layer at its position with `layer_group`, and the `setup` list runs on it; then
    // `select_first` selects the first member. Stops at once when a script deleted the group.
    static void Build(Layer& layer, XmlNode const* element);

    // The run's layer and a sprite: false for a null, dead or non-member sprite; true when
    // it is the selected member (nothing runs) or has become it: the deactivate list runs
    // on the old member (stopping there when the group died), whose selected flag then
    // clears, then the new member's flag is set and the activate list runs on it.
    bool Select(Layer* layer, Sprite* sprite);

    std::vector<LivePtr<Sprite>> const& GetMembers() const { return m_members; }
    Sprite* GetSelected() const { return m_selected.Get(); }
    Lifeline const& GetLifeline() const { return m_lifeline; }

private:
    bool IsMember(Sprite* sprite) const;

    Lifeline m_lifeline;
    std::vector<LivePtr<Sprite>> m_members;
    LivePtr<Sprite> m_selected;
    SharedPtr<ActionList> m_activate;
    SharedPtr<ActionList> m_deactivate;
};

} // namespace quorl
