// Helpers of the scene-graph tests: a minimal concrete sprite that counts its calls, a layer
// with a configurable solve state, and a fixture that sets a display area and leaves the
// layer stack empty when it ends.
#pragma once

#include "core/Clock.h"
#include "core/Quorl.h"
#include "core/SpriteDrawData.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "scene/SpriteSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace quorl::test
{

class TestSprite : public Sprite
{
public:
    explicit TestSprite(Clock const* clock = nullptr) : Sprite(nullptr, nullptr, nullptr, clock) {}
    TestSprite(TestSprite const& other, Clock const* clock) : Sprite(other, clock) {}

    unsigned GetType() const override { return 999; }
    Sprite* Copy(Clock const* clock) const override { return new TestSprite(*this, clock); }
    bool GetCurrentDrawData(SpriteDrawData& data) override
    {
        ApplyImage(data, image);
        return true;
    }
    void SetKeyboardFocus() override { ++focusSet; }
    void ClearKeyboardFocus() override { ++focusCleared; }
    void PressKey(wchar_t ch) override { keys += ch; }
    void UpdateMouseState() override { ++mouseStateUpdates; }
    void OnTick() override
    {
        ++ticks;
        if (onTick)
            onTick(this);
    }

    TextureData image;
    int focusSet = 0;
    int focusCleared = 0;
    std::wstring keys;
    int mouseStateUpdates = 0;
    int ticks = 0;
    std::function<void(TestSprite*)> onTick;
};

// A layer whose solve counters and result the test sets.
class TestLayer : public Layer
{
public:
    explicit TestLayer(std::string const& name) : Layer(name) {}
    bool CheckSolveState() override
    {
        ++checks;
        return solved;
    }
    unsigned GetNumSolveItems() const override { return total; }
    unsigned GetNumSolved() const override { return numSolved; }
    unsigned GetNumInitiallySolved() const override { return initially; }

    bool solved = true;
    unsigned total = 0;
    unsigned numSolved = 0;
    unsigned initially = 0xFFFFFFFF;
    int checks = 0;
};

// A layer holding sprite sets built by the test, by name, as a screen does.
class SetLayer : public TestLayer
{
public:
    using TestLayer::TestLayer;
    SpriteSet* GetSpriteSet(std::string const& name) override
    {
        auto const it = sets.find(name);
        return it == sets.end() ? nullptr : &it->second;
    }
    std::map<std::string, SpriteSet> sets;
};

class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override { Quorl::s_displayBounds = QuorlRect<unsigned>(0, 800, 0, 600); }
    void TearDown() override
    {
        Layer::Shutdown();
        Clock::Shutdown();
        Quorl::s_keyboardFocus = nullptr;
        Quorl::s_displayBounds = QuorlRect<unsigned>();
    }
};

} // namespace quorl::test
