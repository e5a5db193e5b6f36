#include "script/ActionRegistration.h"

#include "script/Action.h"
#include "script/actions/AudioActions.h"
#include "script/actions/FadeActions.h"
#include "script/actions/FlowActions.h"
#include "script/actions/GestureActions.h"
#include "script/actions/InventoryActions.h"
#include "script/actions/MoveTo.h"
#include "script/actions/ParticleActions.h"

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
    {"add_character", nullptr, nullptr}, // 103
    {"add_hint", nullptr, nullptr}, // 104
    {actions::AddInventoryItem::s_qrlToken, &actions::AddInventoryItem::MakeAddInventoryItem, &actions::AddInventoryItem::s_classID}, // 105
    {actions::AddParticleSystem::s_qrlToken, &actions::AddParticleSystem::MakeAddParticleSystem, &actions::AddParticleSystem::s_classID}, // 106
    {"add_screen", nullptr, nullptr}, // 107
    {"add_tokens", nullptr, nullptr}, // 108
    {actions::ApplyGesture::s_qrlToken, &actions::ApplyGesture::MakeApplyGesture, &actions::ApplyGesture::s_classID}, // 109
    {"attach_flipbook", nullptr, nullptr}, // 110
    {"attach_in_layer_filter", nullptr, nullptr}, // 111
    {"attach_sprite", nullptr, nullptr}, // 112
    {"bind_sprite", nullptr, nullptr}, // 113
    {"character_action", nullptr, nullptr}, // 114
    {"chase_cursor", nullptr, nullptr}, // 115
    {"check_solve_state", nullptr, nullptr}, // 116
    {"clear_flag", nullptr, nullptr}, // 117
    {"complete_level", nullptr, nullptr}, // 118
    {actions::DeactivateParticleSystem::s_qrlToken, &actions::DeactivateParticleSystem::MakeDeactivateParticleSystem, &actions::DeactivateParticleSystem::s_classID}, // 119
    {actions::Delay::s_qrlToken, &actions::Delay::MakeDelay, &actions::Delay::s_classID}, // 120
    {"delete_profile", nullptr, nullptr}, // 121
    {"detach_object", nullptr, nullptr}, // 122
    {"exit_game", nullptr, nullptr}, // 123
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
    {"hide_character", nullptr, nullptr}, // 135
    {"hide_layer", nullptr, nullptr}, // 136
    {"hint_item", nullptr, nullptr}, // 137
    {"hook_check_solve_state", nullptr, nullptr}, // 138
    {"if_cursor_mode", nullptr, nullptr}, // 139
    {"if_flag", nullptr, nullptr}, // 140
    {"if_flipbook_mode", nullptr, nullptr}, // 141
    {"if_found_all_in_view", nullptr, nullptr}, // 142
    {"if_found_item", nullptr, nullptr}, // 143
    {"if_fullscreen", nullptr, nullptr}, // 144
    {actions::IfHasInventoryItem::s_qrlToken, &actions::IfHasInventoryItem::MakeIfHasInventoryItem, &actions::IfHasInventoryItem::s_classID}, // 145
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
    {"if_window_size", nullptr, nullptr}, // 156
    {"limit_to_cursor_mode", nullptr, nullptr}, // 157
    {"load_resources", nullptr, nullptr}, // 158
    {"load_screen", nullptr, nullptr}, // 159
    {"lock_top_layer", nullptr, nullptr}, // 160
    {actions::MoveTo::s_qrlToken, &actions::MoveTo::MakeMoveTo, &actions::MoveTo::s_classID}, // 161
    {"new_profile", nullptr, nullptr}, // 162
    {actions::NextInventoryPage::s_qrlToken, &actions::NextInventoryPage::MakeNextInventoryPage, &actions::NextInventoryPage::s_classID}, // 163
    {actions::Pause::s_qrlToken, &actions::Pause::MakePause, &actions::Pause::s_classID}, // 164
    {"play_flipbook", nullptr, nullptr}, // 165
    {"play_screen_sequence", nullptr, nullptr}, // 166
    {actions::PlayStream::s_qrlToken, &actions::PlayStream::MakePlayStream, &actions::PlayStream::s_classID}, // 167
    {"play_to_page", nullptr, nullptr}, // 168
    {actions::PlayWave::s_qrlToken, &actions::PlayWave::MakePlayWave, &actions::PlayWave::s_classID}, // 169
    {actions::PreviousInventoryPage::s_qrlToken, &actions::PreviousInventoryPage::MakePreviousInventoryPage, &actions::PreviousInventoryPage::s_classID}, // 170
    {actions::QueueActionList::s_qrlToken, &actions::QueueActionList::MakeQueueActionList, &actions::QueueActionList::s_classID}, // 171
    {actions::QueueInventoryActionList::s_qrlToken, &actions::QueueInventoryActionList::MakeQueueInventoryActionList, &actions::QueueInventoryActionList::s_classID}, // 172
    {actions::RemoveInventoryItem::s_qrlToken, &actions::RemoveInventoryItem::MakeRemoveInventoryItem, &actions::RemoveInventoryItem::s_classID}, // 173
    {"remove_loading_screen", nullptr, nullptr}, // 174
    {"remove_tokens", nullptr, nullptr}, // 175
    {"remove_top_layer", nullptr, nullptr}, // 176
    {actions::ReplaceInventoryItem::s_qrlToken, &actions::ReplaceInventoryItem::MakeReplaceInventoryItem, &actions::ReplaceInventoryItem::s_classID}, // 177
    {"reset_game_clock", nullptr, nullptr}, // 178
    {"restore_cursor_mode", nullptr, nullptr}, // 179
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
    {"set_cursor_glow", nullptr, nullptr}, // 194
    {"set_cursor_mode", nullptr, nullptr}, // 195
    {"set_default_click", nullptr, nullptr}, // 196
    {"set_enter_actions", nullptr, nullptr}, // 197
    {"set_escape_actions", nullptr, nullptr}, // 198
    {"set_exit_request_actions", nullptr, nullptr}, // 199
    {"set_flag", nullptr, nullptr}, // 200
    {"set_flipbook", nullptr, nullptr}, // 201
    {"set_flipbook_mode", nullptr, nullptr}, // 202
    {"set_flipbook_page", nullptr, nullptr}, // 203
    {"set_fullscreen", nullptr, nullptr}, // 204
    {"set_glow", nullptr, nullptr}, // 205
    {"set_hints", nullptr, nullptr}, // 206
    {"set_keyboard_focus", nullptr, nullptr}, // 207
    {"set_layer_background", nullptr, nullptr}, // 208
    {"set_layer_color", nullptr, nullptr}, // 209
    {"set_layer_name", nullptr, nullptr}, // 210
    {"set_loading_screen", nullptr, nullptr}, // 211
    {actions::SetMissedClickActions::s_qrlToken, &actions::SetMissedClickActions::MakeSetMissedClickActions, &actions::SetMissedClickActions::s_classID}, // 212
    {actions::SetMissedClickCount::s_qrlToken, &actions::SetMissedClickCount::MakeSetMissedClickCount, &actions::SetMissedClickCount::s_classID}, // 213
    {"set_missed_key_actions", nullptr, nullptr}, // 214
    {"set_name", nullptr, nullptr}, // 215
    {"set_next_screen", nullptr, nullptr}, // 216
    {"set_number_tokens", nullptr, nullptr}, // 217
    {actions::SetParticleSystemPos::s_qrlToken, &actions::SetParticleSystemPos::MakeSetParticleSystemPos, &actions::SetParticleSystemPos::s_classID}, // 218
    {"set_pickup_cursor", nullptr, nullptr}, // 219
    {"set_profile_name", nullptr, nullptr}, // 220
    {"set_scale", nullptr, nullptr}, // 221
    {"set_scale_to_bounds", nullptr, nullptr}, // 222
    {"set_screen", nullptr, nullptr}, // 223
    {"set_solve_actions", nullptr, nullptr}, // 224
    {"set_solve_display", nullptr, nullptr}, // 225
    {"set_sprite", nullptr, nullptr}, // 226
    {"set_string", nullptr, nullptr}, // 227
    {"set_string_letter", nullptr, nullptr}, // 228
    {"set_temp_cursor_mode", nullptr, nullptr}, // 229
    {"set_update_hint_actions", nullptr, nullptr}, // 230
    {"set_windowed", nullptr, nullptr}, // 231
    {"set_window_size", nullptr, nullptr}, // 232
    {"show_character", nullptr, nullptr}, // 233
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
    {"teleport", nullptr, nullptr}, // 250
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
