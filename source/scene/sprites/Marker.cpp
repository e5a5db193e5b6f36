#include "scene/sprites/Marker.h"

#include "core/XmlNode.h"

namespace quorl::sprites
{

unsigned Marker::s_classID = 0;

Marker::Marker(Layer* layer, char const* folder, XmlNode const* node, Clock const* clock)
    : Sprite(layer, folder, node, clock)
{
    int x = 0;
    int y = 0;
    if (node)
    {
        node->GetAttribute("x", x, 0);
        node->GetAttribute("y", y, 0);
    }
    SetBounds(QuorlRect<int>(x, x, y, y), 0);
}

Marker::Marker(Marker const& other, Clock const* clock) : Sprite(other, clock) {}

Marker::~Marker()
{
    delete m_shown;
}

Sprite* Marker::Copy(Clock const* clock) const
{
    return new Marker(*this, clock);
}

void Marker::SetSprite(Sprite* sprite)
{
    // A source that died reads as null, so a new sprite at its address is not taken for it;
    // an empty marker given null stays as it is.
    if (sprite ? m_source.Get() == sprite : m_source.Raw() == nullptr)
        return;
    m_source = LivePtr<Sprite>(sprite);
    // The new copy is made before the old one goes, which may be what it is copied from.
    Sprite* const copy = sprite ? sprite->Copy(GetClock()) : nullptr;
    delete m_shown;
    m_shown = copy;
    if (!copy)
        return;
    copy->SetScale(1.0f);
    copy->SetAngle(0.0f);
    copy->SetLocation(QuorlPoint<int>(0, 0));
}

void Marker::UpdateAttachedSprite()
{
    if (!m_shown)
        return;
    m_shown->SetScale(GetScale());
    m_shown->SetAngle(GetAngle());
    m_shown->SetLocation(GetCenter());
}

bool Marker::GetCurrentDrawData(SpriteDrawData& data)
{
    if (!m_shown)
        return false;
    UpdateAttachedSprite();
    return m_shown->GetCurrentDrawData(data);
}

void Marker::OnTick()
{
    if (m_shown)
        m_shown->Tick();
}

void Marker::UpdateMouseState()
{
    if (!m_shown)
        return;
    if (m_shown->IsEnabled() != IsEnabled())
    {
        m_shown->SetEnabled(IsEnabled());
        m_shown->UpdateMouseState();
    }
    m_shown->SetSelected(IsSelected());
    if (m_shown->IsOver() != IsOver())
    {
        m_shown->SetOver(IsOver());
        if (!IsOver())
            m_shown->SetPressed(false);
        m_shown->UpdateMouseState();
    }
    m_shown->SetMouseDown(IsPressed(), nullptr);
}

bool Marker::HitTest(QuorlPoint<int> const& point)
{
    if (!m_shown || !PassesHitFilters())
        return false;
    UpdateAttachedSprite();
    if (!m_shown->PerformHitTest(point))
        return false;
    StoreHitOffset(point);
    return true;
}

Sprite* Marker::MakeMarker(Layer* layer, char const* folder, XmlNode const* node,
                           Clock const* clock)
{
    return new Marker(layer, folder, node, clock);
}

} // namespace quorl::sprites
