/*
 * Moves a sprite or layer property from its current value to an end value by linear interpolation
 * over time. Constructors turn attributes into an end value and a rate. A run first records clock,
 * start time and start value in a pool record; later calls derive a fraction from the clock and
 * write the value between, or the exact end once the fraction reaches 1. SpriteFade and LayerFade
 * hold this flow, and the derived classes supply the reads and writes. The template bodies live
 * here, so a new fade class must be defined where it can see them.
 */
#include "script/actions/FadeActions.h"

#include "core/Clock.h"
#include "core/Truncate.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"

#include <cmath>
#include <string>

namespace quorl::actions
{

namespace
{

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

std::string Text(XmlNode const* node, char const* name)
{
    std::string text;
    node->GetAttribute(name, text);
    return text;
}

// The duration in milliseconds as the rate of a fade: instant for 0, else 1 / duration.
void ReadDuration(XmlNode const* node, float& rate, bool& instant)
{
    unsigned duration = 0;
    node->GetTimeAttribute("duration", duration, 0);
    // Zero is kept apart because it has no reciprocal. A duration of 500 ms gives the rate 0.002,
    // so 125 ms after the start the fraction is 0.25.
    instant = duration == 0;
    rate = instant ? 0.0f : 1.0f / float(duration);
}

// A float attribute whose value is not finite takes the default.
float FiniteAttribute(XmlNode const* node, char const* name, float def)
{
    float value = def;
    node->GetAttribute(name, value, def);
    return std::isfinite(value) ? value : def;
}

} // namespace

float FadeFraction(Clock const* clock, unsigned start, float rate, bool instant)
{
    if (instant)
        return 1.0f;
    // The unsigned subtraction stays right when the clock wraps: from 0xFFFFFF00 to 0x00000100 it
    // gives 512 ms. The result is not capped at 1, so callers must treat everything from 1 up as
    // finished.
    return float(clock->GetTime() - start) * rate;
}

unsigned InterpolateByte(unsigned s, unsigned e, float t)
{
    // The difference is taken as int because a falling fade would wrap in unsigned: 200 to 100 at
    // t 0.5 gives 200 - 50 = 150. Truncation shows at 0 to 255, where the same t gives 127.5 and
    // so 127.
    return unsigned(TruncateToInt(double(float(s) + float(int(e) - int(s)) * t))) & 0xFFu;
}

unsigned InterpolateColor(unsigned s, unsigned e, float t)
{
    unsigned color = 0;
    // Channels are split so that none carries into its neighbour: 0xFF000000 to 0xFFFFFFFF at t
    // 0.5 gives 0xFF7F7F7F.
    for (unsigned shift = 0; shift < 32; shift += 8)
        color |= InterpolateByte((s >> shift) & 0xFFu, (e >> shift) & 0xFFu, t) << shift;
    return color;
}

Clock const* ClockOf(Sprite const* sprite)
{
    Clock const* const clock = sprite->GetClock();
    return clock ? clock : Clock::Get("");
}

// --- The sprite fades ---------------------------------------------------------------------

template <typename Derived, typename Value>
SpriteFade<Derived, Value>::SpriteFade(XmlNode const* node, bool withSet)
    : SpriteAction(node), m_sprite(Text(node, "sprite"))
{
    ReadDuration(node, m_rate, m_instant);
    if (withSet)
        m_set.Parse(Text(node, "set"));
}

template <typename Derived, typename Value>
SpriteAction::SpriteActionData* SpriteFade<Derived, Value>::CreateActionData(Layer* layer,
                                                                             Sprite* sprite)
{
    // The target is resolved once, when the record is made; later steps take it from the record,
    // so a name that would resolve differently by then does not redirect the fade.
    Sprite* const target = m_sprite.GetTarget(layer, sprite, nullptr);
    if (!target)
        return nullptr;
    return Derived::s_fadeDataPool.Create(target);
}

template <typename Derived, typename Value>
void SpriteFade<Derived, Value>::DestroyActionData(SpriteActionData* data)
{
    // Records must return to the pool of the class that made them, hence the pool is reached
    // through Derived here as in CreateActionData.
    Derived::s_fadeDataPool.Destroy(static_cast<FadeData*>(data));
}

template <typename Derived, typename Value>
bool SpriteFade<Derived, Value>::StartAction(Layer* layer, Sprite* sprite, SpriteActionData* data)
{
    auto* const record = static_cast<FadeData*>(data);
    Sprite* const target = record->GetTarget();
    record->clock = ClockOf(target);
    record->startTime = record->clock->GetTime();
    record->start = Derived::Read(target);
    // EndValue is not virtual. The cast to Derived is what lets FadeAngle's version hide the base
    // one, and the start value must be read before it, because the angle's end depends on it.
    record->end = static_cast<Derived const*>(this)->EndValue(record->start);
    // Each member keeps its own start, but all head for the target's end value. Sprites that join
    // the set after this point are not part of the run.
    CaptureSet(m_set, layer, sprite, record->members,
               [](Sprite* member) {
                   return SetSpriteData{member, Derived::Read(member)};
               });
    // Even an instant fade reports itself unfinished here; its end value is written by the first
    // StepAction.
    return false;
}

template <typename Derived, typename Value>
bool SpriteFade<Derived, Value>::StepAction(Layer*, Sprite*, SpriteActionData* data)
{
    auto* const record = static_cast<FadeData*>(data);
    Sprite* const target = record->GetTarget();
    float const t = FadeFraction(record->clock, record->startTime, m_rate, m_instant);
    bool const done = t >= 1.0f;
    // The end is written as stored, not interpolated, so neither rounding nor a late step with t
    // above 1 can miss or overshoot it.
    Derived::Write(target,
                   done ? record->end : Derived::Interpolate(record->start, record->end, t));
    // Finished follows the last write, since it adjusts the value just written. Set members do not
    // get it; FadeAngle, which relies on it, takes no set.
    if (done)
        Derived::Finished(target);
    for (SetSpriteData const& member : record->members)
    {
        // A member may have died since the start step; it is passed over and the others go on.
        if (Sprite* const alive = member.sprite.Get())
            Derived::Write(alive,
                           done ? record->end : Derived::Interpolate(member.start, record->end, t));
    }
    return done;
}

// --- fade_alpha -----------------------------------------------------------------------------

char const* const FadeAlpha::s_qrlToken = "fade_alpha";
unsigned FadeAlpha::s_classID = 0;
RecordPool<FadeAlpha::FadeData> FadeAlpha::s_fadeDataPool;

Action* FadeAlpha::MakeFadeAlpha(XmlNode const* node)
{
    return new FadeAlpha(node);
}

FadeAlpha::FadeAlpha(XmlNode const* node) : SpriteFade(node, true)
{
    node->GetAttribute("alpha", m_end, 0u);
    // Keeps the end within the byte that Write can store, so the interpolation heads for the same
    // value as the last write: an `alpha` of 300 becomes 44.
    m_end &= 0xFFu;
}

unsigned FadeAlpha::Read(Sprite const* sprite)
{
    return sprite->GetColor() >> 24;
}

void FadeAlpha::Write(Sprite* sprite, unsigned alpha)
{
    // The colour is read afresh at each write, so changes that other actions make to red, green
    // and blue during the fade survive.
    sprite->SetColor((sprite->GetColor() & 0x00FFFFFFu) | (alpha << 24));
}

// --- fade_color -----------------------------------------------------------------------------

char const* const FadeColor::s_qrlToken = "fade_color";
unsigned FadeColor::s_classID = 0;
RecordPool<FadeColor::FadeData> FadeColor::s_fadeDataPool;

Action* FadeColor::MakeFadeColor(XmlNode const* node)
{
    return new FadeColor(node);
}

FadeColor::FadeColor(XmlNode const* node) : SpriteFade(node, true)
{
    m_end = Utilities::ParseColor(node, nullptr, nullptr, 0xFFFFFFFFu);
}

unsigned FadeColor::Read(Sprite const* sprite)
{
    return sprite->GetColor();
}

void FadeColor::Write(Sprite* sprite, unsigned color)
{
    // The whole colour is replaced, alpha included, so a fade_alpha running on the same sprite at
    // the same time is overwritten at each step.
    sprite->SetColor(color);
}

// --- fade_glow ------------------------------------------------------------------------------

char const* const FadeGlow::s_qrlToken = "fade_glow";
unsigned FadeGlow::s_classID = 0;
RecordPool<FadeGlow::FadeData> FadeGlow::s_fadeDataPool;

Action* FadeGlow::MakeFadeGlow(XmlNode const* node)
{
    return new FadeGlow(node);
}

FadeGlow::FadeGlow(XmlNode const* node) : SpriteFade(node, true)
{
    m_end = Utilities::ParseColor(node, nullptr, nullptr, 0x00FFFFFFu);
}

unsigned FadeGlow::Read(Sprite const* sprite)
{
    return sprite->GetGlowColor();
}

void FadeGlow::Write(Sprite* sprite, unsigned color)
{
    sprite->SetGlowColor(color);
}

// --- fade_angle -----------------------------------------------------------------------------

char const* const FadeAngle::s_qrlToken = "fade_angle";
unsigned FadeAngle::s_classID = 0;
RecordPool<FadeAngle::FadeData> FadeAngle::s_fadeDataPool;

Action* FadeAngle::MakeFadeAngle(XmlNode const* node)
{
    return new FadeAngle(node);
}

FadeAngle::FadeAngle(XmlNode const* node) : SpriteFade(node, false)
{
    node->GetAngleAttribute("angle", m_end, m_relative, 0.0f, false);
    // A value that is not finite would otherwise pass through EndValue into every angle written.
    if (!std::isfinite(m_end))
        m_end = 0.0f;
}

float FadeAngle::Read(Sprite const* sprite)
{
    return sprite->GetAngle();
}

void FadeAngle::Write(Sprite* sprite, float angle)
{
    sprite->SetAngle(angle);
}

float FadeAngle::EndValue(float start) const
{
    // A relative turn is not shortened, so its sign and size decide the direction and the number
    // of turns.
    if (m_relative)
        return start + m_end;
    float d = m_end - start;
    // The difference is not finite when the start is not; with 0 the sprite is given its start
    // value back.
    if (!std::isfinite(d))
        d = 0.0f;
    // Far from zero a subtraction no longer changes a float: take the remainder first.
    if (std::fabs(d) > 1000.0f)
        d = std::fmod(d, kTwoPi);
    // Brings the difference within half a turn. From 6.0 to 0.5 it is -5.5, which becomes about
    // 0.78, so the sprite turns forward to about 6.78 instead of back through most of a circle. A
    // difference of exactly half a turn keeps its sign.
    while (d > kPi)
        d -= kTwoPi;
    while (d < -kPi)
        d += kTwoPi;
    return start + d;
}

void FadeAngle::Finished(Sprite* sprite)
{
    // The end may lie outside one turn, like the 6.78 in the EndValue example, which is brought
    // back to about 0.5. Doing this only at the end leaves the interpolated angles continuous.
    sprite->NormalizeAngle();
}

// --- fade_aspect ----------------------------------------------------------------------------

char const* const FadeAspect::s_qrlToken = "fade_aspect";
unsigned FadeAspect::s_classID = 0;
RecordPool<FadeAspect::FadeData> FadeAspect::s_fadeDataPool;

Action* FadeAspect::MakeFadeAspect(XmlNode const* node)
{
    return new FadeAspect(node);
}

FadeAspect::FadeAspect(XmlNode const* node) : SpriteFade(node, false)
{
    // The last step writes this value to the sprite as it stands, so it has to be finite from the
    // start.
    m_end = FiniteAttribute(node, "aspect", 1.0f);
}

float FadeAspect::Read(Sprite const* sprite)
{
    return sprite->GetAspect();
}

void FadeAspect::Write(Sprite* sprite, float aspect)
{
    sprite->SetAspect(aspect);
}

// --- fade_scale -----------------------------------------------------------------------------

char const* const FadeScale::s_qrlToken = "fade_scale";
unsigned FadeScale::s_classID = 0;
RecordPool<FadeScale::FadeData> FadeScale::s_fadeDataPool;

Action* FadeScale::MakeFadeScale(XmlNode const* node)
{
    return new FadeScale(node);
}

FadeScale::FadeScale(XmlNode const* node) : SpriteFade(node, false)
{
    // The change is linear in the scale itself: from 1 to 3 it stands at 1.5 after a quarter of
    // the duration.
    m_end = FiniteAttribute(node, "scale", 1.0f);
}

float FadeScale::Read(Sprite const* sprite)
{
    return sprite->GetScale();
}

void FadeScale::Write(Sprite* sprite, float scale)
{
    sprite->SetScale(scale);
}

// --- The layer fades ------------------------------------------------------------------------

template <typename Derived>
LayerFade<Derived>::LayerFade(XmlNode const* node, unsigned def)
    : m_layer(Text(node, "layer")), m_clock(Text(node, "clock")),
      m_clockGiven(node->GetAttribute("clock") != nullptr)
{
    m_end = Utilities::ParseColor(node, nullptr, nullptr, def);
    ReadDuration(node, m_rate, m_instant);
}

template <typename Derived>
int LayerFade<Derived>::Execute(Layer* layer, Sprite* sprite, void** data)
{
    auto* record = static_cast<FadeData*>(*data);
    // An empty slot marks the first call of a run; the record placed there carries the state to
    // later calls.
    if (!record)
    {
        Layer* const target = m_layer.GetTarget(layer, sprite);
        if (!target)
            return kNext;
        Clock const* clock = nullptr;
        // Presence is tested apart from content, because an empty `clock` asks for the clock with
        // the empty name, while an absent one asks for the layer's.
        if (m_clockGiven)
        {
            std::string name;
            m_clock.GetVarName(layer, sprite, name);
            clock = Clock::Get(name);
        }
        else
            clock = target->GetClock();
        // Covers both an unknown clock name and a layer without a clock, as the start time is read
        // through this pointer just below.
        if (!clock)
            clock = Clock::Get("");
        record = Derived::s_fadeDataPool.Create();
        // The slot is still empty here, so giving up leaves nothing to release.
        if (!record)
            return kNext;
        record->layer = LivePtr<Layer>(target);
        record->clock = clock;
        record->startTime = clock->GetTime();
        record->start = Derived::Read(target);
        *data = record;
        return kWait;
    }
    Layer* const target = record->layer.Get();
    // The layer can die between two calls. The record outlives it and must still go back to the
    // pool.
    if (!target)
    {
        Terminate(layer, sprite, data);
        return kNext;
    }
    float const t = FadeFraction(record->clock, record->startTime, m_rate, m_instant);
    if (t < 1.0f)
    {
        Derived::Write(target, InterpolateColor(record->start, m_end, t));
        return kWait;
    }
    Derived::Write(target, m_end);
    // Terminate also empties the slot; otherwise the next visit would take the old record for a
    // run in progress.
    Terminate(layer, sprite, data);
    return kNext;
}

template <typename Derived> void LayerFade<Derived>::Terminate(Layer*, Sprite*, void** data)
{
    Derived::s_fadeDataPool.Destroy(static_cast<FadeData*>(*data));
    *data = nullptr;
}

char const* const FadeLayerBackground::s_qrlToken = "fade_layer_background";
unsigned FadeLayerBackground::s_classID = 0;
RecordPool<FadeLayerBackground::FadeData> FadeLayerBackground::s_fadeDataPool;

Action* FadeLayerBackground::MakeFadeLayerBackground(XmlNode const* node)
{
    return new FadeLayerBackground(node);
}

FadeLayerBackground::FadeLayerBackground(XmlNode const* node) : LayerFade(node, 0xFF000000u) {}

unsigned FadeLayerBackground::Read(Layer const* layer)
{
    // Read once per run. A background set by something else during the fade is replaced at the
    // next step by a value worked out from the recorded start.
    return layer->GetBackgroundColor();
}

void FadeLayerBackground::Write(Layer* layer, unsigned color)
{
    layer->SetBackgroundColor(color);
}

char const* const FadeLayerColor::s_qrlToken = "fade_layer_color";
unsigned FadeLayerColor::s_classID = 0;
RecordPool<FadeLayerColor::FadeData> FadeLayerColor::s_fadeDataPool;

Action* FadeLayerColor::MakeFadeLayerColor(XmlNode const* node)
{
    return new FadeLayerColor(node);
}

FadeLayerColor::FadeLayerColor(XmlNode const* node) : LayerFade(node, 0xFFFFFFFFu) {}

unsigned FadeLayerColor::Read(Layer const* layer)
{
    return layer->GetColor();
}

void FadeLayerColor::Write(Layer* layer, unsigned color)
{
    // Gets every step's colour: from 0xFFFFFFFF to 0xFF000000 it is 0xFF7F7F7F halfway, then
    // exactly 0xFF000000 at the end.
    layer->SetColor(color);
}

} // namespace quorl::actions
