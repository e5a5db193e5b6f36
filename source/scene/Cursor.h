// The game cursor: the game's own mouse pointer, a sprite chosen by the cursor mode and
// drawn at the pointer, with a temporary mode that can stand in for the permanent one, and
// pickup cursors that sprites carry and that become the pointer while the button is held on
// them. A singleton made on first use and deleted by Shutdown, before the layers go.
//
// A mode's image comes from its cursor file "./cursors/<mode>.xml". A file that is missing,
// unreadable, malformed or names no usable sprite gives the mode name with no image: nothing
// is drawn for it and the system pointer stays shown. The system pointer is hidden exactly
// while the game cursor is visible and its mode has an image. Positions are display units
// less the letterbox. Main thread only.
#pragma once

#include "core/QuorlPoint.h"

#include <map>
#include <string>

namespace quorl
{

class AttachedObject;
class Layer;
class Sprite;

class Cursor
{
public:
    // One cursor image with its placement.
    struct CursorData
    {
        std::string name;         // the mode name, also the cursor file's; empty: no cursor
        Sprite* sprite = nullptr; // owned; null: nothing to draw
        int anchorX = 0;          // added to the pointer position to place the image's centre
        int anchorY = 0;
        // When both are non-zero the image is drawn in a space of this size stretched over
        // the display; otherwise in display units.
        unsigned layer_width = 0;
        unsigned layer_height = 0;

        CursorData() = default;
        ~CursorData() { Clear(); }
        CursorData(CursorData const&) = delete;
        CursorData& operator=(CursorData const&) = delete;

        // Empties the name, deletes the image, zeroes the rest.
        void Clear();
        // Clears `other`, moves everything into it and leaves this one empty.
        void TransferTo(CursorData& other);
    };

    static Cursor* GetInstance();
    // Shows the system pointer and deletes the cursor, when it exists.
    static void Shutdown();

    // The pointer moved: the cursor becomes visible (hiding the system pointer when the
    // shown image exists) and follows it.
    void SetPosition(QuorlPoint<int> const& position);
    // The pointer left the window: the system pointer is shown, the game cursor is not.
    void Hide();
    // Ticks the mode's image, then the saved mode's.
    void Tick();
    // Draws the carried pickup, else the mode's image, at the pointer. Sets the layer size.
    // Nothing while hidden, without an image, or while the display has no area.
    void Draw();

    // The permanent mode. A temporary mode of that name becomes permanent again; another
    // name ends the temporary mode, discarding the saved one. The same name reads nothing.
    // The layer and sprite only resolve a cursor file's `sprite` attribute.
    void SetMode(std::string const& name, Layer* layer, Sprite* sprite);
    // A temporary mode; only the first one saves the permanent mode. The saved mode's name
    // restores it; the current name does nothing.
    void SetTempMode(std::string const& name, Layer* layer, Sprite* sprite);
    // Ends a temporary mode.
    void RestoreMode();
    // Shows or hides the system pointer by the rule: hidden exactly while the game cursor
    // is visible and the mode has an image. The shell asks it when a drag comes back in.
    void UpdateSystemPointer();

    // Gives the host a pickup cursor read from the named cursor file, replacing one it
    // has. Nothing without a host.
    void SetPickupCursor(std::string const& name, Layer* layer, Sprite* host);
    // Takes the host's pickup cursor away; nothing when it has none.
    void ClearPickupCursor(Sprite* host);
    // The sprite's pickup cursor becomes the carried one (null clears it: the button is up).
    void Pickup(Sprite* sprite);

    // Fills the data from "./cursors/<name>.xml", closing the file before returning. An
    // empty name leaves the data empty.
    static void LoadCursorData(CursorData& data, std::string const& name, Layer* layer,
                               Sprite* sprite);

    // The callbacks of a pickup cursor's record on its host: the image ticks with the host;
    // it is drawn over the host unless it is being carried; the record's data are deleted
    // when it leaves the host.
    void TickAttached(Sprite* host, AttachedObject const* record);
    void DrawAttached(Sprite* host, AttachedObject const* record);
    void DestroyAttached(Sprite* host, AttachedObject const* record);

    // --- Reading the state ------------------------------------------------------------
    // The saved mode's name while a temporary mode is active, else the mode's: what mouse
    // routing, hit tests and scripts compare against.
    std::string const& GetPermanentModeName() const;
    CursorData const& GetMode() const { return m_mode; }
    CursorData const& GetSavedMode() const { return m_savedMode; }
    bool IsTemporary() const { return m_temporary; }
    bool IsVisible() const { return m_visible; }
    QuorlPoint<int> const& GetPosition() const { return m_position; }
    // The pickup cursor being carried, or null.
    CursorData const* GetCurrentPickup() const { return m_currentPickup; }
    // The host's pickup cursor, or null.
    CursorData const* GetPickupCursor(Sprite* host) const;
    unsigned GetGlow() const { return m_glow; }
    // ARGB copied into the shown image's glow colour before each draw.
    void SetGlow(unsigned argb) { m_glow = argb; }

    // Taken by the start-up registration (scene/AttachedObjectTypes.h); 1.
    static unsigned s_attachType;

private:
    struct PickupData;

    Cursor() = default;
    ~Cursor();
    Cursor(Cursor const&) = delete;
    Cursor& operator=(Cursor const&) = delete;

    // The carried pickup, else the mode.
    CursorData const& Shown() const;

    bool m_visible = false;
    QuorlPoint<int> m_position;
    CursorData* m_currentPickup = nullptr; // not owned: it belongs to m_pickupCursors
    CursorData m_mode;
    bool m_temporary = false;
    CursorData m_savedMode;
    // One entry per host; each data owns the record hung on its host.
    std::map<Sprite*, PickupData*> m_pickupCursors;
    unsigned m_glow = 0;

    static Cursor* s_singleton;
};

} // namespace quorl
