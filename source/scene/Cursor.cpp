#include "scene/Cursor.h"

#include "core/Clock.h"
#include "core/Quorl.h"
#include "core/Truncate.h"
#include "core/XmlNode.h"
#include "scene/AttachedObject.h"
#include "scene/Sprite.h"
#include "script/TargetSprite.h"

namespace quorl
{

Cursor* Cursor::s_singleton = nullptr;
unsigned Cursor::s_attachType = 0;

// A pickup cursor: its data and the record that hangs them on their host. The record's data
// name these data, so its destroy callback, which may come after the host's walk over its
// records, deletes exactly these and no later ones.
struct Cursor::PickupData : CursorData
{
    explicit PickupData(Cursor* cursor)
        : record(
              s_attachType, "", static_cast<CursorData*>(this),
              [cursor](Sprite* host, AttachedObject const* r) { cursor->TickAttached(host, r); },
              AttachedObject::Callback(),
              [cursor](Sprite* host, AttachedObject const* r) { cursor->DrawAttached(host, r); },
              [cursor](Sprite* host, AttachedObject const* r) { cursor->DestroyAttached(host, r); })
    {
    }

    AttachedObject record;
};

namespace
{

Cursor::CursorData* DataOf(AttachedObject const* record)
{
    return static_cast<Cursor::CursorData*>(record->GetData());
}

} // namespace

// --- CursorData -------------------------------------------------------------------------

void Cursor::CursorData::Clear()
{
    name.clear();
    delete sprite;
    sprite = nullptr;
    anchorX = 0;
    anchorY = 0;
    layer_width = 0;
    layer_height = 0;
}

void Cursor::CursorData::TransferTo(CursorData& other)
{
    if (&other == this)
        return;
    other.Clear();
    other.name.swap(name);
    other.sprite = sprite;
    other.anchorX = anchorX;
    other.anchorY = anchorY;
    other.layer_width = layer_width;
    other.layer_height = layer_height;
    sprite = nullptr;
    Clear();
}

// --- The singleton ----------------------------------------------------------------------

Cursor* Cursor::GetInstance()
{
    if (!s_singleton)
        s_singleton = new Cursor();
    return s_singleton;
}

void Cursor::Shutdown()
{
    if (!s_singleton)
        return;
    Quorl::ShowCursor(true);
    delete s_singleton;
    s_singleton = nullptr;
}

Cursor::~Cursor()
{
    // Every host still exists: the cursor goes before the layers.
    while (!m_pickupCursors.empty())
        ClearPickupCursor(m_pickupCursors.begin()->first);
}

// --- Pointer ----------------------------------------------------------------------------

Cursor::CursorData const& Cursor::Shown() const
{
    return m_currentPickup ? *m_currentPickup : m_mode;
}

void Cursor::SetPosition(QuorlPoint<int> const& position)
{
    if (!m_visible)
    {
        m_visible = true;
        if (Shown().sprite)
            Quorl::ShowCursor(false);
    }
    m_position = position;
}

void Cursor::Hide()
{
    Quorl::ShowCursor(true);
    m_visible = false;
}

void Cursor::UpdateSystemPointer()
{
    Quorl::ShowCursor(!(m_visible && m_mode.sprite));
}

void Cursor::Tick()
{
    if (m_mode.sprite)
        m_mode.sprite->Tick();
    if (m_savedMode.sprite)
        m_savedMode.sprite->Tick();
}

void Cursor::Draw()
{
    if (!m_visible)
        return;
    CursorData const& shown = Shown();
    Sprite* const image = shown.sprite;
    if (!image)
        return;
    unsigned w = 0;
    unsigned h = 0;
    Quorl::GetDisplaySize(w, h);
    if (w == 0 || h == 0)
        return;
    // In double precision: anchors and layer sizes come from data and may be huge.
    double const x = double(shown.anchorX) + double(m_position.x);
    double const y = double(shown.anchorY) + double(m_position.y);
    if (shown.layer_width != 0 && shown.layer_height != 0)
    {
        Quorl::SetLayerSize(shown.layer_width, shown.layer_height, false);
        image->SetLocation(QuorlPoint<float>(float(x * double(shown.layer_width) / double(w)),
                                             float(y * double(shown.layer_height) / double(h))));
    }
    else
    {
        Quorl::SetLayerSize(w, h, false);
        image->SetLocation(QuorlPoint<int>(TruncateToInt(x), TruncateToInt(y)));
    }
    image->SetGlowColor(m_glow);
    image->Draw();
}

// --- Modes ------------------------------------------------------------------------------

std::string const& Cursor::GetPermanentModeName() const
{
    return m_temporary ? m_savedMode.name : m_mode.name;
}

void Cursor::SetMode(std::string const& name, Layer* layer, Sprite* sprite)
{
    if (m_temporary)
    {
        m_temporary = false;
        if (name == m_savedMode.name)
        {
            m_savedMode.TransferTo(m_mode);
            UpdateSystemPointer();
            return;
        }
        // The temporary data become the permanent mode (and stay when the name is theirs).
        m_savedMode.Clear();
    }
    if (name == m_mode.name)
        return;
    LoadCursorData(m_mode, name, layer, sprite);
    UpdateSystemPointer();
}

void Cursor::SetTempMode(std::string const& name, Layer* layer, Sprite* sprite)
{
    if (name == m_mode.name)
        return;
    if (m_temporary && name == m_savedMode.name)
    {
        m_temporary = false;
        m_savedMode.TransferTo(m_mode);
        UpdateSystemPointer();
        return;
    }
    if (!m_temporary)
    {
        m_temporary = true;
        m_mode.TransferTo(m_savedMode);
    }
    LoadCursorData(m_mode, name, layer, sprite);
    UpdateSystemPointer();
}

void Cursor::RestoreMode()
{
    if (!m_temporary)
        return;
    m_temporary = false;
    m_savedMode.TransferTo(m_mode);
    UpdateSystemPointer();
}

void Cursor::LoadCursorData(CursorData& data, std::string const& name, Layer* layer, Sprite* sprite)
{
    data.Clear();
    if (name.empty())
        return;
    data.name = name;
    // A name that leaves the resource folder gives no path and reads as a missing file.
    XmlDocument document = XmlDocument::ReadResource("./cursors/" + name + ".xml", true);
    if (!document)
        return;
    XmlNode const* const root = document.Get();
    root->GetAttribute("anchorX", data.anchorX, 0);
    root->GetAttribute("anchorY", data.anchorY, 0);
    root->GetAttribute("layer_width", data.layer_width, 0u);
    root->GetAttribute("layer_height", data.layer_height, 0u);
    std::string target;
    root->GetAttribute("sprite", target);
    if (!target.empty())
    {
        // The image is a copy, on the default clock, of the sprite the name finds; a name
        // that finds nothing leaves the data without an image.
        if (Sprite* const found = TargetSprite(target).GetTarget(layer, sprite, nullptr))
            data.sprite = found->Copy(Clock::Get(""));
        return;
    }
    data.sprite = Sprite::CreateSprite(nullptr, "cursors", root->begin(), name, Clock::Get(""));
}

// --- Pickup cursors ---------------------------------------------------------------------

Cursor::CursorData const* Cursor::GetPickupCursor(Sprite* host) const
{
    auto const it = m_pickupCursors.find(host);
    return it == m_pickupCursors.end() ? nullptr : it->second;
}

void Cursor::SetPickupCursor(std::string const& name, Layer* layer, Sprite* host)
{
    if (!host)
        return;
    ClearPickupCursor(host);
    PickupData* const data = new PickupData(this);
    LoadCursorData(*data, name, layer, host);
    host->AttachObject(&data->record);
    m_pickupCursors[host] = data;
}

void Cursor::ClearPickupCursor(Sprite* host)
{
    auto const it = m_pickupCursors.find(host);
    if (it == m_pickupCursors.end())
        return;
    PickupData* const data = it->second;
    // The entry goes here, so that clearing always ends, whenever the callback runs.
    m_pickupCursors.erase(it);
    if (m_currentPickup == data)
        m_currentPickup = nullptr;
    // The destroy callback deletes the data: now, or once the host's walk over its records
    // is over. A record the host no longer holds has that callback still to come (the host
    // let it go during a walk, or is being destroyed), so nothing is deleted here then.
    host->DetachObject(&data->record);
}

void Cursor::Pickup(Sprite* sprite)
{
    auto const it = sprite ? m_pickupCursors.find(sprite) : m_pickupCursors.end();
    m_currentPickup = it == m_pickupCursors.end() ? nullptr : it->second;
}

void Cursor::TickAttached(Sprite*, AttachedObject const* record)
{
    if (Sprite* const image = DataOf(record)->sprite)
        image->Tick();
}

void Cursor::DrawAttached(Sprite* host, AttachedObject const* record)
{
    CursorData const* const data = DataOf(record);
    if (data == m_currentPickup || !data->sprite)
        return; // carried as the pointer
    QuorlPoint<float> const& c = host->GetCenter();
    data->sprite->SetLocation(
        QuorlPoint<int>(TruncateToInt(double(TruncateToInt(c.x)) + double(data->anchorX)),
                        TruncateToInt(double(TruncateToInt(c.y)) + double(data->anchorY))));
    data->sprite->Draw();
}

void Cursor::DestroyAttached(Sprite* host, AttachedObject const* record)
{
    PickupData* const data = static_cast<PickupData*>(DataOf(record));
    if (m_currentPickup == data)
        m_currentPickup = nullptr;
    // The entry may name newer data by now (cleared and set again during a walk).
    auto const it = m_pickupCursors.find(host);
    if (it != m_pickupCursors.end() && it->second == data)
        m_pickupCursors.erase(it);
    delete data; // and the record with it, which calls nothing more
}

} // namespace quorl
