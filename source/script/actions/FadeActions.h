// The gradual sprite and layer changes:
//   fade_alpha, fade_color, fade_glow   the alpha byte, colour or glow of a sprite and of the
//                                       members of a `set`, each from its own start value;
//   fade_angle, fade_aspect, fade_scale the transform of one sprite;
//   fade_layer_background,
//   fade_layer_color                    a layer's background or colour modifier.
// The sprite fades are sprite actions (queue, `wait`, `force`, `block`, side lists). A run
// measures time in milliseconds on its sprite's clock (the default clock for a sprite made
// without one; a layer fade on the named clock or the layer's): the start step captures the
// start time and values and changes nothing; each later step sets the fraction t = elapsed x
// 1/`duration` (t = 1 for a duration of 0) and writes the end values exactly at t >= 1. Bytes
// and colour channels are interpolated in floating point and truncated toward zero. The
// actions hold only their attributes; each run's state is a record from its class's pool.
// Main thread only.
#pragma once

#include "core/Lifeline.h"
#include "scene/SpriteSet.h"
#include "script/ActionVarName.h"
#include "script/RecordPool.h"
#include "script/TargetLayer.h"
#include "script/TargetSprite.h"
#include "script/TargetSpriteSet.h"
#include "script/actions/SpriteAction.h"

#include <vector>

namespace quorl
{

class Clock;

namespace actions
{

// The fraction of a change that started at `start` on `clock`: 1 when instant, else the
// unsigned 32-bit elapsed milliseconds times the rate.
float FadeFraction(Clock const* clock, unsigned start, float rate, bool instant);
// s + (e - s) x t, truncated toward zero, for one byte.
unsigned InterpolateByte(unsigned s, unsigned e, float t);
// Each of the four 8-bit channels of an ARGB colour interpolated on its own.
unsigned InterpolateColor(unsigned s, unsigned e, float t);
// The sprite's clock, or the default clock for a sprite made without one.
Clock const* ClockOf(Sprite const* sprite);
// The members of the named set (nothing for an empty or unresolved name), as the caller's
// record type: `make(member)` builds one entry; dead members are skipped. The vector is
// sized once.
template <typename Entry, typename Make>
void CaptureSet(TargetSpriteSet const& set, Layer* layer, Sprite* sprite, std::vector<Entry>& out,
                Make make);

// One sprite fade: Derived supplies Value, Read(Sprite const*), Write(Sprite*, Value),
// Interpolate(s, e, t), EndValue(start), Finished(Sprite*) and the pool s_fadeDataPool.
template <typename Derived, typename Value> class SpriteFade : public SpriteAction
{
public:
    // A set member and its own start value.
    struct SetSpriteData
    {
        LivePtr<Sprite> sprite;
        Value start;
    };
    struct FadeData : SpriteActionData
    {
        using SpriteActionData::SpriteActionData;
        unsigned startTime = 0;
        Clock const* clock = nullptr;
        Value start{};
        Value end{};
        std::vector<SetSpriteData> members;
    };

    SpriteActionData* CreateActionData(Layer* layer, Sprite* sprite) override;
    void DestroyActionData(SpriteActionData* data) override;
    bool StartAction(Layer* layer, Sprite* sprite, SpriteActionData* data) override;
    bool StepAction(Layer* layer, Sprite* sprite, SpriteActionData* data) override;

protected:
    // Reads `sprite`, `duration` and, with withSet, `set`, after the base's attributes.
    SpriteFade(XmlNode const* node, bool withSet);
    // The end value of a run that starts from `start`.
    Value EndValue(Value) const { return m_end; }
    static void Finished(Sprite*) {}

    TargetSprite m_sprite;
    Value m_end{};
    float m_rate = 0.0f;
    bool m_instant = true;
    TargetSpriteSet m_set;
};

class FadeAlpha : public SpriteFade<FadeAlpha, unsigned>
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static RecordPool<FadeData> s_fadeDataPool;
    static Action* MakeFadeAlpha(XmlNode const* node);
    // `sprite`, `set`, `alpha` (unsigned, 0; the low 8 bits), `duration` (seconds, 0).
    explicit FadeAlpha(XmlNode const* node);

    // The alpha byte alone; the other channels stay as they stand.
    static unsigned Read(Sprite const* sprite);
    static void Write(Sprite* sprite, unsigned alpha);
    static unsigned Interpolate(unsigned s, unsigned e, float t)
    {
        return InterpolateByte(s, e, t);
    }
};

class FadeColor : public SpriteFade<FadeColor, unsigned>
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static RecordPool<FadeData> s_fadeDataPool;
    static Action* MakeFadeColor(XmlNode const* node);
    // `sprite`, `set`, the colour attributes (opaque white), `duration`.
    explicit FadeColor(XmlNode const* node);

    static unsigned Read(Sprite const* sprite);
    static void Write(Sprite* sprite, unsigned color);
    static unsigned Interpolate(unsigned s, unsigned e, float t)
    {
        return InterpolateColor(s, e, t);
    }
};

