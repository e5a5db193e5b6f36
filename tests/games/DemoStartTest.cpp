// The demo game as the build makes it: its Resources start the engine with the demo's own
// presentation settings and texts.
#include "core/Quorl.h"
#include "core/Stream.h"
#include "core/StringTable.h"
#include "core/Utilities.h"
#include "core/Wave.h"
#include "game/GameData.h"
#include "game/Screen.h"
#include "scene/Layer.h"
#include "sdl/QuorlView.h"

#include <gtest/gtest.h>

#include <string>

using quorl::Quorl;

TEST(DemoGame, StartsWithItsSettingsAndTitle)
{
    quorl::Utilities::SetResourceFolder(QUORL_GAME_DIR "/Resources");
    QuorlView view;
    ASSERT_TRUE(view.Create()) << view.Error();
    view.Launch();
    EXPECT_EQ(std::string("Moonlit Garden"), SDL_GetWindowTitle(view.Window()));
    EXPECT_EQ(4.0f, Quorl::s_aspectWidth); // sysconfig.xml's aspect
    EXPECT_EQ(3.0f, Quorl::s_aspectHeight);
    EXPECT_TRUE(view.m_allowResize);
    EXPECT_EQ(0x80000000u, Quorl::s_lostFocusColor);
    EXPECT_TRUE(quorl::StringTable::GetInstance()->HasString("garden_hint"));
    // The synthesised music and sound decode.
    EXPECT_TRUE(quorl::Stream::Get("night.ogg", true)->IsOpen());
    EXPECT_TRUE(quorl::Wave::Get("chime.wav", false, 0)->IsLoaded());
    // The game data's start actions opened the player chooser.
    EXPECT_TRUE(quorl::GameData::GetInstance()->WasRead());
    view.TickTimer();
    ASSERT_EQ(1u, quorl::Layer::s_layers.size());
    EXPECT_EQ("players", quorl::Layer::s_layers[0]->GetName());
    EXPECT_NE(nullptr, dynamic_cast<quorl::Screen*>(quorl::Layer::s_layers[0]));
    view.Terminate();
}
