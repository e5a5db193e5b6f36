/*
 * Runs an animated figure inside its own layer by serving queued requests in the order they were
 * made. The Queue methods stamp a new request with a ticket from the figure's flipbook sprite and
 * append it to one of four queues; HandleTick offers each queue its turn, and a request acts while
 * its ticket equals the sprite's serving ticket. Serving sets a target velocity and names an
 * animation, and the end of the tick turns these into a position and flipbook pages. Init has to
 * create the sprite first, since requests are dropped until then.
 */
#include "scene/Character.h"

#include "core/Clock.h"
#include "core/XmlNode.h"
#include "scene/Sprite.h"
#include "scene/sprites/Flipbook.h"
#include "scene/sprites/FlipbookPages.h"

#include <cmath>
#include <cstring>

namespace quorl
{

namespace
{

// Indexed by the result of GetDirection, clockwise from north, so the two must change together.
char const* const kDirectionSuffixes[8] = {"_n", "_ne", "_e", "_se", "_s", "_sw", "_w", "_nw"};

std::string Text(XmlNode const* node, char const* name)
{
    std::string text;
    node->GetAttribute(name, text);
    return text;
}

} // namespace

StaticEventListener<Character, Event<EventAddCharacterArgListType, SafeDispatcher>>
    Character::s_addCharacterListener;

Character::Character(std::string const& name, Layer* host) : Layer(name), m_hostLayer(host) {}

// The base class fills delta; the time is its length divided by the speed, times 1000. A distance
// of 128 at speed 64 gives 128 × 0.015625 × 1000 = 2000.
unsigned Character::CalculateMovement(Sprite* mover, Sprite* target, Layer* targetLayer,
                                      unsigned ms, QuorlPoint<float>& delta)
{
    Layer::CalculateMovement(mover, target, targetLayer, ms, delta);
    double const time = delta.Length() * double(m_inverseSpeed) * 1000.0;
    if (!(time > 0.0)) // negative, zero or NaN (no distance at an infinite inverse speed)
        return 0;
    // Converting a double beyond the range of unsigned is undefined, so values from 2^32 up,
    // infinity included, are capped first.
    if (time >= 4294967296.0)
        return 0xFFFFFFFFu;
    return unsigned(time);
}

Character::~Character() = default;

bool Character::ProcessNode(XmlNode const* node, char const* folder)
{
    char const* const tag = node->GetName();
    if (std::strcmp(tag, "anim") == 0)
    {
        std::string path;
        if (!node->GetAttribute("path", path))
            path = folder ? folder : "";
        // A later anim of the same name replaces the earlier one. A name may carry a direction
        // suffix, such as move_ne, which ApplyAnimation looks for first.
        m_animations[Text(node, "name")] = FlipbookPages::Get(path, Text(node, "object"));
        return true;
    }
    if (std::strcmp(tag, "clock") == 0)
    {
        SetClock(Clock::Get(Text(node, "name")));
        return true;
    }
    if (std::strcmp(tag, "speed") == 0)
    {
        float amount = 0.0f;
        node->GetAttribute("amount", amount, 0.0f);
        // A rejected amount leaves the old speed and its inverse in place, so the two change
        // together.
        if (std::isfinite(amount) && amount >= 0.0f)
        {
            m_speed = amount;
            m_inverseSpeed = 1.0f / amount; // infinite at 0: any distance takes for ever
        }
        return true;
    }
    if (std::strcmp(tag, "inertia") == 0)
    {
        // Unlike a bad speed, a bad inertia is not ignored: it sets 0, which means no smoothing.
        float amount = 0.0f;
        node->GetAttribute("amount", amount, 0.0f);
        // At 1 the velocity never follows the walk, above it grows without bound.
        m_inertia = (std::isfinite(amount) && amount >= 0.0f && amount < 1.0f) ? amount : 0.0f;
        return true;
    }
    return false;
}

void Character::Draw()
{
    if (m_hidden)
        return;
    // A host layer that is gone does not hide the character; a live but invisible one does.
    Layer* const host = m_hostLayer.Get();
    if (host && !host->IsVisible())
        return;
    Layer::Draw();
}

void Character::HandleTick()
{
    // Watches this object across the base tick. If it dies there, no member may be read, so self
    // is tested ahead of m_sprite.
    LivePtr<Layer> const self(this);
    Layer::HandleTick();
    if (!self || !m_sprite)
        return;
    // A paused clock freezes queues, position and animation choice together; having no clock
    // counts as running.
    Clock const* const clock = m_sprite->GetClock();
    if (clock && clock->IsPaused())
        return;

    m_walkStarting = false;
    bool busy = false;
    // Zeroed on each unpaused tick and set again by a walk in progress, so after a walk the
    // velocity fades out through FilterPosition.
    m_targetVelocity = QuorlPoint<float>();
    // Every pass consumes an item (it completes or is dropped) unless one reports busy, so
    // the loop ends.
    for (;;)
    {
        bool progress = ProcessShows(busy);
        progress = ProcessTeleports(busy) || progress;
        progress = ProcessMovements(busy) || progress;
        progress = ProcessActions(busy) || progress;
        if (busy)
        {
            // Work clears both flags, so the stop animation follows it, unless the work ends with
            // Stop(), which sets m_stopped.
            m_stopping = false;
            m_stopped = false;
            break;
        }
        if (!progress)
        {
            // With nothing left to serve, "stop" is asked for once, its end is awaited on later
            // ticks, and then "idle" loops. m_stopping marks the wait and m_stopped the rest
            // state, in which nothing more is asked for.
            if (m_stopping)
            {
                if (FlipbookEnded())
                {
                    m_stopped = true;
                    SetAnimation("idle", true);
                }
            }
            else if (!m_stopped)
            {
                m_stopping = true;
                SetAnimation("stop", false);
            }
            break;
        }
    }
    // Position goes first, because it may turn m_direction, which picks the pages ApplyAnimation
    // installs.
    FilterPosition();
    ApplyAnimation();
}

Character* Character::AddCharacter(std::string const& name, Layer* host)
{
    auto* const character = new Character(name, host);
    Layer::AddCharacter(character);
    character->Init();
    return character;
}

void Character::OnStaticEvent(EventAddCharacterArgListType const& e)
{
    AddCharacter(e.characterName, e.layer);
}

void Character::Init()
{
    LivePtr<Layer> const self(this);
    LoadXml("characters", true, true, false);
    if (!self)
        return;
    // The XML may have set a clock through ProcessNode, which must be kept. One has to be chosen
    // before the sprite is built with it.
    if (!GetClock())
        SetClock(Clock::Get(""));
    m_sprite = new sprites::Flipbook(GetClock());
    PlaceSprite(QuorlPoint<float>(float(GetWidth()) * 0.5f, float(GetHeight()) * 0.5f));
    SetAnimation("idle", true);
    ApplyAnimation();
    AddSprite(m_sprite);
    SetDefaultSprite(m_sprite);
}

// --- Queueing -----------------------------------------------------------------------------

unsigned Character::TakeTicket()
{
    if (!m_sprite)
        return 0;
    // One counter on the sprite numbers the items of all four queues, which gives them a common
    // order: a movement with ticket 4 is served before an action with ticket 5, although they wait
    // in separate queues.
    unsigned const ticket = m_sprite->GetLastTicket() + 1;
    m_sprite->SetLastTicket(ticket);
    return ticket;
}

// True while no later ticket has been taken. Only then may a queued item be rewritten in place, as
// otherwise the new request would overtake those made in between.
bool Character::HoldsLastTicket(unsigned ticket) const
{
    return m_sprite && ticket == m_sprite->GetLastTicket();
}

void Character::QueueShow(bool show)
{
    if (!m_sprite)
        return;
    if (!m_shows.empty())
    {
        ShowData& last = m_shows.back();
        if (!last.started && HoldsLastTicket(last.ticket))
        {
            last.show = show;
            return;
        }
    }
    ShowData item;
    item.ticket = TakeTicket();
    item.show = show;
    m_shows.push(item);
}

void Character::QueueTeleport(Sprite* target, Layer* targetLayer)
{
    if (!m_sprite || !target)
        return;
    // Converted to this layer's coordinates now, so a target that moves later does not shift the
    // destination.
    QuorlPoint<float> const point = TransformPoint(target->GetCenter(), targetLayer, this);
    if (!m_teleports.empty())
    {
        TeleportData& last = m_teleports.back();
        // The target is read on entering phase 3 (showing again), so it can still be replaced in
        // phase 1 (waiting) and phase 2 (hiding).
        if (last.phase != 3 && HoldsLastTicket(last.ticket))
        {
            last.targetLayer = targetLayer;
            last.targetPoint = point;
            // A hide animation already under way is kept rather than started over.
            if (last.phase != 2)
                last.phase = 1;
            return;
        }
    }
    TeleportData item;
    item.ticket = TakeTicket();
    item.targetPoint = point;
    item.targetLayer = targetLayer;
    m_teleports.push(item);
}

void Character::QueueMovement(QuorlPoint<float> const& displayPoint)
{
    QueueLayerMovement(TransformPointFromDisplay(displayPoint, this));
}

void Character::QueueLayerMovement(QuorlPoint<float> const& point)
{
    if (!m_sprite)
        return;
    // A walk can be redirected even when under way, because ProcessMovements reads targetPoint
    // afresh on each tick.
    if (!m_movements.empty() && HoldsLastTicket(m_movements.back().ticket))
    {
        m_movements.back().targetPoint = point;
        return;
    }
    MovementData item;
    item.ticket = TakeTicket();
    item.targetPoint = point;
    m_movements.push(item);
}

void Character::QueueAction(std::string const& animation, Sprite* face, Layer* faceLayer)
{
    if (!m_sprite)
        return;
    // Actions are not merged: two requests in a row play two animations.
    ActionData item;
    item.ticket = TakeTicket();
    item.animation = animation;
    item.faceSprite = face;
    item.faceLayer = faceLayer;
    m_actions.push(item);
}

// --- Serving ------------------------------------------------------------------------------

int Character::Due(unsigned ticket) const
{
    // Gives -1 for a ticket already passed, 0 for the one being served and 1 for one still to
    // come. The Process methods drop the first, act on the second and wait on the third.
    unsigned const serving = m_sprite->GetServingTicket();
    return ticket < serving ? -1 : (ticket == serving ? 0 : 1);
}

bool Character::FlipbookEnded() const
{
    return m_sprite && m_sprite->GetMode() == sprites::Flipbook::kLast;
}

void Character::Complete()
{
    // The next ticket may sit in another queue; the loop in HandleTick can reach it within the
    // same tick.
    m_sprite->AdvanceServingTicket();
}

void Character::PlaceSprite(QuorlPoint<float> const& point)
{
    m_sprite->SetLocation(point);
}

bool Character::ProcessShows(bool& busy)
{
    if (m_shows.empty())
        return false;
    ShowData& item = m_shows.front();
    int const due = Due(item.ticket);
    if (due > 0)
        return false;
    if (due < 0)
    {
        m_shows.pop();
        return true;
    }
    if (!item.started)
    {
        // The two flags have opposite senses, so unequal means nothing to do: show = true with
        // m_hidden = false is already visible. The ticket must still be completed, or the later
        // ones would wait for ever.
        if (item.show != m_hidden) // already in the state asked for
        {
            m_shows.pop();
            Complete();
            return true;
        }
        busy = true;
        m_hidden = false; // visible while the animation plays
        item.started = true;
        if (item.show)
        {
            SetAnimation("show", false);
            Stop();
        }
        else
            SetAnimation("hide", false);
        return true;
    }
    // Not reached in the tick that starts the item, so ApplyAnimation has run in between and the
    // mode belongs to the new animation.
    if (!FlipbookEnded())
    {
        busy = true;
        return true;
    }
    // The item is a reference into the queue, so it is read before the pop.
    m_hidden = !item.show;
    Stop();
    SetAnimation("idle", true);
    m_shows.pop();
    Complete();
    return true;
}

bool Character::ProcessTeleports(bool& busy)
{
    if (m_teleports.empty())
        return false;
    TeleportData& item = m_teleports.front();
    int const due = Due(item.ticket);
    if (due > 0)
        return false;
    if (due < 0)
    {
        m_teleports.pop();
        return true;
    }
    switch (item.phase)
    {
    case 1:
        // A hidden character has nothing to hide, so it goes straight to phase 3. A completed
        // teleport leaves it visible either way.
        if (m_hidden)
        {
            item.phase = 3;
            SetAnimation("show", false);
            PlaceSprite(item.targetPoint);
            m_hidden = false;
            m_hostLayer = item.targetLayer.Get();
            Stop();
        }
        else
        {
            item.phase = 2;
            SetAnimation("hide", false);
        }
        break;
    case 2:
        if (FlipbookEnded())
        {
            item.phase = 3;
            PlaceSprite(item.targetPoint);
            m_hostLayer = item.targetLayer.Get();
            SetAnimation("show", false);
            // Drops any leftover velocity, so that an earlier walk does not carry on from the new
            // place.
            Stop();
        }
        break;
    default:
        if (FlipbookEnded())
        {
            m_teleports.pop();
            Complete();
            Stop();
            SetAnimation("idle", true);
            return true;
        }
        break;
    }
    busy = true;
    return true;
}

bool Character::ProcessMovements(bool& busy)
{
    if (m_movements.empty())
        return false;
    MovementData& item = m_movements.front();
    int const due = Due(item.ticket);
    if (due > 0)
        return false;
    if (due < 0)
    {
        m_movements.pop();
        return true;
    }
    QuorlPoint<float> const delta = item.targetPoint - m_sprite->GetCenter();
    float const d2 = delta.x * delta.x + delta.y * delta.y;
    float const step = Step();
    if (item.phase == 0)
    {
        // Compares squares to avoid a root. With a step of 4 the limit is 32, so a target nearer
        // than about 5.7 units is dropped without a start animation.
        if (d2 < 2.0f * step * step)
        {
            m_movements.pop();
            Complete();
            return true;
        }
        item.phase = 1;
        SetAnimation("start", false);
        m_walkStarting = true;
    }
    // The mode still belongs to the animation before in the frame the start was asked for.
    if (item.phase == 1 && !m_walkStarting && FlipbookEnded())
    {
        item.phase = 2;
        SetAnimation("move", true);
    }
    // Arrival is declared earlier as inertia grows, because the smoothed velocity carries the
    // sprite on after its target drops to zero. With a step of 4, the limit is 16 at inertia 0 (4
    // units) and 40 at inertia 0.5 (about 6.3 units).
    if (d2 < (3.0f * m_inertia + 1.0f) * step * step)
    {
        m_targetVelocity = QuorlPoint<float>();
        m_movements.pop();
        Complete();
        return true;
    }
    busy = true;
    // No step or no distance gives no velocity (a zero vector has no direction to scale).
    if (step > 0.0f && d2 > 0.0f)
    {
        // Scales the offset to the length of one step: delta (3, 4) with a step of 10 gives f = 10
        // / 5 = 2 and a velocity of (6, 8).
        float const f = step / std::sqrt(d2);
        m_targetVelocity = QuorlPoint<float>(delta.x * f, delta.y * f);
    }
    else
        m_targetVelocity = QuorlPoint<float>();
    return true;
}

bool Character::ProcessActions(bool& busy)
{
    if (m_actions.empty())
        return false;
    ActionData& item = m_actions.front();
    int const due = Due(item.ticket);
    if (due > 0)
        return false;
    if (due < 0)
    {
        m_actions.pop();
        return true;
    }
    if (!item.started)
    {
        // The character stands still for an action, so what an earlier walk left of its velocity
        // is dropped.
        Stop();
        Sprite* const face = item.faceSprite.Get();
        Layer* const faceLayer = item.faceLayer.Get();
        // A face layer given and gone gives no turn, as does a face sprite gone.
        if (face && (faceLayer || !item.faceLayer.Raw()))
            m_direction = GetDirection(TransformPoint(face->GetCenter(), faceLayer, this) -
                                       m_sprite->GetCenter());
        SetAnimation(item.animation, false);
        item.started = true;
        busy = true;
        return true;
    }
    if (FlipbookEnded())
    {
        // No Stop() or "idle" here, unlike a finished show: if nothing else is due, HandleTick
        // plays "stop" first.
        m_actions.pop();
        Complete();
        return true;
    }
    busy = true;
    return true;
}

void Character::FilterPosition()
{
    float const keep = m_inertia;
    // Blends the old velocity with the wanted one. At inertia 0.5, from rest towards 8, successive
    // ticks give 4, 6 and 7; at 0 the target is taken at once.
    m_velocity.x = (1.0f - keep) * m_targetVelocity.x + keep * m_velocity.x;
    m_velocity.y = (1.0f - keep) * m_targetVelocity.y + keep * m_velocity.y;
    PlaceSprite(m_sprite->GetCenter() + m_velocity);
    float const step = Step();
    // Below about a third of a step per tick the direction is kept, so the last drift of a stop
    // does not turn the character.
    if (m_velocity.x * m_velocity.x + m_velocity.y * m_velocity.y > 0.1f * step * step)
        m_direction = GetDirection(m_velocity);
}

// An axis wins when its part is more than twice the other, and y grows downwards. (5, -2) gives 25
// > 16, so 2 (east); (3, -2) passes neither test and gives 1 (north-east). A zero vector falls
// through to 5.
int Character::GetDirection(QuorlPoint<float> const& v)
{
    float const x2 = v.x * v.x;
    float const y2 = v.y * v.y;
    if (x2 > 4.0f * y2)
        return v.x > 0.0f ? 2 : 6;
    if (y2 > 4.0f * x2)
        return v.y < 0.0f ? 0 : 4;
    if (v.y < 0.0f)
        return v.x > 0.0f ? 1 : 7;
    return v.x > 0.0f ? 3 : 5;
}

SharedPtr<FlipbookPages> Character::FindAnimation(std::string const& name) const
{
    auto const it = m_animations.find(name);
    // A set without pages would draw nothing and never end: it counts as absent.
    if (it == m_animations.end() || !it->second || it->second->GetNumPages() == 0)
        return SharedPtr<FlipbookPages>();
    return it->second;
}

void Character::ApplyAnimation()
{
    // Consumed here, so that one request restarts the animation once and not on each tick.
    bool const restart = m_restartAnimation;
    m_restartAnimation = false;
    if (!m_sprite)
        return;
    // Pages for the current direction come first, then those under the plain name: "move_ne", then
    // "move". If both are missing, the pages and mode in place stay.
    SharedPtr<FlipbookPages> pages =
        FindAnimation(m_animation + kDirectionSuffixes[unsigned(m_direction) & 7u]);
    if (!pages)
        pages = FindAnimation(m_animation);
    if (!pages)
        return;
    bool const installed = pages == m_sprite->GetPages();
    if (!installed)
    {
        // The flipbook re-centres itself in the new page's bounds, which can move it by half
        // a unit; the character stays where it stands.
        QuorlPoint<float> const centre = m_sprite->GetCenter();
        m_sprite->SetPages(pages);
        PlaceSprite(centre);
    }
    if (restart)
    {
        // A play-once animation asked for again plays again, from its first page.
        m_appliedLoop = false;
        m_sprite->GotoPage(0);
        m_sprite->SetMode(sprites::Flipbook::kPlay);
        return;
    }
    // A turn in the middle of a loop swaps the pages above and leaves here, without setting the
    // loop mode again.
    if (installed || (m_loop && m_appliedLoop))
        return;
    m_appliedLoop = m_loop;
    m_sprite->SetMode(m_loop ? sprites::Flipbook::kLoop : sprites::Flipbook::kPlay);
}

// --- Small operations ---------------------------------------------------------------------

void Character::GetLocation(QuorlPoint<float>& out) const
{
    QuorlPoint<float> const centre = m_sprite ? m_sprite->GetCenter() : QuorlPoint<float>();
    out = TransformPointToDisplay(centre, this);
}

void Character::Stop()
{
    m_velocity = QuorlPoint<float>();
    m_targetVelocity = QuorlPoint<float>();
    m_stopping = false;
    // Goes straight to the rest state, so HandleTick does not ask for a "stop" animation.
    m_stopped = true;
}

void Character::SetAnimation(std::string const& name, bool loop)
{
    // Only records the request; ApplyAnimation carries it out at the end of the tick, so the last
    // of several calls in one tick wins. Play-once animations restart even under the same name,
    // loops do not.
    m_animation = name;
    m_loop = loop;
    m_restartAnimation = !loop;
}

} // namespace quorl
