// The abstract base of everything a layer draws and hit-tests: mouse flags, colour and glow,
// transform (centre, scale, aspect, angle in radians), render and click modes, integer
// inclusive bounds in layer units with the click masks over them, attached objects (see
// scene/AttachedObject.h), action set, drag fields, tickets, and the sprite registry and
// factory (sprite types register by XML tag).
//
// A sprite draws itself through its type's GetCurrentDrawData, over an optional glow whose
// alpha map is grown from the click-mask bits. Masks are one bit per bounds pixel (see
// scene/ClickMask.h); a mask that would be empty or enormous is not allocated, and every
// mask read and write checks the index and the mask's size, so such a sprite can be hit only
// in bounds mode. Failures are quiet: an image that does not load leaves the texture empty.
//
// Sprites can be deleted by scripts at any moment: whoever keeps a pointer across a tick or
// a script call keeps a LivePtr<Sprite> (core/Lifeline.h). Main thread only.
#pragma once

#include "core/Lifeline.h"
#include "core/QuorlPoint.h"
#include "core/QuorlRect.h"
#include "core/SharedPtr.h"
#include "core/SpriteDrawData.h"
#include "scene/ClickMask.h"

#include <boost/function.hpp>

#include <string>
#include <vector>

namespace quorl
{

class ActionSet;
class AttachedObject;
class Clock;
class Layer;
class RadioGroup;
class Texture;
class XmlNode;

class Sprite
{
public:
    // Click modes (the `click_mode` keywords).
    enum ClickMode : int
    {
        kClickBounds = 0,    // any point inside the bounds hits
        kClickFirst = 1,     // flipbook: the first page's mask
        kClickFirstLast = 2, // flipbook: the first and the last page's masks
        kClickLast = 3,      // flipbook: the last page's mask
        kClickNone = 4,      // never hit
        kClickOnion = 5,     // one mask, the union of all the type's images (the default)
        kClickPixel = 6,     // one mask per image, the shown one active
        kClickUpDown = 7,    // button: the down image's mask while pressed, else the others'
    };

    enum ClickMaskFilter
    {
        kFilterSmooth = 1, // fill small gaps
        kFilterGrow = 2,   // widen by five pixels
    };

    // One image of a sprite type.
    struct TextureData
    {
        SharedPtr<Texture> texture; // empty when none or when it failed to load
        QuorlPoint<float> offset;   // the position read from XML, then the offset from the centre
        QuorlRect<unsigned> sourceRect; // in texels, right and bottom inclusive
    };

    // Creates a sprite of one type from its element; the folder holds the type's images.
    using Factory = Sprite* (*)(Layer* layer, char const* folder, XmlNode const* node,
                                Clock const* clock);
    using DragCallback = boost::function<void(Sprite*)>;

    // Reads the colour (resolving names against the layer), `click_mode`, `hide`, `angle`
    // and `render_mode` from the node. A null node gives a white, visible, unrotated sprite
    // in onion mode and render mode normal.
    Sprite(Layer* layer, char const* folder, XmlNode const* node, Clock const* clock);
    // What every Copy uses: the render mode, click mode, active mask, bounds and masks of
    // `other`; everything else as for a null node, on the given clock.
    Sprite(Sprite const& other, Clock const* clock);
    Sprite(Sprite const&) = delete;
    Sprite& operator=(Sprite const&) = delete;

    // --- Virtual operations, in slot order ------------------------------------------------
    virtual ~Sprite();
    // The class id of the sprite type (301 to 306).
    virtual unsigned GetType() const = 0;
    // A new sprite of the same type on the given clock; owned by the caller.
    virtual Sprite* Copy(Clock const* clock) const = 0;
    // The point in the layer's units. On a hit the hit offset is stored.
    virtual bool HitTest(QuorlPoint<int> const& point);
    // Completes the draw data that Draw prepared; false draws nothing.
    virtual bool GetCurrentDrawData(SpriteDrawData& data) = 0;
    virtual void SetKeyboardFocus() {}
    virtual void ClearKeyboardFocus() {}
    virtual void PressKey(wchar_t) {}
    // Called after the over, pressed or enabled flag changed.
    virtual void UpdateMouseState() {}
    virtual void OnTick() {}

