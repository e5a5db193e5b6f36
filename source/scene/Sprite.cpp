/*
 * Draws, drags and hit-tests a scene sprite and routes its gestures to an action set. Drawing
 * packs centre, angle, scale and aspect into a SpriteDrawData, has GetCurrentDrawData complete it,
 * and puts a cached glow under the image. Hit testing takes a point back through the same values
 * into the bit mask picked by m_activeMask. SetBounds sizes and zeroes those masks and places the
 * centre, so it must come before UpdateMask merges images into them. A successful HitTest stores
 * the offset that Drag later subtracts, and presses and drags are passed on when a surrogate is
 * set.
 */
#include "scene/Sprite.h"

#include "core/Quorl.h"
#include "core/Texture.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "scene/Cursor.h"
#include "scene/Layer.h"
#include "scene/SceneMath.h"
#include "script/ActionSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorl
{

// Goes up with each DrawGlow call, before the map is built, so failed builds count too.
unsigned Sprite::s_glowBuildCount = 0;

namespace
{

constexpr float kTwoPi = 6.2831855f;

// Without a texture or a mask the result stays default-constructed; UpdateMask tests its data
// member for that before reading any bits.
masks::TextureBits BitsOf(Texture const* texture)
{
    masks::TextureBits bits;
    if (texture && texture->GetMask())
    {
        bits.data = texture->GetMask();
        bits.size = texture->GetMaskSize();
        bits.width = texture->GetWidth();
    }
    return bits;
}

} // namespace

Sprite::Sprite(Layer* layer, char const*, XmlNode const* node, Clock const* clock) : m_clock(clock)
{
    if (!node)
        return;
    m_color = Utilities::ParseColor(node, layer, nullptr, 0xFFFFFFFF);
    m_clickMode = ParseClickMode(node->GetAttribute("click_mode"));
    node->GetInvBoolAttribute("hide", m_visible, true);
    // A new sprite turns from 0, so a relative angle reads as the same absolute one.
    bool relative = false;
    node->GetAngleAttribute("angle", m_angle, relative, 0.0f, false);
    m_renderMode = SpriteDrawData::ParseRenderMode(node, SpriteDrawData::RenderMode(0));
}

// Copies only the render mode, click mode, bounds and masks with the active index. Colour, angle,
// action set, surrogate and glow are not taken over, and the clock comes from the caller.
Sprite::Sprite(Sprite const& other, Clock const* clock) : m_clock(clock)
{
    m_renderMode = other.m_renderMode;
    m_clickMode = other.m_clickMode;
    m_activeMask = other.m_activeMask;
    // Must precede the mask copy, because SetBounds replaces m_masks with zeroed ones. It also
    // puts the centre in the middle of the bounds, wherever the other sprite's centre is now.
    SetBounds(other.m_bounds, other.m_masks.size());
    m_masks = other.m_masks;
}

Sprite::~Sprite()
{
    m_lifeline.End();
    // A layer can leave without a layer transition (removal of the top layer, say): the
    // keyboard focus must not outlive its sprite.
    if (Quorl::s_keyboardFocus == this)
        Quorl::s_keyboardFocus = nullptr;
    UnbindFromHosts();
    InvokeDestroy();
    ClearMasks();
}

// --- Frame and input --------------------------------------------------------------------

void Sprite::Draw()
{
    // False ends the whole draw, the post-draw hook included.
    if (!InvokePreDraw())
        return;
    // Hides only the sprite's own image and glow; both hooks still run, so attached records can
    // draw around a hidden host.
    if (m_visible)
    {
        SpriteDrawData data;
        if (GetDrawData(data))
            DrawWithGlow(data);
    }
    InvokePostDraw();
}

bool Sprite::GetDrawData(SpriteDrawData& data)
{
    data.position = m_center;
    data.color = m_color;
    // Rotating the unit vector (0, 1) yields sine and cosine in one step. The scale is multiplied
    // into both, so it needs no field of its own: angle 0 with scale 2 gives sine 0 and cosine 2.
    QuorlPoint<float> turn(0.0f, 1.0f);
    turn.Rotate(m_angle);
    data.sine = turn.x * m_scale;
    data.cosine = turn.y * m_scale;
    data.stretch = m_aspect;
    data.renderMode = m_renderMode;
    return GetCurrentDrawData(data);
}

// The glow is drawn first so that the sprite covers it. Its region is rebuilt only when the
// texture, source rect or solid flag changes or the region is no longer valid; a new glow colour
// alone needs no rebuild.
void Sprite::DrawWithGlow(SpriteDrawData const& data)
{
    // The top byte is the alpha; a fully transparent glow skips all the region work.
    if (m_glowColor >> 24)
    {
        SpriteDrawData glow = data;
        glow.color = m_glowColor;
        QuorlRect<int> const& r = glow.sourceRect;
        QuorlRect<int> const& g = m_glowSourceRect;
        // Going from columns 0..31 to 0..63 changes the span from 31 to 63 and drops the region.
        // Going to 32..63 keeps the region number, though the differing rect still forces a
        // rebuild below. The 64-bit subtraction keeps extreme edges from overflowing.
        if (std::int64_t(g.right) - g.left != std::int64_t(r.right) - r.left ||
            std::int64_t(g.bottom) - g.top != std::int64_t(r.bottom) - r.top)
            m_glowRegion = 0;
        // The region check comes last: when it passes it points the glow data at the region.
        if (glow.texture != m_glowTexture || glow.sourceRect != m_glowSourceRect ||
            m_solidGlow != m_glowSolid || !Quorl::IsTempTextureRegionValid(m_glowRegion, glow))
        {
            // The key is saved before DrawGlow, which hands the glow data on by reference and may
            // leave it describing the region instead of the source image.
            m_glowTexture = glow.texture.StrongCopy();
            m_glowSourceRect = glow.sourceRect;
            m_glowSolid = m_solidGlow;
            DrawGlow(glow);
        }
        if (m_glowRegion != 0)
            Quorl::DrawSprite(glow);
    }
    Quorl::DrawSprite(data);
}

void Sprite::Tick()
{
    if (InvokeTick())
        OnTick();
}

void Sprite::SetMouseDown(bool down, Layer* layer)
{
    // A repeated state is ignored, so one press starts a surrogate's drag only once.
    if (m_pressed == down)
        return;
    m_pressed = down;
    Sprite* const surrogate = m_surrogateSprite.Get();
    if (!surrogate)
    {
        UpdateMouseState();
        return;
    }
    if (down)
    {
        // Rebuilds the pressed point from the stored offset. With the centre at 100.6 and a press
        // at 110, StoreHitOffset kept 110 - 100 = 10, and 10 + 100.6 truncates back to 110.
        QuorlPoint<int> point(TruncateToInt(float(m_hitOffset.x) + m_center.x),
                              TruncateToInt(float(m_hitOffset.y) + m_center.y));
        Layer* const surrogateLayer = m_surrogateLayer.Get();
        if (layer != surrogateLayer)
            point = Layer::TransformPoint(point, layer, surrogateLayer);
        surrogate->StartSurrogateDrag(point);
    }
    else
    {
        surrogate->SetPressed(false);
        surrogate->UpdateMouseState();
    }
}

void Sprite::StartSurrogateDrag(QuorlPoint<int> const& point)
{
    // With a zero offset the surrogate's location goes straight to the point, within its drag
    // rect. The null layer is harmless if this sprite has no surrogate itself, since Drag then
    // doesn't read it. The drag callback runs before m_pressed is set.
    m_hitOffset = QuorlPoint<int>(0, 0);
    Drag(nullptr, point);
    m_pressed = true;
    UpdateMouseState();
}

void Sprite::Drag(Layer* layer, QuorlPoint<int> const& point)
{
    // Forwarding repeats along a chain of surrogates, converting the point at each change of
    // layer; only the last sprite moves and runs its callback.
    if (Sprite* const surrogate = m_surrogateSprite.Get())
    {
        Layer* const surrogateLayer = m_surrogateLayer.Get();
        QuorlPoint<int> const p =
            layer == surrogateLayer ? point : Layer::TransformPoint(point, layer, surrogateLayer);
        surrogate->Drag(surrogateLayer, p);
        return;
    }
    QuorlPoint<int> p(point.x - m_hitOffset.x, point.y - m_hitOffset.y);
    // Constrained after the offset is removed, so the drag rect limits the sprite's location and
    // not the cursor.
    m_dragRect.Constrain(p);
    SetLocation(p);
    if (m_dragCallback)
        m_dragCallback(this);
}

// --- Action set ---------------------------------------------------------------------------
// Each hook holds the set for the call: a list it runs may give the sprite another set.

void Sprite::HandleGesture(std::string const& mode, unsigned gestures, Layer* layer,
                           unsigned duration, unsigned count)
{
    if (!m_actionSet)
        return;
    SharedPtr<ActionSet> const set = m_actionSet.StrongCopy();
    // Gestures run against this sprite and the given layer; only activation and reactivation are
    // redirected through GetListenerTarget.
    set->Execute(mode, gestures, layer, this, duration, count);
}

void Sprite::ActivateActionSet(std::string const& mode, Layer* layer)
{
    if (!m_actionSet)
        return;
    SharedPtr<ActionSet> const set = m_actionSet.StrongCopy();
    Layer* targetLayer = layer;
    Sprite* targetSprite = this;
    GetListenerTarget(targetLayer, targetSprite);
    set->Activate(mode, targetLayer, targetSprite);
}

void Sprite::ReactivateActionSet(std::string const& mode, Layer* layer)
{
    if (!m_actionSet)
        return;
    SharedPtr<ActionSet> const set = m_actionSet.StrongCopy();
    Layer* targetLayer = layer;
    Sprite* targetSprite = this;
    GetListenerTarget(targetLayer, targetSprite);
    set->Reactivate(mode, targetLayer, targetSprite);
}

void Sprite::ActivateGestureListener(std::string const& name, Layer* layer)
{
    if (!m_actionSet)
        return;
    SharedPtr<ActionSet> const set = m_actionSet.StrongCopy();
    set->ActivateNamedListener(name, layer, this);
}

// Replaces both values or neither: if the target layer or the target sprite is null, the caller's
// own pair stands, so a layer is never combined with a sprite from the other pair.
void Sprite::GetListenerTarget(Layer*& layer, Sprite*& sprite) const
{
    Layer* const targetLayer = GetActionTargetLayer();
    Sprite* const targetSprite = GetActionTargetSprite();
    if (targetLayer && targetSprite)
    {
        layer = targetLayer;
        sprite = targetSprite;
    }
}

void Sprite::SetActionSet(SharedPtr<ActionSet> const& actionSet)
{
    m_actionSet = actionSet.StrongCopy();
}

void Sprite::SetActionTarget(Layer* layer, Sprite* sprite)
{
    m_actionTargetLayer = LivePtr<Layer>(layer);
    m_actionTargetSprite = LivePtr<Sprite>(sprite);
}

void Sprite::SetSurrogate(Layer* layer, Sprite* sprite)
{
    m_surrogateLayer = LivePtr<Layer>(layer);
    m_surrogateSprite = LivePtr<Sprite>(sprite);
}

// --- Geometry -----------------------------------------------------------------------------

void Sprite::InitBounds(QuorlRect<int>& bounds) const
{
    // An inverted rect, in left, right, top, bottom order, so that the first UpdateBounds replaces
    // each edge. This works for images within 10000 units of the origin; a left edge at 12000
    // would not displace the 10000.
    bounds = QuorlRect<int>(10000, -10000, 10000, -10000);
}

// Grows the bounds to take in an image centred on its offset. Columns 0..31 at x = 100 span 31, so
// the edges 84.5 and 115.5 truncate to 84 and 115. A rect with an absent far edge spans 0 and adds
// just its offset point.
void Sprite::UpdateBounds(QuorlRect<int>& bounds, TextureData const& image) const
{
    QuorlRect<unsigned> const& r = image.sourceRect;
    float const hw = float(SourceSpan(r.left, r.right)) * 0.5f;
    float const hh = float(SourceSpan(r.top, r.bottom)) * 0.5f;
    float const x = image.offset.x;
    float const y = image.offset.y;
    int const left = TruncateToInt(x - hw);
    int const top = TruncateToInt(y - hh);
    int const right = TruncateToInt(x + hw);
    int const bottom = TruncateToInt(y + hh);
    if (left < bounds.left)
        bounds.left = left;
    if (top < bounds.top)
        bounds.top = top;
    if (right > bounds.right)
        bounds.right = right;
    if (bottom > bounds.bottom)
        bounds.bottom = bottom;
}

// Discards all mask contents, so images have to be merged again afterwards. The centre is averaged
// in double because the sum of two large int edges could overflow.
void Sprite::SetBounds(QuorlRect<int> const& bounds, unsigned long count)
{
    ClearMasks();
    m_bounds = bounds;
    m_center = QuorlPoint<float>(float((double(bounds.left) + double(bounds.right)) * 0.5),
                                 float((double(bounds.top) + double(bounds.bottom)) * 0.5));
    m_masks.assign(count, masks::Mask(masks::ByteCount(MaskWidth(), MaskHeight()), 0));
}

void Sprite::ClearMasks()
{
    m_masks.clear();
}

// Brings the angle, in radians, into 0 up to but not including a full turn. An infinity would
// never leave the loops below, so non-finite values become 0 first.
void Sprite::NormalizeAngle()
{
    if (!std::isfinite(m_angle))
    {
        m_angle = 0.0f;
        return;
    }
    // Far from zero a subtraction no longer changes a float, so take the remainder first.
    if (std::fabs(m_angle) > 1000.0f)
        m_angle = std::fmod(m_angle, kTwoPi);
    while (m_angle < 0.0f)
        m_angle += kTwoPi;
    // Has to follow the additions: a tiny negative angle such as -1e-9 rounds to exactly kTwoPi
    // when a turn is added, and this takes it to 0.
    while (m_angle >= kTwoPi)
        m_angle -= kTwoPi;
}

// Moves to the next number that nobody has given up, using up the abandoned entries it passes.
// Serving 4 with 5, 6 and 8 abandoned, it stops at 7 and keeps 8 for later.
void Sprite::AdvanceServingTicket()
{
    ++m_servingTicket;
    for (;;)
    {
        auto const it =
            std::find(m_abandonedTickets.begin(), m_abandonedTickets.end(), m_servingTicket);
        if (it == m_abandonedTickets.end())
            return;
        m_abandonedTickets.erase(it);
        ++m_servingTicket;
    }
}

void Sprite::AbandonTicket(unsigned ticket)
{
    // Giving up the ticket being served moves on at once, a later one is noted for
    // AdvanceServingTicket, and one already passed is ignored. Each is noted once, since advancing
    // erases a single entry per number.
    if (ticket == m_servingTicket)
        AdvanceServingTicket();
    else if (ticket > m_servingTicket &&
             std::find(m_abandonedTickets.begin(), m_abandonedTickets.end(), ticket) ==
                 m_abandonedTickets.end())
        m_abandonedTickets.push_back(ticket);
}

void Sprite::ForceTicket(unsigned ticket)
{
    m_servingTicket = ticket;
    m_interruptThreshold = ticket;
    // Counting up from the new ticket will not meet the lower numbers, so their entries go. Forced
    // to 7 with 5 and 8 abandoned, only 8 stays.
    m_abandonedTickets.erase(std::remove_if(m_abandonedTickets.begin(), m_abandonedTickets.end(),
                                            [ticket](unsigned t) { return t < ticket; }),
                             m_abandonedTickets.end());
}

void Sprite::ReadTexture(char const* folder, XmlNode const* node, TextureData& image) const
{
    char const* const name = node ? node->GetAttribute("image") : nullptr;
    if (!name)
        return;
    // Folder "images" and name "a.png" give "./images/a.png"; a null folder leaves an empty part
    // between the two slashes.
    std::string path = "./";
    path += folder ? folder : "";
    path += '/';
    path += name;
    image.texture = Texture::Get(path, false);
}

void Sprite::ReadTextureData(Layer* layer, char const* folder, XmlNode const* node,
                             TextureData& image) const
{
    if (!node)
        return;
    ReadTexture(folder, node, image);
    Utilities::SetRectFromAttributes(image.sourceRect, node);
    // The position attributes are read only with a layer; otherwise the image sits at offset (0,
    // 0).
    if (layer)
        Utilities::SetPointFromAttributes(image.offset, node);
    else
        image.offset = QuorlPoint<float>(0.0f, 0.0f);
}

// Turns a layer position into one relative to the centre, which ApplyImage adds back to the
// drawing position. Call it once per image, after SetBounds has set the centre and after
// UpdateBounds and UpdateMask, which work with the unshifted offset.
void Sprite::FixTextureOffset(TextureData& image) const
{
    image.offset -= m_center;
}

void Sprite::ApplyImage(SpriteDrawData& data, TextureData const& image)
{
    QuorlRect<unsigned> const& r = image.sourceRect;
    data.texture = image.texture.StrongCopy();
    data.position += image.offset;
    // An absent edge, stored as 4294967295, turns into -1 here.
    data.sourceRect = QuorlRect<int>(int(r.left), int(r.right), int(r.top), int(r.bottom));
}

std::int64_t Sprite::MaskWidth() const
{
    // Both edges belong to the mask, hence the + 1: bounds 84..115 are 32 columns. Widening before
    // subtracting avoids int overflow.
    return std::int64_t(m_bounds.right) - m_bounds.left + 1;
}

std::int64_t Sprite::MaskHeight() const
{
    return std::int64_t(m_bounds.bottom) - m_bounds.top + 1;
}

// The pointer holds only until SetBounds or ClearMasks rebuilds the list.
masks::Mask const* Sprite::GetMask(std::size_t index) const
{
    return index < m_masks.size() ? &m_masks[index] : nullptr;
}

// --- Click masks and hit testing ----------------------------------------------------------

int Sprite::ParseClickMode(char const* text)
{
    // The index found is returned as the mode, so the order must match the numbering of the click
    // mode constants, and the loop limit must match the table's length.
    static char const* const kModes[] = {"bounds", "first", "firstlast", "last",
                                         "none",   "onion", "pixel",     "updown"};
    if (text)
        for (int mode = 0; mode < 8; ++mode)
            if (std::strcmp(text, kModes[mode]) == 0)
                return mode;
    return kClickOnion;
}

void Sprite::UpdateMask(TextureData const& image, unsigned long index)
{
    UpdateMask(image.offset, image.texture, image.sourceRect, index);
}

// Merges the texture's bits into one mask by OR, so several images can share it. The position is
// the image's centre in the same units as m_bounds.
void Sprite::UpdateMask(QuorlPoint<float> const& position, SharedPtr<Texture> const& texture,
                        QuorlRect<unsigned> const& rect, unsigned long index)
{
    masks::TextureBits const bits = BitsOf(texture.get());
    if (!bits.data || index >= m_masks.size())
        return;
    // The counts are taken signed: a one-texel or inverted rect copies nothing.
    std::int64_t const columns = SourceSpan(rect.left, rect.right);
    std::int64_t const rows = SourceSpan(rect.top, rect.bottom);
    if (columns <= 0 || rows <= 0)
        return;
    std::int64_t const w = MaskWidth();
    std::int64_t const h = MaskHeight();
    // Finds the image's first column in the mask. For bounds starting at 84 and a 31-column copy
    // centred on 100, that is 100 - 15 - 84 = 1.
    float const fx = position.x - float((columns - 1) >> 1) - float(m_bounds.left);
    float const fy = position.y - float((rows - 1) >> 1) - float(m_bounds.top);
    // Clamped below at 0; a start at or beyond the mask's edge copies nothing.
    if (!(fx < float(w)) || !(fy < float(h)))
        return;
    std::int64_t const x0 = fx > 0.0f ? std::int64_t(fx) : 0;
    std::int64_t const y0 = fy > 0.0f ? std::int64_t(fy) : 0;
    masks::OrBits(m_masks[index], w, h, bits, rect.left, rect.top, columns, rows, x0, y0);
}

void Sprite::FilterMask(ClickMaskFilter filter, unsigned long index)
{
    if (index >= m_masks.size())
        return;
    // Works on the bits merged so far; images added later stay unfiltered. Other filter values
    // change nothing.
    if (filter == kFilterSmooth)
        masks::Smooth(m_masks[index], MaskWidth(), MaskHeight());
    else if (filter == kFilterGrow)
        masks::Grow(m_masks[index], MaskWidth(), MaskHeight());
}

void Sprite::FilterAllMasks(ClickMaskFilter filter)
{
    for (unsigned long i = 0; i < m_masks.size(); ++i)
        FilterMask(filter, i);
}

void Sprite::ExpandMask(masks::Mask& mask) const
{
    masks::Expand(mask, MaskWidth(), MaskHeight());
}

bool Sprite::HitTest(QuorlPoint<int> const& point)
{
    // An active mask of -1 turns hits off in every click mode, bounds mode included.
    if (!PassesHitFilters() || m_activeMask == -1)
        return false;
    if (!PerformHitTest(point))
        return false;
    // Stored on a hit only, so a miss keeps the offset that a drag in progress depends on.
    StoreHitOffset(point);
    return true;
}

bool Sprite::PassesHitFilters() const
{
    // A sprite limited to a cursor mode is hit only in that mode; while a temporary mode
    // stands in, the saved one counts.
    return m_visible && m_clickMode != kClickNone &&
           (m_cursorModeFilter.empty() ||
            m_cursorModeFilter == Cursor::GetInstance()->GetPermanentModeName());
}

void Sprite::StoreHitOffset(QuorlPoint<int> const& point)
{
    // The centre is truncated before subtracting, as in PerformHitTest, and the difference is
    // taken in double so that far-apart values saturate instead of overflowing.
    m_hitOffset =
        QuorlPoint<int>(TruncateToInt(double(point.x) - double(TruncateToInt(m_center.x))),
                        TruncateToInt(double(point.y) - double(TruncateToInt(m_center.y))));
}

// Undoes the drawing transform in reverse: centre, angle, scale, then aspect on x alone, and
// finally shifts by half the mask's size. With a 32-column mask, angle 0, scale 2 and aspect 1, a
// point 20 right of the centre becomes 10, then column 26.
bool Sprite::PerformHitTest(QuorlPoint<int> const& point) const
{
    // Also a NaN scale or aspect misses.
    if (!(std::fabs(m_scale) > 0.001) || !(std::fabs(m_aspect) > 0.001))
        return false;
    int const dx = TruncateToInt(double(point.x) - double(TruncateToInt(m_center.x)));
    int const dy = TruncateToInt(double(point.y) - double(TruncateToInt(m_center.y)));
    // Turned by the angle as QuorlPoint<int>::Rotate does, saturating instead of overflowing.
    float const s = sinf(m_angle);
    float const c = cosf(m_angle);
    int const rx = TruncateToInt(c * float(dx) + s * float(dy));
    int const ry = TruncateToInt(c * float(dy) - s * float(dx));
    float const inverse = 1.0f / m_scale;
    int x = TruncateToInt(float(rx) * inverse);
    int const y = TruncateToInt(inverse * float(ry));
    x = TruncateToInt(float(x) / m_aspect);

    std::int64_t const w = MaskWidth();
    std::int64_t const h = MaskHeight();
    // Truncation toward zero: anything above -1 maps into column 0 or beyond.
    double const fx = double(x) + double(w) * 0.5;
    double const fy = double(y) + double(h) * 0.5;
    if (!(fx > -1.0) || !(fx < double(w)) || !(fy > -1.0) || !(fy < double(h)))
        return false;
    // Answered before the mask lookup, so bounds mode needs no mask contents.
    if (m_clickMode == kClickBounds)
        return true;
    std::int64_t const mx = std::int64_t(fx);
    std::int64_t const my = std::int64_t(fy);
    // An index without a mask is a miss, not an error.
    if (m_activeMask < 0 || std::size_t(m_activeMask) >= m_masks.size())
        return false;
    return masks::TestBit(m_masks[std::size_t(m_activeMask)], mx + my * w);
}

void Sprite::DrawGlow(SpriteDrawData& glowData)
{
    ++s_glowBuildCount;
    QuorlRect<int> const& r = glowData.sourceRect;
    std::vector<unsigned char> map;
    unsigned W = 0;
    unsigned H = 0;
    // On failure the region becomes 0, which makes DrawWithGlow draw the sprite without its glow.
    if (!masks::BuildGlowMap(BitsOf(glowData.texture.get()), r.left, r.top,
                             std::int64_t(r.right) - r.left, std::int64_t(r.bottom) - r.top,
                             m_solidGlow, map, W, H))
    {
        m_glowRegion = 0;
        return;
    }
    // Takes the current region number, 0 if there is none to reuse, and returns the one to keep
    // for later frames.
    m_glowRegion = Quorl::UpdateTempTextureRegionAlpha(m_glowRegion, glowData, map.data(), W, H);
}

} // namespace quorl
