#include "script/ActionRegistration.h"

#include "script/Action.h"
#include "script/actions/AudioActions.h"
#include "script/actions/CharacterActions.h"
#include "script/actions/CursorActions.h"
#include "script/actions/FadeActions.h"
#include "script/actions/FlowActions.h"
#include "script/actions/GestureActions.h"
#include "script/actions/MoveTo.h"
#include "script/actions/ParticleActions.h"
#include "script/actions/WindowActions.h"

#include <cstring>

namespace quorl
{

namespace
{

struct Entry
{
    char const* tag;
    Action::Factory make; // null until the class exists
    unsigned* classId;    // the class's own id, when it exists
};

// One row per tag, in registration order; the comment is the id it receives.
// clang-format off
Entry const kActionClasses[] = {
    {actions::ActivateGestureListener::s_qrlToken, &actions::ActivateGestureListener::MakeActivateGestureListener, &actions::ActivateGestureListener::s_classID}, // 101
    {actions::ActivateParticleSystem::s_qrlToken, &actions::ActivateParticleSystem::MakeActivateParticleSystem, &actions::ActivateParticleSystem::s_classID}, // 102
    {actions::AddCharacter::s_qrlToken, &actions::AddCharacter::MakeAddCharacter, &actions::AddCharacter::s_classID}, // 103
    {"add_hint", nullptr, nullptr}, // 104
    {"add_inventory_item", nullptr, nullptr}, // 105
    {actions::AddParticleSystem::s_qrlToken, &actions::AddParticleSystem::MakeAddParticleSystem, &actions::AddParticleSystem::s_classID}, // 106
    {"add_screen", nullptr, nullptr}, // 107
    {"add_tokens", nullptr, nullptr}, // 108
    {actions::ApplyGesture::s_qrlToken, &actions::ApplyGesture::MakeApplyGesture, &actions::ApplyGesture::s_classID}, // 109
    {"attach_flipbook", nullptr, nullptr}, // 110
    {"attach_in_layer_filter", nullptr, nullptr}, // 111
    {"attach_sprite", nullptr, nullptr}, // 112
    {"bind_sprite", nullptr, nullptr}, // 113
    {actions::CharacterAction::s_qrlToken, &actions::CharacterAction::MakeCharacterAction, &actions::CharacterAction::s_classID}, // 114
    {actions::ChaseCursor::s_qrlToken, &actions::ChaseCursor::MakeChaseCursor, &actions::ChaseCursor::s_classID}, // 115
    {"check_solve_state", nullptr, nullptr}, // 116
    {"clear_flag", nullptr, nullptr}, // 117
    {"complete_level", nullptr, nullptr}, // 118
    {actions::DeactivateParticleSystem::s_qrlToken, &actions::DeactivateParticleSystem::MakeDeactivateParticleSystem, &actions::DeactivateParticleSystem::s_classID}, // 119
    {actions::Delay::s_qrlToken, &actions::Delay::MakeDelay, &actions::Delay::s_classID}, // 120
    {"delete_profile", nullptr, nullptr}, // 121
    {"detach_object", nullptr, nullptr}, // 122
    {actions::ExitGame::s_qrlToken, &actions::ExitGame::MakeExitGame, &actions::ExitGame::s_classID}, // 123
    {actions::FadeAlpha::s_qrlToken, &actions::FadeAlpha::MakeFadeAlpha, &actions::FadeAlpha::s_classID}, // 124
    {actions::FadeAngle::s_qrlToken, &actions::FadeAngle::MakeFadeAngle, &actions::FadeAngle::s_classID}, // 125
    {actions::FadeAspect::s_qrlToken, &actions::FadeAspect::MakeFadeAspect, &actions::FadeAspect::s_classID}, // 126
    {actions::FadeColor::s_qrlToken, &actions::FadeColor::MakeFadeColor, &actions::FadeColor::s_classID}, // 127
    {actions::FadeGlow::s_qrlToken, &actions::FadeGlow::MakeFadeGlow, &actions::FadeGlow::s_classID}, // 128
    {actions::FadeLayerBackground::s_qrlToken, &actions::FadeLayerBackground::MakeFadeLayerBackground, &actions::FadeLayerBackground::s_classID}, // 129
    {actions::FadeLayerColor::s_qrlToken, &actions::FadeLayerColor::MakeFadeLayerColor, &actions::FadeLayerColor::s_classID}, // 130
    {actions::FadeScale::s_qrlToken, &actions::FadeScale::MakeFadeScale, &actions::FadeScale::s_classID}, // 131
    {"find_item", nullptr, nullptr}, // 132
    {"float_top_layer", nullptr, nullptr}, // 133
    {actions::Goto::s_qrlToken, &actions::Goto::MakeGoto, &actions::Goto::s_classID}, // 134
    {actions::HideCharacter::s_qrlToken, &actions::HideCharacter::MakeHideCharacter, &actions::HideCharacter::s_classID}, // 135
    {"hide_layer", nullptr, nullptr}, // 136
    {"hint_item", nullptr, nullptr}, // 137
    {"hook_check_solve_state", nullptr, nullptr}, // 138
    {actions::IfCursorMode::s_qrlToken, &actions::IfCursorMode::MakeIfCursorMode, &actions::IfCursorMode::s_classID}, // 139
    {"if_flag", nullptr, nullptr}, // 140
    {"if_flipbook_mode", nullptr, nullptr}, // 141
    {"if_found_all_in_view", nullptr, nullptr}, // 142
    {"if_found_item", nullptr, nullptr}, // 143
    {actions::IfFullScreen::s_qrlToken, &actions::IfFullScreen::MakeIfFullScreen, &actions::IfFullScreen::s_classID}, // 144
    {"if_has_inventory_item", nullptr, nullptr}, // 145
    {"if_has_locked_layer", nullptr, nullptr}, // 146
    {"if_has_profile", nullptr, nullptr}, // 147
    {"if_has_tokens", nullptr, nullptr}, // 148
    {"if_layer_exists", nullptr, nullptr}, // 149
    {"if_mouse_over", nullptr, nullptr}, // 150
    {"if_profile_active", nullptr, nullptr}, // 151
    {"if_sprite_exists", nullptr, nullptr}, // 152
    {"if_string_exists", nullptr, nullptr}, // 153
    {"if_string_letter", nullptr, nullptr}, // 154
    {"if_visible", nullptr, nullptr}, // 155
    {actions::IfWindowSize::s_qrlToken, &actions::IfWindowSize::MakeIfWindowSize, &actions::IfWindowSize::s_classID}, // 156
    {actions::LimitToCursorMode::s_qrlToken, &actions::LimitToCursorMode::MakeLimitToCursorMode, &actions::LimitToCursorMode::s_classID}, // 157
    {"load_resources", nullptr, nullptr}, // 158
    {"load_screen", nullptr, nullptr}, // 159
    {"lock_top_layer", nullptr, nullptr}, // 160
    {actions::MoveTo::s_qrlToken, &actions::MoveTo::MakeMoveTo, &actions::MoveTo::s_classID}, // 161
    {"new_profile", nullptr, nullptr}, // 162
    {"next_inventory_page", nullptr, nullptr}, // 163
    {actions::Pause::s_qrlToken, &actions::Pause::MakePause, &actions::Pause::s_classID}, // 164
    {"play_flipbook", nullptr, nullptr}, // 165
    {"play_screen_sequence", nullptr, nullptr}, // 166
    {actions::PlayStream::s_qrlToken, &actions::PlayStream::MakePlayStream, &actions::PlayStream::s_classID}, // 167
    {"play_to_page", nullptr, nullptr}, // 168
    {actions::PlayWave::s_qrlToken, &actions::PlayWave::MakePlayWave, &actions::PlayWave::s_classID}, // 169
    {"previous_inventory_page", nullptr, nullptr}, // 170
    {actions::QueueActionList::s_qrlToken, &actions::QueueActionList::MakeQueueActionList, &actions::QueueActionList::s_classID}, // 171
    {"queue_inventory_action_list", nullptr, nullptr}, // 172
    {"remove_inventory_item", nullptr, nullptr}, // 173
    {"remove_loading_screen", nullptr, nullptr}, // 174
    {"remove_tokens", nullptr, nullptr}, // 175
    {"remove_top_layer", nullptr, nullptr}, // 176
    {"replace_inventory_item", nullptr, nullptr}, // 177
    {"reset_game_clock", nullptr, nullptr}, // 178
    {actions::RestoreCursorMode::s_qrlToken, &actions::RestoreCursorMode::MakeRestoreCursorMode, &actions::RestoreCursorMode::s_classID}, // 179
    {"restore_screen", nullptr, nullptr}, // 180
    {actions::Resume::s_qrlToken, &actions::Resume::MakeResume, &actions::Resume::s_classID}, // 181
    {actions::RunActionList::s_qrlToken, &actions::RunActionList::MakeRunActionList, &actions::RunActionList::s_classID}, // 182
    {"save_profile", nullptr, nullptr}, // 183
    {"save_screen", nullptr, nullptr}, // 184
    {"select_level", nullptr, nullptr}, // 185
    {"select_profile", nullptr, nullptr}, // 186
    {"set_action_set", nullptr, nullptr}, // 187
    {"set_alpha", nullptr, nullptr}, // 188
    {"set_angle", nullptr, nullptr}, // 189
    {"set_aspect", nullptr, nullptr}, // 190
    {"set_button_click", nullptr, nullptr}, // 191
    {"set_color", nullptr, nullptr}, // 192
    {"set_current_screen", nullptr, nullptr}, // 193
    {actions::SetCursorGlow::s_qrlToken, &actions::SetCursorGlow::MakeSetCursorGlow, &actions::SetCursorGlow::s_classID}, // 194
    {actions::SetCursorMode::s_qrlToken, &actions::SetCursorMode::MakeSetCursorMode, &actions::SetCursorMode::s_classID}, // 195
    {"set_default_click", nullptr, nullptr}, // 196
    {actions::SetEnterActions::s_qrlToken, &actions::SetEnterActions::MakeSetEnterActions, &actions::SetEnterActions::s_classID}, // 197
    {actions::SetEscapeActions::s_qrlToken, &actions::SetEscapeActions::MakeSetEscapeActions, &actions::SetEscapeActions::s_classID}, // 198
    {actions::SetExitRequestActions::s_qrlToken, &actions::SetExitRequestActions::MakeSetExitRequestActions, &actions::SetExitRequestActions::s_classID}, // 199
    {"set_flag", nullptr, nullptr}, // 200
    {"set_flipbook", nullptr, nullptr}, // 201
    {"set_flipbook_mode", nullptr, nullptr}, // 202
    {"set_flipbook_page", nullptr, nullptr}, // 203
    {actions::SetFullScreen::s_qrlToken, &actions::SetFullScreen::MakeSetFullScreen, &actions::SetFullScreen::s_classID}, // 204
    {"set_glow", nullptr, nullptr}, // 205
    {"set_hints", nullptr, nullptr}, // 206
    {"set_keyboard_focus", nullptr, nullptr}, // 207
    {"set_layer_background", nullptr, nullptr}, // 208
    {"set_layer_color", nullptr, nullptr}, // 209
    {"set_layer_name", nullptr, nullptr}, // 210
    {"set_loading_screen", nullptr, nullptr}, // 211
    {actions::SetMissedClickActions::s_qrlToken, &actions::SetMissedClickActions::MakeSetMissedClickActions, &actions::SetMissedClickActions::s_classID}, // 212
    {actions::SetMissedClickCount::s_qrlToken, &actions::SetMissedClickCount::MakeSetMissedClickCount, &actions::SetMissedClickCount::s_classID}, // 213
    {actions::SetMissedKeyActions::s_qrlToken, &actions::SetMissedKeyActions::MakeSetMissedKeyActions, &actions::SetMissedKeyActions::s_classID}, // 214
    {"set_name", nullptr, nullptr}, // 215
    {"set_next_screen", nullptr, nullptr}, // 216
    {"set_number_tokens", nullptr, nullptr}, // 217
    {actions::SetParticleSystemPos::s_qrlToken, &actions::SetParticleSystemPos::MakeSetParticleSystemPos, &actions::SetParticleSystemPos::s_classID}, // 218
    {actions::SetPickupCursor::s_qrlToken, &actions::SetPickupCursor::MakeSetPickupCursor, &actions::SetPickupCursor::s_classID}, // 219
    {"set_profile_name", nullptr, nullptr}, // 220
    {"set_scale", nullptr, nullptr}, // 221
    {"set_scale_to_bounds", nullptr, nullptr}, // 222
    {"set_screen", nullptr, nullptr}, // 223
    {"set_solve_actions", nullptr, nullptr}, // 224
    {"set_solve_display", nullptr, nullptr}, // 225
    {"set_sprite", nullptr, nullptr}, // 226
    {"set_string", nullptr, nullptr}, // 227
    {"set_string_letter", nullptr, nullptr}, // 228
    {actions::SetTempCursorMode::s_qrlToken, &actions::SetTempCursorMode::MakeSetTempCursorMode, &actions::SetTempCursorMode::s_classID}, // 229
    {"set_update_hint_actions", nullptr, nullptr}, // 230
    {actions::SetWindowed::s_qrlToken, &actions::SetWindowed::MakeSetWindowed, &actions::SetWindowed::s_classID}, // 231
    {actions::SetWindowSize::s_qrlToken, &actions::SetWindowSize::MakeSetWindowSize, &actions::SetWindowSize::s_classID}, // 232
    {actions::ShowCharacter::s_qrlToken, &actions::ShowCharacter::MakeShowCharacter, &actions::ShowCharacter::s_classID}, // 233
    {"show_layer", nullptr, nullptr}, // 234
    {"show_set", nullptr, nullptr}, // 235
    {"hide_set", nullptr, nullptr}, // 236
    {"enable_set", nullptr, nullptr}, // 237
    {"disable_set", nullptr, nullptr}, // 238
    {"show", nullptr, nullptr}, // 239
    {"hide", nullptr, nullptr}, // 240
    {"enable", nullptr, nullptr}, // 241
    {"disable", nullptr, nullptr}, // 242
    {"select", nullptr, nullptr}, // 243
    {"set_solid_glow", nullptr, nullptr}, // 244
    {"set_outer_glow", nullptr, nullptr}, // 245
    {"start_level", nullptr, nullptr}, // 246
    {"stop_game_clock", nullptr, nullptr}, // 247
    {actions::StopStream::s_qrlToken, &actions::StopStream::MakeStopStream, &actions::StopStream::s_classID}, // 248
    {actions::StopWave::s_qrlToken, &actions::StopWave::MakeStopWave, &actions::StopWave::s_classID}, // 249
    {actions::Teleport::s_qrlToken, &actions::Teleport::MakeTeleport, &actions::Teleport::s_classID}, // 250
    {"unlock_top_layer", nullptr, nullptr}, // 251
    {"update_hint_display", nullptr, nullptr}, // 252
    {"wait_flipbook_mode", nullptr, nullptr}, // 253
    {"wait_for_sprite", nullptr, nullptr}, // 254
};
// clang-format on

constexpr unsigned kNumActionClasses = sizeof(kActionClasses) / sizeof(kActionClasses[0]);
static_assert(kNumActionClasses == 154, "every action tag has its row");

unsigned s_ids[kNumActionClasses] = {};

} // namespace

void RegisterActionClasses()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    for (unsigned i = 0; i < kNumActionClasses; ++i)
    {
        Entry const& entry = kActionClasses[i];
        s_ids[i] = Action::RegisterActionClass(entry.tag, entry.make);
        if (entry.classId)
            *entry.classId = s_ids[i];
    }
}

unsigned GetActionClassId(std::string const& tag)
{
    for (unsigned i = 0; i < kNumActionClasses; ++i)
        if (tag == kActionClasses[i].tag)
            return s_ids[i];
    return 0;
}

unsigned GetNumActionClasses()
{
    return kNumActionClasses;
}

} // namespace quorl