    // --- Registry and factory -----------------------------------------------------------
    // Stores (or replaces) the factory under the tag and returns the next class id. A null
    // factory registers the tag without one: its elements make nothing.
    static unsigned RegisterSpriteClass(char const* tag, Factory factory);
    // The sprite of the node's element name with that name, the `filter_click_mask` filter
    // applied; null without a node or for a tag that has no factory. Owned by the caller.
    static Sprite* CreateSprite(Layer* layer, char const* folder, XmlNode const* node,
                                std::string name, Clock const* clock);

    // --- Frame and input ------------------------------------------------------------------
    // Pre-draw callbacks, the glow and the sprite when visible, post-draw callbacks.
    void Draw();
    // The draw data as Draw prepares it (centre, colour, angle and scale, aspect, render mode),
    // completed by GetCurrentDrawData; false when the type draws nothing.
    bool GetDrawData(SpriteDrawData& data);
    // Attached objects' ticks, then OnTick.
    void Tick();
    // The press state; with a surrogate, the surrogate is pressed and dragged instead.
    void SetMouseDown(bool down, Layer* layer);
    // Moves the sprite to the point (in the layer's units) less the hit offset, clamped into
    // the drag rect, then calls the drag callback; with a surrogate, drags that instead.
    void Drag(Layer* layer, QuorlPoint<int> const& point);
    void StartSurrogateDrag(QuorlPoint<int> const& point);

    // --- Action set ----------------------------------------------------------------------
    // All four do nothing without an action set. The first runs the set's first matching
    // entry with this sprite and the given layer.
    void HandleGesture(std::string const& mode, unsigned gestures, Layer* layer, unsigned duration,
                       unsigned count);
    // Hand the set's entries to the gesture engine as listeners, for the action target when
    // both its layer and sprite are alive, else for the given layer and this sprite.
    void ActivateActionSet(std::string const& mode, Layer* layer);
    void ReactivateActionSet(std::string const& mode, Layer* layer);
    // The set's first entry of that name becomes a listener for the given layer and this.
    void ActivateGestureListener(std::string const& name, Layer* layer);

    // --- Attached objects ----------------------------------------------------------------
    // Records hung on this sprite, called in the order they were attached: their tick
    // callbacks before OnTick, their pre-draw callbacks before the sprite draws (also while it
    // is invisible), their post-draw callbacks after it, and their destroy callbacks when they
    // are detached or the sprite is destroyed. Each walk over the records calls those present
    // when it began, skips any detached meanwhile, and stops if the sprite dies; a record
    // detached during a walk gets its destroy callback once the outermost walk is over.
    //
    // Appends a record that someone else owns (the in-layer filter, say).
    void AttachObject(AttachedObject const* object);
    // Appends a record of s_attachType that owns `child`: the child ticks with this sprite,
    // is drawn after it at its centre and is deleted with the record. Null without a child.
    // The bool is not read.
    AttachedObject* AttachSprite(Sprite* child, std::string const& name, bool unused);
    // AttachSprite of the base's Copy on this sprite's clock; null without a base.
    AttachedObject* AttachBaseSprite(Sprite const* base, std::string const& name, bool unused);
    // Appends a record of s_bindType naming `other`, not owned; a bound sprite that dies is
    // unbound. Null without another sprite. The bool is not read.
    AttachedObject* BindSprite(Sprite* other, std::string const& name, bool unused);
    // Takes the record (or the first one of that name) off the list and calls its destroy
    // callback; false when the sprite does not hold one.
    bool DetachObject(AttachedObject const* object);
    bool DetachObject(std::string const& name);
    // The first record of that name, or null.
    AttachedObject const* GetAttachedObject(std::string const& name) const;
    std::vector<AttachedObject const*> const& GetAttachedObjects() const
    {
        return m_attachedObjects;
    }

