/*
 * Shows one of four images according to the mouse flags and plays a click on release. The
 * constructor loads the images, merges their bounds and builds the click masks the click mode asks
 * for. From then on UpdateMouseState turns the flags into a state number, which selects both the
 * active mask and the image that GetCurrentDrawData applies.
 */
#include "scene/sprites/Button.h"

#include "core/Audio.h"
#include "core/Texture.h"
#include "core/XmlNode.h"

namespace quorl::sprites
{

unsigned Button::s_classID = 0;
std::string Button::s_defaultClick;

Button::Button(Layer* layer, char const* folder, XmlNode const* node, Clock const* clock)
    : Sprite(layer, folder, node, clock)
{
    XmlNode const* const up = node ? node->GetChild("up") : nullptr;
    XmlNode const* const over = node ? node->GetChild("over") : nullptr;
    XmlNode const* const down = node ? node->GetChild("down") : nullptr;
    XmlNode const* const disable = node ? node->GetChild("disable") : nullptr;
    ReadTextureData(layer, folder, up, m_up);
    // Pairs each optional element with a reference to its member, so the loops below write
    // straight into the button's images. Up is read before this, as it is the fallback for the
    // rest.
    struct Other
    {
        XmlNode const* node;
        TextureData& image;
    } const others[] = {{over, m_over}, {down, m_down}, {disable, m_disable}};
    for (Other const& other : others)
    {
        if (other.node)
            ReadTextureData(layer, folder, other.node, other.image);
        else
            other.image = m_up;
    }

    QuorlRect<int> bounds;
    InitBounds(bounds);
    UpdateBounds(bounds, m_up);
    // Only images with their own element can widen the bounds, since the others are copies of up.
    for (Other const& other : others)
        if (other.node)
            UpdateBounds(bounds, other.image);

    // The second argument of SetBounds matches the number of mask indices each case fills: one,
    // four, two or none.
    switch (GetClickMode())
    {
    case kClickOnion:
        SetBounds(bounds, 1);
        UpdateMask(m_up, 0);
        UpdateMask(m_down, 0);
        UpdateMask(m_over, 0);
        UpdateMask(m_disable, 0);
        break;
    case kClickPixel:
        // Each state needs its own mask here, even when its image is a copy of up, because
        // UpdateMouseState activates the mask by state number.
        SetBounds(bounds, 4);
        UpdateMask(m_up, kUp);
        UpdateMask(m_down, kDown);
        UpdateMask(m_over, kOver);
        UpdateMask(m_disable, kDisable);
        break;
    case kClickUpDown:
        SetBounds(bounds, 2);
        UpdateMask(m_up, 0);
        // Without its own element the image equals up, which is already in mask 0. Down is added
        // unconditionally, or mask 1 would stay unfilled for a button with no down element.
        if (over)
            UpdateMask(m_over, 0);
        if (disable)
            UpdateMask(m_disable, 0);
        UpdateMask(m_down, 1);
        break;
    default:
        SetBounds(bounds, 0);
        break;
    }

    // Done after the bounds and masks are built from the unadjusted offsets. The fallback copies
    // were taken before this step, so each of the four needs its own call.
    FixTextureOffset(m_up);
    FixTextureOffset(m_down);
    FixTextureOffset(m_over);
    FixTextureOffset(m_disable);
}

Button::Button(Button const& other, Clock const* clock)
    : Sprite(other, clock), m_up(other.m_up), m_over(other.m_over), m_down(other.m_down),
      m_disable(other.m_disable)
{
    // The copy's state starts as up rather than being taken from the original, so this call cannot
    // see a release and copying a pressed button plays no click.
    UpdateMouseState();
}

Button::~Button() = default;

Sprite* Button::Copy(Clock const* clock) const
{
    return new Button(*this, clock);
}

Sprite* Button::MakeButton(Layer* layer, char const* folder, XmlNode const* node,
                           Clock const* clock)
{
    return new Button(layer, folder, node, clock);
}

Sprite::TextureData const& Button::GetImage(State state) const
{
    switch (state)
    {
    case kDown:
        return m_down;
    case kOver:
        return m_over;
    case kDisable:
        return m_disable;
    case kUp:
        break;
    }
    return m_up;
}

bool Button::GetCurrentDrawData(SpriteDrawData& data)
{
    // Selection changes only the image drawn; the state and active mask go on following the mouse
    // flags.
    ApplyImage(data, GetImage(IsSelected() ? kDown : m_current));
    return true;
}

void Button::UpdateMouseState()
{
    // Kept because the click depends on the change of state: down to over plays it, while over to
    // up does not.
    State const previous = m_current;
    if (!IsEnabled())
        m_current = kDisable;
    else if (IsPressed())
        m_current = kDown;
    else if (IsOver())
        m_current = kOver;
    else
        m_current = kUp;

    // In the other click modes the active mask is left as it is.
    if (GetClickMode() == kClickPixel)
        SetActiveMask(m_current);
    else if (GetClickMode() == kClickUpDown)
        SetActiveMask(m_current == kDown ? 1 : 0);

    // Released: down to up or over (a button disabled while pressed stays silent).
    if (previous != kDown || (m_current != kUp && m_current != kOver))
        return;
    if (m_ownClickSound)
    {
        if (!m_clickSound.empty())
            Audio::Play(m_clickSound);
    }
    else if (!s_defaultClick.empty())
    {
        Audio::Play(s_defaultClick);
    }
}

} // namespace quorl::sprites
