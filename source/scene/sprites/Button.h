// The button sprite: four state images (up, over, down, disable) of which it shows the one its
// mouse flags choose, the down image while it is selected in a radio group. Releasing it
// plays its own click wave when it has one (silence when that name is empty), otherwise the
// default click of every button. Its click masks follow the images by click mode: onion one
// mask of them all, pixel one per state, updown one for down and one for the others.
//
// A missing state image is a copy of up's; a missing up is an empty image at (0, 0). The
// current image is kept as a state number, so a copy never points into its original. Sounds
// go through core/Audio.h, which ignores names it does not know. Main thread only.
#pragma once

#include "scene/Sprite.h"

#include <string>

namespace quorl::sprites
{

class Button : public Sprite
{
public:
    // The state numbers, which are also the masks' indices in pixel mode.
    enum State : int
    {
        kUp = 0,
        kDown = 1,
        kOver = 2,
        kDisable = 3,
    };

    // The `up`, `over`, `down` and `disable` children (the first of each name).
    Button(Layer* layer, char const* folder, XmlNode const* node, Clock const* clock);
    // The base copy and the four images; no own click sound; the state from the copy's flags.
    Button(Button const& other, Clock const* clock);
    ~Button() override;

    unsigned GetType() const override { return s_classID; }
    Sprite* Copy(Clock const* clock) const override;
    bool GetCurrentDrawData(SpriteDrawData& data) override;
    // Picks the state (disabled, pressed, over, up in that precedence) and its active mask;
    // a change from down to up or over plays the click.
    void UpdateMouseState() override;

    // The button's own click, used instead of the default one (an empty name is silent).
    void SetOwnClickSound(std::string const& name)
    {
        m_clickSound = name;
        m_ownClickSound = true;
    }
    // Back to the default click.
    void UseDefaultClick() { m_ownClickSound = false; }
    std::string const& GetClickSound() const { return m_clickSound; }
    bool HasOwnClickSound() const { return m_ownClickSound; }

    State GetState() const { return m_current; }
    TextureData const& GetImage(State state) const;

    // The click of every button without its own; empty is silent.
    static std::string s_defaultClick;

    static Sprite* MakeButton(Layer* layer, char const* folder, XmlNode const* node,
                              Clock const* clock);
    static unsigned s_classID;

private:
    TextureData m_up;
    TextureData m_over;
    TextureData m_down;
    TextureData m_disable;
    State m_current = kUp;
    std::string m_clickSound;
    bool m_ownClickSound = false;
};

} // namespace quorl::sprites