    // The callbacks of attached and bound sprites; the record's data is the other sprite.
    // The child's Tick.
    static void AttachedTick(Sprite* host, AttachedObject const* record);
    // Moves the child to the host's centre (bounds re-centred), then draws it.
    static void AttachedDraw(Sprite* host, AttachedObject const* record);
    // Deletes the child, then the record.
    static void AttachedDestroy(Sprite* host, AttachedObject const* record);
    // Deletes the record only.
    static void BoundDestroy(Sprite* host, AttachedObject const* record);

    // The attach types of attached and bound sprites (start-up registration).
    static unsigned s_attachType;
    static unsigned s_bindType;

    // --- Geometry ------------------------------------------------------------------------
    // An empty rect that any image widens: left and top 10000, right and bottom -10000.
    void InitBounds(QuorlRect<int>& bounds) const;
    // Widens the rect by the image at its offset, half its source-rect span to each side.
    void UpdateBounds(QuorlRect<int>& bounds, TextureData const& image) const;
    // Stores the bounds, centres the sprite in them and allocates `count` zeroed masks.
    void SetBounds(QuorlRect<int> const& bounds, unsigned long count);
    void ClearMasks();
    // Centre = the point; the bounds follow with their size kept.
    template <typename T> void SetLocation(QuorlPoint<T> const& point)
    {
        m_center = QuorlPoint<float>(float(point.x), float(point.y));
        m_bounds.SetCenter(point);
    }
    // Brings the angle into [0, 2π); a NaN or infinite angle becomes 0.
    void NormalizeAngle();

    // The image "./folder/image" named by the node's `image`; nothing without one.
    void ReadTexture(char const* folder, XmlNode const* node, TextureData& image) const;
    // ReadTexture, the source rect from `left`, `right`, `top`, `bottom`, and the offset
    // from `x`, `y` when a layer is given (else (0, 0)).
    void ReadTextureData(Layer* layer, char const* folder, XmlNode const* node,
                         TextureData& image) const;
    // Offset −= centre: the image is then drawn relative to the sprite's position.
    void FixTextureOffset(TextureData& image) const;

    // --- Click masks and hit testing ------------------------------------------------------
    // Keyword to mode; absent, empty or any other text gives onion.
    static int ParseClickMode(char const* text);
    // ORs the image's texture-mask bits into mask `index` at the image's position (before
    // FixTextureOffset): source-rect right − left columns and bottom − top rows.
    void UpdateMask(TextureData const& image, unsigned long index);
    void UpdateMask(QuorlPoint<float> const& position, SharedPtr<Texture> const& texture,
                    QuorlRect<unsigned> const& sourceRect, unsigned long index);
    void FilterMask(ClickMaskFilter filter, unsigned long index);
    void FilterAllMasks(ClickMaskFilter filter);
    // One grow step on a mask of this sprite's size.
    void ExpandMask(masks::Mask& mask) const;
    // The geometric and mask part of the hit test.
    bool PerformHitTest(QuorlPoint<int> const& point) const;
    // Builds the glow's alpha map from the draw data's image and uploads it into the glow
    // region (0 when the glow is larger than 512 × 512).
    void DrawGlow(SpriteDrawData& glowData);

    // --- Fields --------------------------------------------------------------------------
    Lifeline const& GetLifeline() const { return m_lifeline; }

    bool IsOver() const { return m_over; }
    void SetOver(bool over) { m_over = over; }
    bool IsPressed() const { return m_pressed; }
    void SetPressed(bool pressed) { m_pressed = pressed; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }

    unsigned GetColor() const { return m_color; }
    void SetColor(unsigned color) { m_color = color; }
    unsigned GetGlowColor() const { return m_glowColor; }
    void SetGlowColor(unsigned color) { m_glowColor = color; }
    bool IsSolidGlow() const { return m_solidGlow; }
    void SetSolidGlow(bool solid) { m_solidGlow = solid; }
    unsigned GetGlowRegion() const { return m_glowRegion; }

    float GetScale() const { return m_scale; }
    void SetScale(float scale) { m_scale = scale; }
    float GetAspect() const { return m_aspect; }
    void SetAspect(float aspect) { m_aspect = aspect; }
    float GetAngle() const { return m_angle; }
    void SetAngle(float angle) { m_angle = angle; }
    SpriteDrawData::RenderMode GetRenderMode() const { return m_renderMode; }
    void SetRenderMode(SpriteDrawData::RenderMode mode) { m_renderMode = mode; }

