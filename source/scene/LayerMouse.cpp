// The layers' mouse routing: which sprite is under the pointer, its over and out entries,
// its press and release with the activation of its action set, and dragging.
#include "core/Quorl.h"
#include "scene/Cursor.h"
#include "scene/Gesture.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"

#include <string>

namespace quorl
{

namespace
{

constexpr unsigned kOverGesture = 1;
constexpr unsigned kOutGesture = 2;

// The cursor mode the action sets are matched against: the saved mode while a temporary
// one stands in. A copy, since the entries it selects can change the mode.
std::string GestureModeName()
{
    return Cursor::GetInstance()->GetPermanentModeName();
}

bool IsInsideDisplay(QuorlPoint<int> const& point)
{
    unsigned width = 0;
    unsigned height = 0;
    Quorl::GetDisplaySize(width, height);
    return point.x >= 0 && point.y >= 0 && unsigned(point.x) < width && unsigned(point.y) < height;
}

} // namespace

void Layer::SendOut(Sprite* sprite)
{
    LivePtr<Sprite> const old(sprite);
    if (sprite->IsOver())
    {
        sprite->SetOver(false);
        sprite->SetPressed(false);
        sprite->UpdateMouseState();
    }
    Gesture::StopAllListeners();
    // A false list may have deleted the sprite (or its layer, which resets the state).
    if (old && old->IsEnabled())
        old->HandleGesture(GestureModeName(), kOutGesture, s_overLayer, 0, 1);
}

void Layer::MouseMove(QuorlPoint<int> const& point)
{
    if (s_mouseDown)
    {
        // The over sprite keeps the pointer while the button is down.
        Sprite* const over = s_overSprite.Get();
        if (over && (over->IsDraggable() || over->HasSurrogate()))
            over->Drag(s_overLayer, TransformPointFromDisplay(point, s_overLayer));
        return;
    }
    if (IsInsideDisplay(point))
    {
        if (s_topmostLayer)
        {
            if (s_topmostLayer->OnMouseMove(point))
                return;
        }
        else
        {
            // A layer that does not claim the point runs nothing, so the stack stands still
            // while it is walked.
            for (std::size_t i = s_layers.size(); i-- > 0;)
            {
                if (s_layers[i]->OnMouseMove(point))
                    return;
            }
        }
    }
    if (Sprite* const over = s_overSprite.Get())
        SendOut(over);
    s_overSprite.Reset();
    s_lastActiveSprite.Reset();
    s_overLayer = nullptr;
    Gesture::s_allowMissedClicks = true;
}

bool Layer::OnMouseMove(QuorlPoint<int> const& displayPoint)
{
    if (!m_visible)
        return false;
    QuorlPoint<int> const point = TransformPointFromDisplay(displayPoint, this);
    Sprite* candidate = nullptr;
    for (std::size_t i = m_sprites.size(); i-- > 0;)
    {
        if (m_sprites[i]->HitTest(point))
        {
            candidate = m_sprites[i];
            break;
        }
    }
    if (!candidate && !m_blockMouse)
        return false;
    Sprite* const old = s_overSprite.Get();
    if (candidate == old)
        return true;

    LivePtr<Layer> const self(this);
    LivePtr<Sprite> const next(candidate);
    if (old)
    {
        SendOut(old);
        // A script that deleted this layer or the candidate ends the routing; the
        // destructors have reset what pointed at them.
        if (!self || (candidate && !next))
            return true;
    }
    s_overSprite = next;
    s_lastActiveSprite.Reset();
    s_overLayer = this;
    Gesture::s_allowMissedClicks = !m_blockMouse;
    if (candidate)
    {
        if (!candidate->IsOver())
        {
            candidate->SetOver(true);
            candidate->UpdateMouseState();
        }
        if (candidate->IsEnabled())
            candidate->HandleGesture(GestureModeName(), kOverGesture, this, 0, 1);
    }
    return true;
}

void Layer::MouseDown(QuorlPoint<int> const& point, MouseButton)
{
    MouseMove(point);
    s_mouseDown = true;
    Sprite* const sprite = s_overSprite.Get();
    if (!sprite)
        return;
    sprite->SetMouseDown(true, s_overLayer);
    // A surrogate's drag callback can run a script.
    if (sprite != s_overSprite.Get() || !sprite->IsEnabled())
        return;
    Cursor::GetInstance()->Pickup(sprite);
    if (sprite == s_lastActiveSprite.Get())
        sprite->ReactivateActionSet(GestureModeName(), s_overLayer);
    else
    {
        s_lastActiveSprite = s_overSprite;
        sprite->ActivateActionSet(GestureModeName(), s_overLayer);
    }
}

void Layer::MouseUp(QuorlPoint<int> const& point, MouseButton)
{
    MouseMove(point);
    s_mouseDown = false;
    if (Sprite* const sprite = s_overSprite.Get())
    {
        sprite->SetMouseDown(false, s_overLayer);
        Cursor::GetInstance()->Pickup(nullptr);
    }
    MouseMove(point);
}

} // namespace quorl
