// A named container of sprites with its own logical size in layer units, and, as statics,
// the whole arrangement of layers: the layer stack (bottom first), the locked topmost layer
// outside it, the floating-top-layer flag, the resource layers and the character registry.
//
// The stack, the topmost slot and the resource list own their layers; a layer owns its
// sprites (in draw order) and shares its action lists and action sets; it is filled from its
// sprite file and logic file (the loading operations below). Every deletion by the stack
// operations is announced first by an immediate destroying-layer event, with the layer
// already off the stack. Display units are pixels of the display area; each layer maps
// them onto its own units with the scale factors that UpdateScale keeps (0 while a size is
// 0). Layers can be deleted by scripts at any moment: whoever keeps a pointer across a tick
// or a script call keeps a LivePtr<Layer>. Failed lookups give null or an empty pointer.
// Main thread only.
#pragma once

#include "core/Event.h"
#include "core/EventRecords.h"
#include "core/Lifeline.h"
#include "core/MouseButton.h"
#include "core/QuorlPoint.h"
#include "core/QuorlRect.h"
#include "core/SharedPtr.h"
#include "scene/SceneMath.h"

#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace quorl
{

class ActionList;
class ActionSet;
class Character;
class Clock;
class RadioGroup;
class Sprite;
class SpriteSet;
class XmlNode;
namespace sprites
{
class Flipbook;
}

class Layer
{
public:
    explicit Layer(std::string const& name);
    Layer(Layer const&) = delete;
    Layer& operator=(Layer const&) = delete;

    // --- Virtual operations, in slot order ------------------------------------------------
    // The named sprite set; none in a plain layer.
    virtual SpriteSet* GetSpriteSet(std::string const& name);
    virtual bool CheckSolveState();
    virtual unsigned GetNumSolveItems() const;
    virtual unsigned GetNumSolved() const;
    // 0xFFFFFFFF: the layer has no initial count.
    virtual unsigned GetNumInitiallySolved() const;
    // delta = the target's centre carried from targetLayer into this layer, less the
    // mover's centre; returns ms unchanged.
    virtual unsigned CalculateMovement(Sprite* mover, Sprite* target, Layer* targetLayer,
                                       unsigned ms, QuorlPoint<float>& delta);
    virtual ~Layer();
    // Receives the elements of a logic file that the loader does not know; false: unused.
    virtual bool ProcessNode(XmlNode const* node, char const* folder);
    // Nothing while invisible or of width or height 0; else the layer's projection and
    // colour modifier, the background colour one unit beyond the layer, then every sprite.
    virtual void Draw();
    // Ticks every sprite in draw order, stopping if the layer dies meanwhile.
    virtual void HandleTick();

    // --- The stack --------------------------------------------------------------------------
    // Pushes the layer on top, or directly below the floating top layer while one is set.
    static void AddLayer(Layer* layer);
    // AddLayer, then registers the character under its name (replacing an entry).
    static void AddCharacter(Character* character);
    static void AddResourceLayer(Layer* layer);
    // Takes the last layer off the vector, announces its destruction, deletes it.
    static void RemoveTopLayer(std::vector<Layer*>& layers);
    // Clears the floating flag, then removes from the top until the vector is empty.
    static void RemoveAllLayers(std::vector<Layer*>& layers);
    // Empties the solve actions, dispatches the layer transition, then removes every stack
    // layer; the topmost layer and the resource layers stay.
    static void RemoveAllLayers();
    // Destroys a locked topmost layer; then moves the top stack layer into the slot.
    static void LockTopmostLayer();
    // Pushes the topmost layer back on top of the stack (above a floating layer).
    static void UnlockTopmostLayer();
    // Fixes the current top layer on top; cleared when the stack is empty.
    static void FloatTopLayer();
    // Announces the layer's destruction (immediate destroying-layer event), then deletes it.
    static void DestroyLayer(Layer* layer);
    // Destroys the topmost layer, then every stack layer and every resource layer.
    static void Shutdown();

    static void OnStaticEvent(EventRemoveTopLayerArgListType const& e);
    static void OnStaticEvent(EventLockTopmostLayerArgListType const& e);
    static void OnStaticEvent(EventRemoveTopmostLayerArgListType const& e);
    // Registers the three stack listeners; called by the start-up registration.
    static void RegisterStaticListeners();

    // --- Lookups ------------------------------------------------------------------------------
    // The top stack layer, or null; the topmost layer is not considered.
    static Layer* GetTopLayer();
    // The stack layer directly below; null for the bottom, for null and off the stack.
    static Layer* GetNextLayer(Layer* layer);
    // The stack layer's name at that index from the bottom; an empty string beyond.
    static std::string const& GetLayerName(unsigned index);
    // The topmost layer, then the resource layers first to last, then the stack from the
    // bottom up; exact names.
    static Layer* GetLayer(std::string const& name);
    static Character* GetCharacter(std::string const& name);
    // The topmost layer's own when it exists and start is null or the topmost layer; then
    // the stack from start (the top when null) down, skipped when start is not on it; then
    // the resource layers. outLayer, when given, receives the layer that had it (null for
    // the game data's).
    static SharedPtr<ActionList> FindActionList(std::string const& name, Layer* start,
                                                Layer** outLayer);
    static SharedPtr<ActionSet> FindActionSet(std::string const& name, Layer* start,
                                              Layer** outLayer);
    // The resource layers from last to first, then the game data.
    static SharedPtr<ActionList> FindResourceActionList(std::string const& name, Layer** outLayer);
    static SharedPtr<ActionSet> FindResourceActionSet(std::string const& name, Layer** outLayer);

    // --- Per layer ----------------------------------------------------------------------------
    // The named sprite, else the default sprite.
    Sprite* GetSprite(std::string const& name) const;
    // Takes ownership; a non-empty name is registered (replacing an earlier sprite's entry).
    void AddSprite(Sprite* sprite);
    // Renames the sprite; its entry moves to the new name when the layer owns the sprite (an
    // old entry goes only while it names this sprite). Other sprites only take the name.
    void RenameSprite(Sprite* sprite, std::string const& name);
    // Takes ownership of the group; the groups are deleted with the layer, before its sprites.
    void AddRadioGroup(RadioGroup* group) { m_radioGroups.push_back(group); }
    // This layer's own entry as a new strong pointer, or an empty pointer.
    SharedPtr<ActionList> GetActionList(std::string const& name) const;
    SharedPtr<ActionSet> GetActionSet(std::string const& name) const;
    // Stores a strong member of the entry, replacing one of that name.
    void SetActionList(std::string const& name, SharedPtr<ActionList> const& list);
    void SetActionSet(std::string const& name, SharedPtr<ActionSet> const& set);

    // --- Loading the layer's files ------------------------------------------------------
    // The sprite file "./<name>/<name>.qrl" and the logic file "./<folder>/<name>.xml", both
    // enciphered, loaded at once (Load...) or a few top-level elements per call (Start...,
    // then Continue... until it returns true). Between the calls the open file stays in the
    // XML reader's stack of open documents; several layers may load in stages at once, each
    // closing its own document whenever it finishes (in any order). A layer deleted
    // meanwhile closes its file in its destructor. A start while a file of this layer is
    // still open closes that file first. Names that leave the resource folder read
    // as missing files.
    //
    // Handling an element can run scripts, which can delete this layer: the loaders then
    // return at once (Continue... true, Load... true) without touching it, and the caller
    // checks the layer's liveness before using it again.
    //
    // Opens the sprite file; false when it cannot be read. The layer's clock from the root's
    // `clock` (the default clock when empty). The argument is not read.
    bool StartLoadingQrl(char const* unused = nullptr);
    // Creates sprites from the next elements while the budget lasts (ms of raw time, 0 = no
    // limit; at least one element per call); true, with the file closed, when none is left.
    bool ContinueLoadingQrl(unsigned ms);
    // StartLoadingQrl, then ContinueLoadingQrl(0); false when the start failed.
    bool LoadQrl(char const* unused = nullptr);
    // Opens the logic file; false when it cannot be read, whatever `required` says. Reads
    // the root's `block_mouse` (an integer) and background colour, its `width` and `height`
    // with readSize (0 when absent), its `clock` with readClock when present.
    bool StartLoadingXml(char const* folder, bool required, bool readSize, bool readClock);
    // LoadXmlNode for the next elements, with the layer's name as folder, while the budget
    // lasts; true, with the file closed, when none is left.
    bool ContinueLoadingXml(unsigned ms);
    // StartLoadingXml, then ContinueLoadingXml(0); false when the start failed.
    bool LoadXml(char const* folder, bool required, bool readSize, bool readClock);
    // One element of a logic file: `if` takes its `true` or `false` child's elements in turn,
    // `sprite` gives a sprite its action set, `action_list` and `action_set` are stored by
    // `name` (replacing an earlier one; absent: the empty name), `stream` and `wave` register
    // sounds owned by this layer, anything unknown goes to ProcessNode.
    void LoadXmlNode(XmlNode const* node, char const* folder);
    // LoadXmlNode for every child in order, stopping if the layer dies meanwhile.
    void LoadXmlSubNodes(XmlNode const* node, char const* folder);
    // The budget test: true with ms 0; the first test after ClearLoadTime opens the window
    // (now) and passes; later ones pass while less than ms have passed since (wrap-safe).
    bool CheckLoadTime(unsigned ms);
    // Closes the window: the next test opens a new one.
    void ClearLoadTime();
    // True while one of this layer's files is open.
    bool IsLoading() const { return m_loadRoot != nullptr; }

    // Stores the flag and dispatches the update-item-list event at once.
    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible; }
    void SetColor(unsigned color) { m_colorModifier = color; }
    unsigned GetColor() const { return m_colorModifier; }
    void SetBackgroundColor(unsigned color) { m_backgroundColor = color; }
    unsigned GetBackgroundColor() const { return m_backgroundColor; }
    bool IsBlockingMouse() const { return m_blockMouse; }
    void SetBlockMouse(bool block) { m_blockMouse = block; }

    // Sets the logical size, then UpdateScale.
    void SetSize(unsigned width, unsigned height);
    unsigned GetWidth() const { return m_width; }
    unsigned GetHeight() const { return m_height; }
    // Recomputes the four scale factors from the size and the display size; a factor whose
    // divisor is 0 is 0.
    void UpdateScale();
    void OnEvent(EventUpdateDisplaySizeArgListType const& e);
    float GetLayerPerDisplayX() const { return m_layerPerDisplayX; }
    float GetLayerPerDisplayY() const { return m_layerPerDisplayY; }
    float GetDisplayPerLayerX() const { return m_displayPerLayerX; }
    float GetDisplayPerLayerY() const { return m_displayPerLayerY; }

    std::string const& GetName() const { return m_name; }
    // Renames the layer; a character keeps its registry entry under the old name.
    void SetName(std::string const& name) { m_name = name; }
    std::vector<Sprite*> const& GetSprites() const { return m_sprites; }
    Sprite* GetDefaultSprite() const { return m_defaultSprite; }
    void SetDefaultSprite(Sprite* sprite) { m_defaultSprite = sprite; }
    Clock const* GetClock() const { return m_clock; }
    void SetClock(Clock const* clock) { m_clock = clock; }

    SharedPtr<ActionList> const& GetSolveCheckList() const { return m_solveCheckList; }
    void SetSolveCheckList(SharedPtr<ActionList> const& list);
    // The flipbook that shows this layer's solve progress, while it lives.
    sprites::Flipbook* GetSolveDisplay() const { return m_solveDisplay.Get(); }
    // Held by its lifeline; null clears it. The global display is s_solveDisplay.
    void SetSolveDisplay(sprites::Flipbook* flipbook);
    // No display for this layer. The global one clears with s_solveDisplay.Reset().
    void ClearSolveDisplay() { SetSolveDisplay(nullptr); }

    Lifeline const& GetLifeline() const { return m_lifeline; }

    // --- Frame entry points -------------------------------------------------------------------
    // The topmost layer, then the stack bottom to top, re-reading its size at every step.
    static void Tick();
    // The stack bottom to top, then the topmost layer.
    static void DrawAll();

    // --- Mouse routing ------------------------------------------------------------------------
    // Points in display units, relative to the display area's top-left corner. Which sprite
    // is under the pointer (the over sprite, in the over layer), its over and out entries,
    // its press with the activation of its action set, and dragging. Over and out entries
    // and stopped gesture listeners run scripts at once; a script that deletes layers or
    // sprites meanwhile ends the routing quietly. The button argument is not read.
    //
    // With the button down, drags the over sprite (drag flag or surrogate) and nothing else.
    // Otherwise the point, when inside the display, goes to the locked topmost layer alone,
    // or to the stack from the top down, until a layer claims it; unclaimed, the over sprite
    // goes out and the state is cleared (a click then counts as missed).
    static void MouseMove(QuorlPoint<int> const& point);
    // MouseMove, then the press of the over sprite; an enabled one takes its pickup cursor
    // and activates its action set (re-activates it on a repeated click).
    static void MouseDown(QuorlPoint<int> const& point, MouseButton button);
    // MouseMove, the release of the over sprite and of the carried pickup, MouseMove again.
    static void MouseUp(QuorlPoint<int> const& point, MouseButton button);
    // Offers the point to this layer: false, changing nothing, when the layer is invisible
    // or neither hits a sprite (last drawn first) nor blocks the mouse. Otherwise it claims
    // the point, and a change of over sprite sends the old one out and the new one over.
    bool OnMouseMove(QuorlPoint<int> const& point);

    // --- Transforms (x by the X factors, y by the Y factors; ints truncate toward zero) ----
    template <typename P> static P TransformPointFromDisplay(P const& point, Layer const* layer)
    {
        return layer ? ScalePoint(point, layer->m_layerPerDisplayX, layer->m_layerPerDisplayY)
                     : point;
    }
    template <typename R> static R TransformRectFromDisplay(R const& rect, Layer const* layer)
    {
        return layer ? ScaleRect(rect, layer->m_layerPerDisplayX, layer->m_layerPerDisplayY) : rect;
    }
    template <typename P> static P TransformPointToDisplay(P const& point, Layer const* layer)
    {
        return layer ? ScalePoint(point, layer->m_displayPerLayerX, layer->m_displayPerLayerY)
                     : point;
    }
    template <typename R> static R TransformRectToDisplay(R const& rect, Layer const* layer)
    {
        return layer ? ScaleRect(rect, layer->m_displayPerLayerX, layer->m_displayPerLayerY) : rect;
    }
    // From `from`'s units into `to`'s: by from's display-per-layer times to's
    // layer-per-display factor. Unchanged when either is null.
    template <typename P>
    static P TransformPoint(P const& point, Layer const* from, Layer const* to)
    {
        if (!from || !to)
            return point;
        return ScalePoint(point, from->m_displayPerLayerX * to->m_layerPerDisplayX,
                          from->m_displayPerLayerY * to->m_layerPerDisplayY);
    }
    template <typename R> static R TransformRect(R const& rect, Layer const* from, Layer const* to)
    {
        if (!from || !to)
            return rect;
        return ScaleRect(rect, from->m_displayPerLayerX * to->m_layerPerDisplayX,
                         from->m_displayPerLayerY * to->m_layerPerDisplayY);
    }

    // --- Solve state --------------------------------------------------------------------------
    // The hook list, then every stack layer's solve-check list and check, the solve displays,
    // and the solve actions once when every layer is solved. A check started from inside a
    // check returns false and does nothing.
    static bool CheckAllSolveStates();
    // Shows the progress on the flipbook's pages.
    static void UpdateSolveDisplay(sprites::Flipbook* flipbook, unsigned total, unsigned solved,
                                   unsigned initiallySolved);

    // What a solve display shows for a progress: nothing (no pages), a jump to a page, or a
    // play towards a page (ping-pong direction). With no initial count the first page; with
    // the initial count at or above the total the last; otherwise the last page when all are
    // solved, the first when solved is at or below the initial count, else the share of the
    // pages between them (truncated, at most the last page).
    struct SolveDisplayMove
    {
        enum Kind
        {
            kNone,
            kGotoPage,
            kPlayToPage,
        };
        Kind kind = kNone;
        unsigned page = 0;
    };
    static SolveDisplayMove ChooseSolveDisplayMove(unsigned pages, unsigned total, unsigned solved,
                                                   unsigned initiallySolved);

    // --- Statics ------------------------------------------------------------------------------
    static std::vector<Layer*> s_layers;         // the stack; element 0 is the bottom; owned
    static Layer* s_topmostLayer;                // the locked topmost layer; owned; or null
    static bool s_floatingTopLayer;              // the top layer stays on top
    static std::vector<Layer*> s_resourceLayers; // in order of addition; owned; never drawn
    static std::map<std::string, Character*> s_characters;  // by name; they live on the stack
    static SharedPtr<ActionList> s_solveActions;            // run once when all are solved
    static SharedPtr<ActionList> s_checkAllSolveStatesHook; // run at every check's start
    static LivePtr<sprites::Flipbook> s_solveDisplay;       // shows the progress summed over all
    // Mouse routing state. The over layer is reset by its destructor; the sprites read as
    // null once deleted.
    static bool s_mouseDown;                   // the button is down
    static Layer* s_overLayer;                 // the layer that claimed the pointer last
    static LivePtr<Sprite> s_overSprite;       // the sprite under the pointer
    static LivePtr<Sprite> s_lastActiveSprite; // activated by the last press, still over

    static StaticEventListener<Layer, Event<EventRemoveTopLayerArgListType, SafeDispatcher>>
        s_removeTopLayerListener;
    static StaticEventListener<Layer, Event<EventLockTopmostLayerArgListType, SafeDispatcher>>
        s_lockTopmostLayerListener;
    static StaticEventListener<Layer, Event<EventRemoveTopmostLayerArgListType, SafeDispatcher>>
        s_removeTopmostLayerListener;

private:
    template <typename T> static T ScaleCoord(T v, float f)
    {
        if constexpr (std::is_floating_point_v<T>)
            return T(v * f);
        else
            return T(TruncateToInt(float(v) * f));
    }
    template <typename P> static P ScalePoint(P const& p, float fx, float fy)
    {
        return P(ScaleCoord(p.x, fx), ScaleCoord(p.y, fy));
    }
    template <typename R> static R ScaleRect(R const& r, float fx, float fy)
    {
        return R(ScaleCoord(r.left, fx), ScaleCoord(r.right, fx), ScaleCoord(r.top, fy),
                 ScaleCoord(r.bottom, fy));
    }

    // Opens a layer file and makes its first element the next one; false when unreadable.
    bool StartLoading(std::string const& path);
    // The shared loop of both continue operations.
    bool ContinueLoading(unsigned ms, void (Layer::*handle)(XmlNode const*));
    // One element of the sprite file, and one of the logic file with the layer's name as
    // the folder.
    void LoadSpriteNode(XmlNode const* node);
    void LoadLogicNode(XmlNode const* node);
    // A logic file's `sprite` element: the sprite that `name` resolves to (any type, against
    // this layer) gets the set named by `action_set`, or one built from the element; an
    // element naming no sprite is skipped.
    void LoadSpriteActionSet(XmlNode const* node);
    // Closes this layer's open file, if any.
    void CloseLoadFile();

    // The over sprite goes out: its over and pressed flags, the gesture listeners stopped,
    // then its out entry when it is still alive and enabled.
    static void SendOut(Sprite* sprite);

    template <typename T>
    static SharedPtr<T> Find(std::map<std::string, SharedPtr<T>> Layer::*entries,
                             std::string const& name, Layer* start, Layer** outLayer);
    template <typename T>
    static SharedPtr<T> FindResource(std::map<std::string, SharedPtr<T>> Layer::*entries,
                                     std::string const& name, Layer** outLayer);

    EventListener<Layer, Event<EventUpdateDisplaySizeArgListType, Dispatcher>>
        m_displaySizeListener;
    std::string m_name;
    unsigned m_width = 0;
    unsigned m_height = 0;
    float m_layerPerDisplayX = 0.0f;
    float m_layerPerDisplayY = 0.0f;
    float m_displayPerLayerX = 0.0f;
    float m_displayPerLayerY = 0.0f;
    bool m_visible = true;
    bool m_blockMouse = false;
    std::vector<Sprite*> m_sprites;
    std::map<std::string, Sprite*> m_spriteNames;
    Sprite* m_defaultSprite = nullptr;
    unsigned m_colorModifier = 0xFFFFFFFF;
    unsigned m_backgroundColor = 0;
    Clock const* m_clock;
    XmlNode const* m_loadRoot = nullptr; // the open layer file's root, or null
    XmlNode const* m_nextNode = nullptr; // its next element still to load
    unsigned m_loadStart = 0;            // raw time at which the budget window opened
    bool m_loadWindowOpen = false;       // a window is running (a raw time of 0 is valid)
    std::vector<RadioGroup*> m_radioGroups;
    std::map<std::string, SharedPtr<ActionList>> m_actionLists;
    std::map<std::string, SharedPtr<ActionSet>> m_actionSets;
    SharedPtr<ActionList> m_solveCheckList;
    LivePtr<sprites::Flipbook> m_solveDisplay;
    Lifeline m_lifeline;
};

} // namespace quorl