    int GetClickMode() const { return m_clickMode; }
    void SetClickMode(int mode) { m_clickMode = mode; }
    int GetActiveMask() const { return m_activeMask; }
    void SetActiveMask(int index) { m_activeMask = index; }
    QuorlPoint<int> const& GetHitOffset() const { return m_hitOffset; }
    void SetHitOffset(QuorlPoint<int> const& offset) { m_hitOffset = offset; }

    Clock const* GetClock() const { return m_clock; }
    std::string const& GetName() const { return m_name; }
    void SetName(std::string const& name) { m_name = name; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    QuorlRect<int> const& GetBounds() const { return m_bounds; }
    QuorlPoint<float> const& GetCenter() const { return m_center; }
    void SetCenter(QuorlPoint<float> const& center) { m_center = center; }
    std::size_t GetNumMasks() const { return m_masks.size(); }
    // Mask `index`, or null beyond the count. An unallocated mask is empty.
    masks::Mask const* GetMask(std::size_t index) const;

    SharedPtr<ActionSet> const& GetActionSet() const { return m_actionSet; }
    // Holds a strong member of the set.
    void SetActionSet(SharedPtr<ActionSet> const& actionSet);
    // When both are alive, the action set's listeners run on them instead of on this sprite.
    void SetActionTarget(Layer* layer, Sprite* sprite);
    Layer* GetActionTargetLayer() const { return m_actionTargetLayer.Get(); }
    Sprite* GetActionTargetSprite() const { return m_actionTargetSprite.Get(); }
    RadioGroup* GetRadioGroup() const { return m_radioGroup; }
    void SetRadioGroup(RadioGroup* group) { m_radioGroup = group; }

    unsigned GetLastTicket() const { return m_lastTicket; }
    void SetLastTicket(unsigned ticket) { m_lastTicket = ticket; }
    unsigned GetServingTicket() const { return m_servingTicket; }
    void SetServingTicket(unsigned ticket) { m_servingTicket = ticket; }
    unsigned GetInterruptThreshold() const { return m_interruptThreshold; }
    void SetInterruptThreshold(unsigned ticket) { m_interruptThreshold = ticket; }
    // The queue of runs on this sprite (timed sprite actions, character steps) moves only
    // through these three. Advance: the next ticket is served, passing over every ticket
    // abandoned before its turn. Abandon: a holder gives up its ticket (its run was ended from
    // outside); the serving ticket moves on at once when it is that ticket, a ticket not yet
    // reached is remembered and passed over later, a ticket already passed changes nothing.
    // Force: the ticket is served at once and every earlier one counts as interrupted.
    void AdvanceServingTicket();
    void AbandonTicket(unsigned ticket);
    void ForceTicket(unsigned ticket);

    bool IsDraggable() const { return m_drag; }
    void SetDraggable(bool drag) { m_drag = drag; }
    QuorlRect<int> const& GetDragRect() const { return m_dragRect; }
    void SetDragRect(QuorlRect<int> const& rect) { m_dragRect = rect; }
    void SetDragCallback(DragCallback const& callback) { m_dragCallback = callback; }
    // A sprite pressed and dragged in this one's place, in its own layer; null clears it.
    void SetSurrogate(Layer* layer, Sprite* sprite);
    Layer* GetSurrogateLayer() const { return m_surrogateLayer.Get(); }
    Sprite* GetSurrogateSprite() const { return m_surrogateSprite.Get(); }
    bool HasSurrogate() const { return m_surrogateSprite.IsAlive(); }

    std::string const& GetCursorModeFilter() const { return m_cursorModeFilter; }
    void SetCursorModeFilter(std::string const& mode) { m_cursorModeFilter = mode; }

    // The next class id to hand out, less one.
    static unsigned s_nextClassID;

    // Test seam: how many times a glow map was built.
    static unsigned GetGlowBuildCount() { return s_glowBuildCount; }

protected:
    // What every hit test checks first: the sprite is visible, its click mode is not none
    // and the cursor is in its cursor mode.
    bool PassesHitFilters() const;
    // The hit offset of a hit at the point: the point less the truncated centre.
    void StoreHitOffset(QuorlPoint<int> const& point);
    // Draws the image: its texture and source rect, at the sprite's position plus its offset.
    static void ApplyImage(SpriteDrawData& data, TextureData const& image);
    // The mask width and height: the bounds' right − left + 1 and bottom − top + 1.
    std::int64_t MaskWidth() const;
    std::int64_t MaskHeight() const;

private:
    // A sprite that binds this one, and the record it holds for it. The link lives exactly
    // as long as the record is in the host's m_bindRecords, so the host exists meanwhile.
    struct Binding
    {
        Sprite* host = nullptr;
        AttachedObject const* record = nullptr;
    };

    // Replaces layer and sprite with the action target when both of it are alive.
    void GetListenerTarget(Layer*& layer, Sprite*& sprite) const;
    // The walks over the attached objects; false when the sprite died during the walk.
    bool InvokeTick();
    bool InvokePreDraw();
    bool InvokePostDraw();
    bool InvokeAttached(void (AttachedObject::*invoke)(Sprite*) const);
    // The destroy callbacks still owed, then every record's; from the destructor.
    void InvokeDestroy();
    // The destroy callbacks of records detached during a walk, once the walk is over.
    void RunDeferredDestroys();
    bool HoldsObject(AttachedObject const* object) const;
    // A record leaves the list (or the destructor's walk): when it is one of this sprite's
    // linked bindings, the link goes from both sides.
    void Unlink(AttachedObject const* record);
    // Takes this sprite out of every host that binds it (the hosts free the records).
    void UnbindFromHosts();

    void DrawWithGlow(SpriteDrawData const& data);

    Lifeline m_lifeline;

    bool m_over = false;
    bool m_pressed = false;
    bool m_enabled = true;
    bool m_selected = false;
    unsigned m_color = 0xFFFFFFFF;
    unsigned m_glowColor = 0;
    bool m_solidGlow = true;
    float m_scale = 1.0f;
    float m_aspect = 1.0f;
    float m_angle = 0.0f;
    SpriteDrawData::RenderMode m_renderMode = SpriteDrawData::RenderMode(0);
    int m_clickMode = kClickOnion;
    QuorlPoint<int> m_hitOffset;
    std::vector<AttachedObject const*> m_attachedObjects;
    unsigned m_invokeDepth = 0;                            // walks over them now running
    std::vector<AttachedObject const*> m_deferredDestroys; // detached during a walk
    std::vector<AttachedObject const*> m_bindRecords;      // the bindings this sprite made
    std::vector<Binding> m_boundBy;                        // the hosts that bind this sprite
    Clock const* m_clock = nullptr;
    std::string m_name;
    bool m_visible = true;
    QuorlRect<int> m_bounds;
    QuorlPoint<float> m_center;
    std::vector<masks::Mask> m_masks;
    int m_activeMask = 0;
    unsigned m_glowRegion = 0;
    SharedPtr<Texture> m_glowTexture;
    QuorlRect<int> m_glowSourceRect;
    bool m_glowSolid = false;
    SharedPtr<ActionSet> m_actionSet;
    LivePtr<Layer> m_actionTargetLayer;
    LivePtr<Sprite> m_actionTargetSprite;
    RadioGroup* m_radioGroup = nullptr;
    unsigned m_lastTicket = 0;
    unsigned m_servingTicket = 1;
    unsigned m_interruptThreshold = 0;
    std::vector<unsigned> m_abandonedTickets; // above the serving ticket; usually empty
    bool m_drag = false;
    QuorlRect<int> m_dragRect;
    DragCallback m_dragCallback;
    LivePtr<Layer> m_surrogateLayer;
    LivePtr<Sprite> m_surrogateSprite;
    std::string m_cursorModeFilter;

    static unsigned s_glowBuildCount;
};

} // namespace quorl
