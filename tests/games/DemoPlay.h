// The demo played from its built Resources through the real shell, as a player plays it:
// the pointer's entry points of the core class, frames of Quorl::Tick and Quorl::Render
// under a fake clock, and the picture read back in layer units.
#pragma once

#include "DemoColours.h"
#include "core/Quorl.h"
#include "core/Utilities.h"
#include "scene/Layer.h"
#include "sdl/RenderTestSupport.h"
#include "support/FakeTime.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quorl::test
{

class DemoPlay : public RenderFixture
{
protected:
    void SetUp() override
    {
        Utilities::SetResourceFolder(QUORL_GAME_DIR "/Resources");
        RenderFixture::SetUp(); // the demo starts as the game starts it
        Resize(800, 600);       // one display pixel per layer unit, near enough
        Quorl::SetHasFocus(true);
        Frames(1);
    }

    // The window point of a layer point (the screens are 799 × 599 units).
    static QuorlPoint<int> At(int x, int y)
    {
        return QuorlPoint<int>(int(float(x) * 800.0f / 799.0f + 0.5f),
                               int(float(y) * 600.0f / 599.0f + 0.5f));
    }
    // One frame: a tick 17 ms on, then the picture drawn over a magenta clear.
    void Frame()
    {
        m_time.Advance(17);
        Quorl::Tick();
        Clear(0xFF00FF);
        Quorl::Render();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
        ReadBack();
    }
    void MoveTo(int x, int y)
    {
        Quorl::MouseMove(At(x, y));
        Frames(1);
    }
    // Onto the point, press, a frame, release: what the click runs follows in later frames.
    void Press(int x, int y)
    {
        MoveTo(x, y);
        Quorl::MouseDown(At(x, y), kMouseButtonPrimary);
        Frames(1);
        Quorl::MouseUp(At(x, y), kMouseButtonPrimary);
    }
    // A click as a player makes it, then the frames in which the click is recognised and
    // what it queued runs.
    void Click(int x, int y, int framesAfter = 30)
    {
        Press(x, y);
        Frames(framesAfter);
    }
    // Frames, one at a time, until the stack is `names` (at most `limit`); whether it came.
    bool FramesUntil(std::vector<std::string> const& names, int limit = 600)
    {
        for (int i = 0; i < limit && Stack() != names; ++i)
            Frames(1);
        return Stack() == names;
    }
    ::testing::AssertionResult Paints(Rgb const& expected, int x, int y) const
    {
        QuorlPoint<int> const p = At(x, y);
        return Is(expected, unsigned(p.x), unsigned(p.y), kTolerance);
    }
    // The pixel read back at a layer point.
    Rgb Pixel(int x, int y) const
    {
        QuorlPoint<int> const p = At(x, y);
        return RenderFixture::At(unsigned(p.x), unsigned(p.y));
    }
    // Typed text as the shell receives it from SDL (UTF-8), then a frame.
    void Type(char const* utf8)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
        m_view.HandleEvent(event);
        Frames(1);
    }
    // The Backspace key as the shell receives it from SDL, then a frame.
    void PressBackspace()
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = SDLK_BACKSPACE;
        event.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
        m_view.HandleEvent(event);
        Frames(1);
    }
    // The player chooser, the first screen: the centres of its buttons and of slot row n's
    // panel (1 to 3), left of the row's texts.
    static constexpr int kCreateX = 560, kCreateY = 170;
    static constexpr int kDeleteX = 560, kDeleteY = 240;
    static constexpr int kPlayX = 560, kPlayY = 310;
    static constexpr int kRowX = 70;
    static constexpr int RowY(int n) { return 110 + 100 * (n - 1); }
    // On the chooser, Play: on where the active player left off, or the walk's first screen.
    void PlayFromTheChooser()
    {
        ASSERT_TRUE(FramesUntil({"players"})) << ::testing::PrintToString(Stack());
        Click(kPlayX, kPlayY);
    }
    // From the first screen into the garden, as a new player gets there: a name typed into
    // the chooser's field, Create, then Play.
    void EnterGarden()
    {
        ASSERT_TRUE(FramesUntil({"players"})) << ::testing::PrintToString(Stack());
        Type("Wanderer");
        Click(kCreateX, kCreateY);
        PlayFromTheChooser();
        ASSERT_TRUE(FramesUntil({"garden"})) << ::testing::PrintToString(Stack());
    }
    // The layer stack from the bottom, then the locked topmost layer, leaving out the
    // inventory bar that every world screen adds over itself.
    static std::vector<std::string> Stack()
    {
        std::vector<std::string> names;
        for (Layer const* layer : Layer::s_layers)
            if (layer->GetName() != "inventory")
                names.push_back(layer->GetName());
        if (Layer::s_topmostLayer)
            names.push_back("locked " + Layer::s_topmostLayer->GetName());
        return names;
    }

    FakeTime m_time;
};

} // namespace quorl::test
