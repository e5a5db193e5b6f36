// A walking, animated figure: one code-built flipbook sprite in a layer of its own (the
// layer's default sprite, owned by the layer), registered by name in the layer stack's
// character registry. Scripts queue requests (show, hide, teleport, walk, play an animation
// facing a sprite); the character serves them one at a time in the order of tickets taken
// from its flipbook, so they share one order with the sprite actions aimed at that sprite.
// It picks its animations itself ("start", "move", "stop", "show", "hide", "idle"), each
// looked up with the current direction's suffix first ("_n" … "_nw" for 0 to 7).
//
// Units: points in character-layer units unless named display points; speed in layer units
// per second, movement per frame (the shell's 60 Hz). The host layer, a teleport's target
// layer and an action's face sprite and layer are held by liveness handles: a dead one reads
// as none. A character file that cannot be read gives a 0 × 0 layer without animations.
// Main thread only.
#pragma once

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Lifeline.h"
#include "core/QuorlPoint.h"
#include "core/SharedPtr.h"
#include "scene/Layer.h"

#include <map>
#include <queue>
#include <string>

namespace quorl
{

class FlipbookPages;
class Sprite;

class Character : public Layer
{
public:
    struct ShowData
    {
        unsigned ticket = 0;
        bool show = true; // false: hide
        bool started = false;
    };
    struct TeleportData
    {
        unsigned ticket = 0;
        QuorlPoint<float> targetPoint; // character-layer units
        LivePtr<Layer> targetLayer;    // becomes the host layer; dead: no host
        int phase = 1;                 // 1 to start, 2 hiding, 3 showing
    };
    struct MovementData
    {
        unsigned ticket = 0;
        QuorlPoint<float> targetPoint; // character-layer units
        int phase = 0;                 // 0 new, 1 starting, 2 moving
    };
    struct ActionData
    {
        unsigned ticket = 0;
        std::string animation;
        LivePtr<Sprite> faceSprite; // null: no facing
        LivePtr<Layer> faceLayer;
        bool started = false;
    };

    // A null host: drawn whatever layer is visible.
    Character(std::string const& name, Layer* host);

    // The walking time of `move_to` inside this layer: delta as the base fills it, and
    // |delta| / speed in ms (ms ignored); negative or NaN gives 0, 2^32 or more 0xFFFFFFFF.
    unsigned CalculateMovement(Sprite* mover, Sprite* target, Layer* targetLayer, unsigned ms,
                               QuorlPoint<float>& delta) override;
    ~Character() override;
    // `anim`, `clock`, `speed` and `inertia`; false for anything else. Bad amounts are
    // skipped (speed) or read as 0 (inertia).
    bool ProcessNode(XmlNode const* node, char const* folder) override;
    // Nothing while hidden or while the host layer lives and is invisible.
    void Draw() override;
    // Ticks the flipbook, then (unless its clock is paused) serves the queues, moves and
    // picks the animation.
    void HandleTick() override;

    // new Character, Layer::AddCharacter, then Init; returns the character.
    static Character* AddCharacter(std::string const& name, Layer* host);
    static void OnStaticEvent(EventAddCharacterArgListType const& e);
    static StaticEventListener<Character, Event<EventAddCharacterArgListType, SafeDispatcher>>
        s_addCharacterListener;

    // Loads "./characters/<name>.xml" and makes the flipbook showing "idle".
    void Init();

    // The queueing operations; each new item takes the flipbook's next ticket, and a request
    // that the last queued item of its kind can absorb (it still holds the last ticket)
    // changes that item instead.
    void QueueShow(bool show);
    // To the target's centre; nothing without a target.
    void QueueTeleport(Sprite* target, Layer* targetLayer);
    void QueueMovement(QuorlPoint<float> const& displayPoint);
    void QueueLayerMovement(QuorlPoint<float> const& point);
    void QueueAction(std::string const& animation, Sprite* face, Layer* faceLayer);

    // The flipbook's centre in display units ((0, 0) carried without a flipbook).
    void GetLocation(QuorlPoint<float>& out) const;
    void Stop();
    void SetAnimation(std::string const& name, bool loop);
    // 0 n, 1 ne, 2 e, 3 se, 4 s, 5 sw, 6 w, 7 nw; y grows downwards; (0, 0) gives 5.
    static int GetDirection(QuorlPoint<float> const& v);

    // --- Reading the state ----------------------------------------------------------------
    sprites::Flipbook* GetFlipbook() const { return m_sprite; }
    std::string const& GetAnimation() const { return m_animation; }
    bool IsHidden() const { return m_hidden; }
    Layer* GetHostLayer() const { return m_hostLayer.Get(); }
    float GetSpeed() const { return m_speed; }
    float GetInverseSpeed() const { return m_inverseSpeed; }
    float GetInertia() const { return m_inertia; }
    int GetCurrentDirection() const { return m_direction; }
    void SetDirection(int direction) { m_direction = direction; }
    QuorlPoint<float> const& GetVelocity() const { return m_velocity; }
    // The page set of the name as the lookup sees it (null: absent or without pages).
    SharedPtr<FlipbookPages> FindAnimation(std::string const& name) const;
    std::size_t GetNumQueued() const
    {
        return m_shows.size() + m_teleports.size() + m_movements.size() + m_actions.size();
    }
    std::queue<ShowData> const& GetShows() const { return m_shows; }
    std::queue<TeleportData> const& GetTeleports() const { return m_teleports; }
    std::queue<MovementData> const& GetMovements() const { return m_movements; }
    std::queue<ActionData> const& GetActions() const { return m_actions; }

private:
    // Each returns false when its queue is empty or its front item waits for a later ticket.
    bool ProcessShows(bool& busy);
    bool ProcessTeleports(bool& busy);
    bool ProcessMovements(bool& busy);
    bool ProcessActions(bool& busy);
    void FilterPosition();
    void ApplyAnimation();

    // The next ticket of the flipbook (0 without one).
    unsigned TakeTicket();
    bool HoldsLastTicket(unsigned ticket) const;
    bool FlipbookEnded() const;
    // The item ends: the flipbook serves its next ticket.
    void Complete();
    // The front item's state against the serving ticket: -1 stale, 0 due, 1 waits.
    int Due(unsigned ticket) const;
    void PlaceSprite(QuorlPoint<float> const& point);
    float Step() const { return m_speed / 60.0f; }

    sprites::Flipbook* m_sprite = nullptr;
    std::map<std::string, SharedPtr<FlipbookPages>> m_animations;
    std::string m_animation;
    bool m_loop = false;
    bool m_hidden = false;
    bool m_appliedLoop = false;
    LivePtr<Layer> m_hostLayer;
    float m_speed = 0.0f;
    float m_inverseSpeed = 0.0f;
    float m_inertia = 0.0f;
    bool m_stopping = false;
    bool m_stopped = true;
    QuorlPoint<float> m_velocity;
    QuorlPoint<float> m_targetVelocity;
    int m_direction = 4;
    std::queue<ShowData> m_shows;
    std::queue<TeleportData> m_teleports;
    std::queue<MovementData> m_movements;
    std::queue<ActionData> m_actions;
    // A play-once animation was asked for this frame: it starts again from page 0.
    bool m_restartAnimation = false;
    // A walk entered its start phase this frame: its "start" is not applied yet.
    bool m_walkStarting = false;
};

} // namespace quorl