class FadeGlow : public SpriteFade<FadeGlow, unsigned>
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static RecordPool<FadeData> s_fadeDataPool;
    static Action* MakeFadeGlow(XmlNode const* node);
    // `sprite`, `set`, the colour attributes (white with alpha 0), `duration`.
    explicit FadeGlow(XmlNode const* node);

    static unsigned Read(Sprite const* sprite);
    static void Write(Sprite* sprite, unsigned color);
    static unsigned Interpolate(unsigned s, unsigned e, float t)
    {
        return InterpolateColor(s, e, t);
    }
};

// The float fades share their interpolation.
struct FloatFade
{
    static float Interpolate(float s, float e, float t) { return s + (e - s) * t; }
};

class FadeAngle : public SpriteFade<FadeAngle, float>, public FloatFade
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static RecordPool<FadeData> s_fadeDataPool;
    static Action* MakeFadeAngle(XmlNode const* node);
    // `sprite`, `angle` (degrees, 0; a leading sign makes it a turn by that angle; a value
    // that is not finite reads as 0), `duration`.
    explicit FadeAngle(XmlNode const* node);

    using FloatFade::Interpolate;
    static float Read(Sprite const* sprite);
    static void Write(Sprite* sprite, float angle);
    // Relative: start + angle. Absolute: the shortest turn, by at most half a turn.
    float EndValue(float start) const;
    // Brings the end angle into [0, 2π).
    static void Finished(Sprite* sprite);

private:
    bool m_relative = false;
};

class FadeAspect : public SpriteFade<FadeAspect, float>, public FloatFade
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static RecordPool<FadeData> s_fadeDataPool;
    static Action* MakeFadeAspect(XmlNode const* node);
    // `sprite`, `aspect` (float, 1; not finite: 1), `duration`.
    explicit FadeAspect(XmlNode const* node);

    using FloatFade::Interpolate;
    static float Read(Sprite const* sprite);
    static void Write(Sprite* sprite, float aspect);
};

class FadeScale : public SpriteFade<FadeScale, float>, public FloatFade
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static RecordPool<FadeData> s_fadeDataPool;
    static Action* MakeFadeScale(XmlNode const* node);
    // `sprite`, `scale` (float, 1; not finite: 1), `duration`.
    explicit FadeScale(XmlNode const* node);

    using FloatFade::Interpolate;
    static float Read(Sprite const* sprite);
    static void Write(Sprite* sprite, float scale);
};

// A layer's colour faded as a plain action that holds its list: the first call takes the
// record and returns 3 without a change; later calls return 3 until the end colour is written
// exactly, then 0 in that same call. A layer that does not resolve, or has died, gives 0.
template <typename Derived> class LayerFade : public Action
{
public:
    struct FadeData
    {
        LivePtr<Layer> layer;
        unsigned startTime = 0;
        unsigned start = 0;
        Clock const* clock = nullptr;
    };

    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    // Gives the record back; the colour stays where the last step put it.
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

protected:
    // `layer` (empty: the current layer), `clock` (present, even empty: that clock; absent:
    // the layer's), the colour attributes (def), `duration`.
    LayerFade(XmlNode const* node, unsigned def);

    unsigned m_end = 0;
    float m_rate = 0.0f;
    bool m_instant = true;
    TargetLayer m_layer;
    ActionVarName m_clock;
    bool m_clockGiven = false;
};

class FadeLayerBackground : public LayerFade<FadeLayerBackground>
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static RecordPool<FadeData> s_fadeDataPool;
    static Action* MakeFadeLayerBackground(XmlNode const* node);
    // The colour defaults to opaque black.
    explicit FadeLayerBackground(XmlNode const* node);

    static unsigned Read(Layer const* layer);
    static void Write(Layer* layer, unsigned color);
};

class FadeLayerColor : public LayerFade<FadeLayerColor>
{
public:
    static char const* const s_qrlToken;
    static unsigned s_classID;
    static RecordPool<FadeData> s_fadeDataPool;
    static Action* MakeFadeLayerColor(XmlNode const* node);
    // The colour defaults to opaque white.
    explicit FadeLayerColor(XmlNode const* node);

    static unsigned Read(Layer const* layer);
    static void Write(Layer* layer, unsigned color);
};

template <typename Entry, typename Make>
void CaptureSet(TargetSpriteSet const& set, Layer* layer, Sprite* sprite, std::vector<Entry>& out,
                Make make)
{
    out.clear();
    SpriteSet* const target = set.IsEmpty() ? nullptr : set.GetTarget(layer, sprite, nullptr);
    if (!target)
        return;
    out.reserve(target->GetSprites().size());
    for (LivePtr<Sprite> const& member : target->GetSprites())
    {
        if (Sprite* const alive = member.Get())
            out.push_back(make(alive));
    }
}

} // namespace actions
} // namespace quorl
