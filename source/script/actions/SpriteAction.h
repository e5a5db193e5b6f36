// The base of the timed sprite actions (fades, moves, flipbook plays): a run changes one
// target sprite over several ticks and waits its turn in that sprite's queue of tickets.
//   wait="1"   the list waits until the run is done (otherwise the run goes on by itself);
//   force="1"  the run jumps the queue: every earlier run on the sprite counts as interrupted;
//   block="0"  the next run on the sprite may start as soon as this one has started (by
//              default only when it is done);
//   children   the side lists `not_started`, `starting`, `interrupted` and `complete` (the
//              first of each name; each with its own "start" and "end" labels), or, when the
//              element names none of them, all its children as the complete list.
// Subclasses supply only the hooks; Execute and Terminate are the base's. The hooks and the
// side lists get the run's layer and acting sprite (null once dead: the run goes on detached);
// the target lives in the record. A target that is deleted mid-run ends the run with 0 and no
// further side list, except a side list already running, which goes on to its end. A run
// that ends while it still holds its turn (ended from outside by Terminate, or its starting
// list jumped away) hands its ticket back to the sprite as abandoned, so the queue does not
// stall. Main thread only.
#pragma once

#include "core/Lifeline.h"
#include "core/SharedPtr.h"
#include "script/Action.h"

#include <string>

namespace quorl
{

class XmlNode;

namespace actions
{

class SpriteAction : public Action
{
public:
    // One run: its target, its ticket on the target and how far it got.
    struct SpriteActionData
    {
        // Takes the target's next ticket (last ticket + 1, stored back).
        explicit SpriteActionData(Sprite* sprite);
        virtual ~SpriteActionData() = default;
        SpriteActionData(SpriteActionData const&) = delete;
        SpriteActionData& operator=(SpriteActionData const&) = delete;

        Sprite* GetTarget() const { return target.Get(); }
        // The slot of a waiting side list's nested record.
        void** GetNestedSlot() { return &nested; }
        // Once a side list ended in a jump it could not resolve: that jump's label.
        std::string* GetLabel() const { return static_cast<std::string*>(nested); }

        LivePtr<Sprite> target;
        unsigned ticket;
        int state = 0; // 0 not started, 1 interruption list, 2 started, 3 stepping, 4 complete list
        void* nested = nullptr;
    };

    // Reads `wait`, `force`, `block` and the side lists.
    explicit SpriteAction(XmlNode const* node);
    ~SpriteAction() override;

    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

    // The record of a new run on the resolved target, from the subclass's pool; null when the
    // target does not resolve or no record is left (the action then does nothing).
    virtual SpriteActionData* CreateActionData(Layer* layer, Sprite* sprite) = 0;
    virtual void DestroyActionData(SpriteActionData* data) = 0;
    // Begins the change; true when it is done already.
    virtual bool StartAction(Layer* layer, Sprite* sprite, SpriteActionData* data) = 0;
    // One tick of the change; true when it is done.
    virtual bool StepAction(Layer* layer, Sprite* sprite, SpriteActionData* data) = 0;
    // Called before every DestroyActionData that ends a run.
    virtual void Cleanup(Layer* layer, Sprite* sprite, SpriteActionData* data);

    bool IsNoWait() const { return m_noWait; }
    bool IsForce() const { return m_force; }
    bool IsBlock() const { return m_block; }

private:
    // The ticket abandoned, Cleanup, the nested value (a label for 1) left in the slot, the
    // record destroyed.
    int Finish(int result, Layer* layer, Sprite* sprite, void** data, SpriteActionData* record);

    bool m_noWait = true;
    bool m_force = false;
    bool m_block = true;
    SharedPtr<ActionList> m_notStartedList;
    SharedPtr<ActionList> m_startingList;
    SharedPtr<ActionList> m_interruptedList;
    SharedPtr<ActionList> m_completeList;
};

} // namespace actions
} // namespace quorl
