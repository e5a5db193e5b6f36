/*
 * Ties the script tags to the factories that make their actions and to numeric class ids. A
 * constant table pairs a tag with a factory function and the address of the class's static id.
 * RegisterActionClasses walks it from top to bottom, hands tag and factory to
 * Action::RegisterActionClass and stores the returned id twice: in the class, and in an array
 * parallel to the table. GetActionClassId searches the table by tag and answers from that array,
 * so it has ids to give only once the walk has passed the row. Row order decides the numbers, and
 * both arrays and all loops share one row count taken from the table.
 */
#include "script/ActionRegistration.h"

#include "script/Action.h"
#include "script/actions/AttachmentActions.h"
#include "script/actions/AudioActions.h"
#include "script/actions/CharacterActions.h"
#include "script/actions/CursorActions.h"
#include "script/actions/FadeActions.h"
#include "script/actions/FlipbookActions.h"
#include "script/actions/HintActions.h"
#include "script/actions/LevelActions.h"
#include "script/actions/FlowActions.h"
#include "script/actions/GestureActions.h"
#include "script/actions/InventoryActions.h"
#include "script/actions/ItemListActions.h"
#include "script/actions/LayerActions.h"
#include "script/actions/LoadingActions.h"
#include "script/actions/MoveTo.h"
#include "script/actions/ParticleActions.h"
#include "script/actions/ProfileActions.h"
#include "script/actions/SavedScreenActions.h"
#include "script/actions/ScreenActions.h"
#include "script/actions/SolveActions.h"
#include "script/actions/SpriteConditionals.h"
#include "script/actions/SpriteFlagActions.h"
#include "script/actions/SpriteReferenceActions.h"
#include "script/actions/SpriteValueActions.h"
#include "script/actions/TextActions.h"
#include "script/actions/TokenActions.h"
#include "script/actions/WindowActions.h"

#include <cstring>

namespace quorl
{

namespace
{

// One table row, filled by position: the braces of a row give tag, make and classId in this order,
// so reordering the members means rewriting the rows. The struct owns nothing; its pointers refer
// to static members of the action classes, which last as long as the program. Members left off the
// end of a row's braces become null, so a row written with a tag alone would have neither factory
// nor id address, and its id would be kept in s_ids only.
struct Entry
{
    // Matched by content and with case in GetActionClassId, so a tag that differs in one capital
    // letter is not found. It must not be null, since that comparison reads it as a C string. The
    // text stays where the action class keeps it; the row holds just the pointer.
    char const* tag;
    // Stored and passed on during registration; no action is created here. Tag, factory and id
    // address of a row have to come from the same class, and the compiler does not check this: all
    // the factories convert to one type, so a row that mixes two classes would still build and
    // would give one tag the actions of another.
    Action::Factory make; // null until the class exists
    // The target is a writable static, which is how a constant table can still deliver ids: the
    // row stays fixed while RegisterActionClasses sets the number it points to. Two rows with the
    // same address would leave the id of the later row there, because the rows are visited from
    // top to bottom.
    unsigned* classId;    // the class's own id, when it exists
};

// One row per tag, in registration order; the comment is the id it receives.
// clang-format off
Entry const kActionClasses[] = {
    {actions::ActivateGestureListener::s_qrlToken, &actions::ActivateGestureListener::MakeActivateGestureListener, &actions::ActivateGestureListener::s_classID}, // 101
    {actions::ActivateParticleSystem::s_qrlToken, &actions::ActivateParticleSystem::MakeActivateParticleSystem, &actions::ActivateParticleSystem::s_classID}, // 102
    {actions::AddCharacter::s_qrlToken, &actions::AddCharacter::MakeAddCharacter, &actions::AddCharacter::s_classID}, // 103
    {actions::AddHint::s_qrlToken, &actions::AddHint::MakeAddHint, &actions::AddHint::s_classID}, // 104
    {actions::AddInventoryItem::s_qrlToken, &actions::AddInventoryItem::MakeAddInventoryItem, &actions::AddInventoryItem::s_classID}, // 105
    {actions::AddParticleSystem::s_qrlToken, &actions::AddParticleSystem::MakeAddParticleSystem, &actions::AddParticleSystem::s_classID}, // 106
    {actions::AddScreen::s_qrlToken, &actions::AddScreen::MakeAddScreen, &actions::AddScreen::s_classID}, // 107
    {actions::AddTokens::s_qrlToken, &actions::AddTokens::MakeAddTokens, &actions::AddTokens::s_classID}, // 108
    {actions::ApplyGesture::s_qrlToken, &actions::ApplyGesture::MakeApplyGesture, &actions::ApplyGesture::s_classID}, // 109
    {actions::AttachFlipbook::s_qrlToken, &actions::AttachFlipbook::MakeAttachFlipbook, &actions::AttachFlipbook::s_classID}, // 110
    {actions::AttachInLayerFilter::s_qrlToken, &actions::AttachInLayerFilter::MakeAttachInLayerFilter, &actions::AttachInLayerFilter::s_classID}, // 111
    {actions::AttachSprite::s_qrlToken, &actions::AttachSprite::MakeAttachSprite, &actions::AttachSprite::s_classID}, // 112
    {actions::BindSprite::s_qrlToken, &actions::BindSprite::MakeBindSprite, &actions::BindSprite::s_classID}, // 113
    {actions::CharacterAction::s_qrlToken, &actions::CharacterAction::MakeCharacterAction, &actions::CharacterAction::s_classID}, // 114
    {actions::ChaseCursor::s_qrlToken, &actions::ChaseCursor::MakeChaseCursor, &actions::ChaseCursor::s_classID}, // 115
    {actions::CheckSolveState::s_qrlToken, &actions::CheckSolveState::MakeCheckSolveState, &actions::CheckSolveState::s_classID}, // 116
    {actions::ClearFlag::s_qrlToken, &actions::ClearFlag::MakeClearFlag, &actions::ClearFlag::s_classID}, // 117
    {actions::CompleteLevel::s_qrlToken, &actions::CompleteLevel::MakeCompleteLevel, &actions::CompleteLevel::s_classID}, // 118
    {actions::DeactivateParticleSystem::s_qrlToken, &actions::DeactivateParticleSystem::MakeDeactivateParticleSystem, &actions::DeactivateParticleSystem::s_classID}, // 119
    {actions::Delay::s_qrlToken, &actions::Delay::MakeDelay, &actions::Delay::s_classID}, // 120
    {actions::DeleteProfile::s_qrlToken, &actions::DeleteProfile::MakeDeleteProfile, &actions::DeleteProfile::s_classID}, // 121
    {actions::DetachObject::s_qrlToken, &actions::DetachObject::MakeDetachObject, &actions::DetachObject::s_classID}, // 122
    {actions::ExitGame::s_qrlToken, &actions::ExitGame::MakeExitGame, &actions::ExitGame::s_classID}, // 123
    {actions::FadeAlpha::s_qrlToken, &actions::FadeAlpha::MakeFadeAlpha, &actions::FadeAlpha::s_classID}, // 124
    {actions::FadeAngle::s_qrlToken, &actions::FadeAngle::MakeFadeAngle, &actions::FadeAngle::s_classID}, // 125
    {actions::FadeAspect::s_qrlToken, &actions::FadeAspect::MakeFadeAspect, &actions::FadeAspect::s_classID}, // 126
    {actions::FadeColor::s_qrlToken, &actions::FadeColor::MakeFadeColor, &actions::FadeColor::s_classID}, // 127
    {actions::FadeGlow::s_qrlToken, &actions::FadeGlow::MakeFadeGlow, &actions::FadeGlow::s_classID}, // 128
    {actions::FadeLayerBackground::s_qrlToken, &actions::FadeLayerBackground::MakeFadeLayerBackground, &actions::FadeLayerBackground::s_classID}, // 129
    {actions::FadeLayerColor::s_qrlToken, &actions::FadeLayerColor::MakeFadeLayerColor, &actions::FadeLayerColor::s_classID}, // 130
    {actions::FadeScale::s_qrlToken, &actions::FadeScale::MakeFadeScale, &actions::FadeScale::s_classID}, // 131
    {actions::FindItem::s_qrlToken, &actions::FindItem::MakeFindItem, &actions::FindItem::s_classID}, // 132
    {actions::FloatTopLayer::s_qrlToken, &actions::FloatTopLayer::MakeFloatTopLayer, &actions::FloatTopLayer::s_classID}, // 133
    {actions::Goto::s_qrlToken, &actions::Goto::MakeGoto, &actions::Goto::s_classID}, // 134
    {actions::HideCharacter::s_qrlToken, &actions::HideCharacter::MakeHideCharacter, &actions::HideCharacter::s_classID}, // 135
    {actions::HideLayer::s_qrlToken, &actions::HideLayer::MakeHideLayer, &actions::HideLayer::s_classID}, // 136
    {actions::HintItem::s_qrlToken, &actions::HintItem::MakeHintItem, &actions::HintItem::s_classID}, // 137
    {actions::HookCheckSolveState::s_qrlToken, &actions::HookCheckSolveState::MakeHookCheckSolveState, &actions::HookCheckSolveState::s_classID}, // 138
    {actions::IfCursorMode::s_qrlToken, &actions::IfCursorMode::MakeIfCursorMode, &actions::IfCursorMode::s_classID}, // 139
    {actions::IfFlag::s_qrlToken, &actions::IfFlag::MakeIfFlag, &actions::IfFlag::s_classID}, // 140
    {actions::IfFlipbookMode::s_qrlToken, &actions::IfFlipbookMode::MakeIfFlipbookMode, &actions::IfFlipbookMode::s_classID}, // 141
    {actions::IfFoundAllInView::s_qrlToken, &actions::IfFoundAllInView::MakeIfFoundAllInView, &actions::IfFoundAllInView::s_classID}, // 142
    {actions::IfFoundItem::s_qrlToken, &actions::IfFoundItem::MakeIfFoundItem, &actions::IfFoundItem::s_classID}, // 143
    {actions::IfFullScreen::s_qrlToken, &actions::IfFullScreen::MakeIfFullScreen, &actions::IfFullScreen::s_classID}, // 144
    {actions::IfHasInventoryItem::s_qrlToken, &actions::IfHasInventoryItem::MakeIfHasInventoryItem, &actions::IfHasInventoryItem::s_classID}, // 145
    {actions::IfHasLockedLayer::s_qrlToken, &actions::IfHasLockedLayer::MakeIfHasLockedLayer, &actions::IfHasLockedLayer::s_classID}, // 146
    {actions::IfHasProfile::s_qrlToken, &actions::IfHasProfile::MakeIfHasProfile, &actions::IfHasProfile::s_classID}, // 147
    {actions::IfHasTokens::s_qrlToken, &actions::IfHasTokens::MakeIfHasTokens, &actions::IfHasTokens::s_classID}, // 148
    {actions::IfLayerExists::s_qrlToken, &actions::IfLayerExists::MakeIfLayerExists, &actions::IfLayerExists::s_classID}, // 149
    {actions::IfMouseOver::s_qrlToken, &actions::IfMouseOver::MakeIfMouseOver, &actions::IfMouseOver::s_classID}, // 150
    {actions::IfProfileActive::s_qrlToken, &actions::IfProfileActive::MakeIfProfileActive, &actions::IfProfileActive::s_classID}, // 151
    {actions::IfSpriteExists::s_qrlToken, &actions::IfSpriteExists::MakeIfSpriteExists, &actions::IfSpriteExists::s_classID}, // 152
    {actions::IfStringExists::s_qrlToken, &actions::IfStringExists::MakeIfStringExists, &actions::IfStringExists::s_classID}, // 153
    {actions::IfStringLetter::s_qrlToken, &actions::IfStringLetter::MakeIfStringLetter, &actions::IfStringLetter::s_classID}, // 154
    {actions::IfVisible::s_qrlToken, &actions::IfVisible::MakeIfVisible, &actions::IfVisible::s_classID}, // 155
    {actions::IfWindowSize::s_qrlToken, &actions::IfWindowSize::MakeIfWindowSize, &actions::IfWindowSize::s_classID}, // 156
    {actions::LimitToCursorMode::s_qrlToken, &actions::LimitToCursorMode::MakeLimitToCursorMode, &actions::LimitToCursorMode::s_classID}, // 157
    {actions::LoadResources::s_qrlToken, &actions::LoadResources::MakeLoadResources, &actions::LoadResources::s_classID}, // 158
    {actions::LoadScreen::s_qrlToken, &actions::LoadScreen::MakeLoadScreen, &actions::LoadScreen::s_classID}, // 159
    {actions::LockTopLayer::s_qrlToken, &actions::LockTopLayer::MakeLockTopLayer, &actions::LockTopLayer::s_classID}, // 160
    {actions::MoveTo::s_qrlToken, &actions::MoveTo::MakeMoveTo, &actions::MoveTo::s_classID}, // 161
    {actions::NewProfile::s_qrlToken, &actions::NewProfile::MakeNewProfile, &actions::NewProfile::s_classID}, // 162
    {actions::NextInventoryPage::s_qrlToken, &actions::NextInventoryPage::MakeNextInventoryPage, &actions::NextInventoryPage::s_classID}, // 163
    {actions::Pause::s_qrlToken, &actions::Pause::MakePause, &actions::Pause::s_classID}, // 164
    {actions::PlayFlipbook::s_qrlToken, &actions::PlayFlipbook::MakePlayFlipbook, &actions::PlayFlipbook::s_classID}, // 165
    {actions::PlayScreenSequence::s_qrlToken, &actions::PlayScreenSequence::MakePlayScreenSequence, &actions::PlayScreenSequence::s_classID}, // 166
    {actions::PlayStream::s_qrlToken, &actions::PlayStream::MakePlayStream, &actions::PlayStream::s_classID}, // 167
    {actions::PlayToPage::s_qrlToken, &actions::PlayToPage::MakePlayToPage, &actions::PlayToPage::s_classID}, // 168
    {actions::PlayWave::s_qrlToken, &actions::PlayWave::MakePlayWave, &actions::PlayWave::s_classID}, // 169
    {actions::PreviousInventoryPage::s_qrlToken, &actions::PreviousInventoryPage::MakePreviousInventoryPage, &actions::PreviousInventoryPage::s_classID}, // 170
    {actions::QueueActionList::s_qrlToken, &actions::QueueActionList::MakeQueueActionList, &actions::QueueActionList::s_classID}, // 171
    {actions::QueueInventoryActionList::s_qrlToken, &actions::QueueInventoryActionList::MakeQueueInventoryActionList, &actions::QueueInventoryActionList::s_classID}, // 172
    {actions::RemoveInventoryItem::s_qrlToken, &actions::RemoveInventoryItem::MakeRemoveInventoryItem, &actions::RemoveInventoryItem::s_classID}, // 173
    {actions::RemoveLoadingScreen::s_qrlToken, &actions::RemoveLoadingScreen::MakeRemoveLoadingScreen, &actions::RemoveLoadingScreen::s_classID}, // 174
    {actions::RemoveTokens::s_qrlToken, &actions::RemoveTokens::MakeRemoveTokens, &actions::RemoveTokens::s_classID}, // 175
    {actions::RemoveTopLayer::s_qrlToken, &actions::RemoveTopLayer::MakeRemoveTopLayer, &actions::RemoveTopLayer::s_classID}, // 176
    {actions::ReplaceInventoryItem::s_qrlToken, &actions::ReplaceInventoryItem::MakeReplaceInventoryItem, &actions::ReplaceInventoryItem::s_classID}, // 177
    {actions::ResetGameClock::s_qrlToken, &actions::ResetGameClock::MakeResetGameClock, &actions::ResetGameClock::s_classID}, // 178
    {actions::RestoreCursorMode::s_qrlToken, &actions::RestoreCursorMode::MakeRestoreCursorMode, &actions::RestoreCursorMode::s_classID}, // 179
    {actions::RestoreScreen::s_qrlToken, &actions::RestoreScreen::MakeRestoreScreen, &actions::RestoreScreen::s_classID}, // 180
    {actions::Resume::s_qrlToken, &actions::Resume::MakeResume, &actions::Resume::s_classID}, // 181
    {actions::RunActionList::s_qrlToken, &actions::RunActionList::MakeRunActionList, &actions::RunActionList::s_classID}, // 182
    {actions::SaveProfile::s_qrlToken, &actions::SaveProfile::MakeSaveProfile, &actions::SaveProfile::s_classID}, // 183
    {actions::SaveScreen::s_qrlToken, &actions::SaveScreen::MakeSaveScreen, &actions::SaveScreen::s_classID}, // 184
    {actions::SelectLevel::s_qrlToken, &actions::SelectLevel::MakeSelectLevel, &actions::SelectLevel::s_classID}, // 185
    {actions::SelectProfile::s_qrlToken, &actions::SelectProfile::MakeSelectProfile, &actions::SelectProfile::s_classID}, // 186
    {actions::SetActionSet::s_qrlToken, &actions::SetActionSet::MakeSetActionSet, &actions::SetActionSet::s_classID}, // 187
    {actions::SetAlpha::s_qrlToken, &actions::SetAlpha::MakeSetAlpha, &actions::SetAlpha::s_classID}, // 188
    {actions::SetAngle::s_qrlToken, &actions::SetAngle::MakeSetAngle, &actions::SetAngle::s_classID}, // 189
    {actions::SetAspect::s_qrlToken, &actions::SetAspect::MakeSetAspect, &actions::SetAspect::s_classID}, // 190
    {actions::SetButtonClick::s_qrlToken, &actions::SetButtonClick::MakeSetButtonClick, &actions::SetButtonClick::s_classID}, // 191
    {actions::SetColor::s_qrlToken, &actions::SetColor::MakeSetColor, &actions::SetColor::s_classID}, // 192
    {actions::SetCurrentScreen::s_qrlToken, &actions::SetCurrentScreen::MakeSetCurrentScreen, &actions::SetCurrentScreen::s_classID}, // 193
    {actions::SetCursorGlow::s_qrlToken, &actions::SetCursorGlow::MakeSetCursorGlow, &actions::SetCursorGlow::s_classID}, // 194
    {actions::SetCursorMode::s_qrlToken, &actions::SetCursorMode::MakeSetCursorMode, &actions::SetCursorMode::s_classID}, // 195
    {actions::SetDefaultClick::s_qrlToken, &actions::SetDefaultClick::MakeSetDefaultClick, &actions::SetDefaultClick::s_classID}, // 196
    {actions::SetEnterActions::s_qrlToken, &actions::SetEnterActions::MakeSetEnterActions, &actions::SetEnterActions::s_classID}, // 197
    {actions::SetEscapeActions::s_qrlToken, &actions::SetEscapeActions::MakeSetEscapeActions, &actions::SetEscapeActions::s_classID}, // 198
    {actions::SetExitRequestActions::s_qrlToken, &actions::SetExitRequestActions::MakeSetExitRequestActions, &actions::SetExitRequestActions::s_classID}, // 199
    {actions::SetFlag::s_qrlToken, &actions::SetFlag::MakeSetFlag, &actions::SetFlag::s_classID}, // 200
    {actions::SetFlipbook::s_qrlToken, &actions::SetFlipbook::MakeSetFlipbook, &actions::SetFlipbook::s_classID}, // 201
    {actions::SetFlipbookMode::s_qrlToken, &actions::SetFlipbookMode::MakeSetFlipbookMode, &actions::SetFlipbookMode::s_classID}, // 202
    {actions::SetFlipbookPage::s_qrlToken, &actions::SetFlipbookPage::MakeSetFlipbookPage, &actions::SetFlipbookPage::s_classID}, // 203
    {actions::SetFullScreen::s_qrlToken, &actions::SetFullScreen::MakeSetFullScreen, &actions::SetFullScreen::s_classID}, // 204
    {actions::SetGlow::s_qrlToken, &actions::SetGlow::MakeSetGlow, &actions::SetGlow::s_classID}, // 205
    {actions::SetHints::s_qrlToken, &actions::SetHints::MakeSetHints, &actions::SetHints::s_classID}, // 206
    {actions::SetKeyboardFocus::s_qrlToken, &actions::SetKeyboardFocus::MakeSetKeyboardFocus, &actions::SetKeyboardFocus::s_classID}, // 207
    {actions::SetLayerBackground::s_qrlToken, &actions::SetLayerBackground::MakeSetLayerBackground, &actions::SetLayerBackground::s_classID}, // 208
    {actions::SetLayerColor::s_qrlToken, &actions::SetLayerColor::MakeSetLayerColor, &actions::SetLayerColor::s_classID}, // 209
    {actions::SetLayerName::s_qrlToken, &actions::SetLayerName::MakeSetLayerName, &actions::SetLayerName::s_classID}, // 210
    {actions::SetLoadingScreen::s_qrlToken, &actions::SetLoadingScreen::MakeSetLoadingScreen, &actions::SetLoadingScreen::s_classID}, // 211
    {actions::SetMissedClickActions::s_qrlToken, &actions::SetMissedClickActions::MakeSetMissedClickActions, &actions::SetMissedClickActions::s_classID}, // 212
    {actions::SetMissedClickCount::s_qrlToken, &actions::SetMissedClickCount::MakeSetMissedClickCount, &actions::SetMissedClickCount::s_classID}, // 213
    {actions::SetMissedKeyActions::s_qrlToken, &actions::SetMissedKeyActions::MakeSetMissedKeyActions, &actions::SetMissedKeyActions::s_classID}, // 214
    {actions::SetName::s_qrlToken, &actions::SetName::MakeSetName, &actions::SetName::s_classID}, // 215
    {actions::SetNextScreen::s_qrlToken, &actions::SetNextScreen::MakeSetNextScreen, &actions::SetNextScreen::s_classID}, // 216
    {actions::SetNumberTokens::s_qrlToken, &actions::SetNumberTokens::MakeSetNumberTokens, &actions::SetNumberTokens::s_classID}, // 217
    {actions::SetParticleSystemPos::s_qrlToken, &actions::SetParticleSystemPos::MakeSetParticleSystemPos, &actions::SetParticleSystemPos::s_classID}, // 218
    {actions::SetPickupCursor::s_qrlToken, &actions::SetPickupCursor::MakeSetPickupCursor, &actions::SetPickupCursor::s_classID}, // 219
    {actions::SetProfileName::s_qrlToken, &actions::SetProfileName::MakeSetProfileName, &actions::SetProfileName::s_classID}, // 220
    {actions::SetScale::s_qrlToken, &actions::SetScale::MakeSetScale, &actions::SetScale::s_classID}, // 221
    {actions::SetScaleToBounds::s_qrlToken, &actions::SetScaleToBounds::MakeSetScaleToBounds, &actions::SetScaleToBounds::s_classID}, // 222
    {actions::SetScreen::s_qrlToken, &actions::SetScreen::MakeSetScreen, &actions::SetScreen::s_classID}, // 223
    {actions::SetSolveActions::s_qrlToken, &actions::SetSolveActions::MakeSetSolveActions, &actions::SetSolveActions::s_classID}, // 224
    {actions::SetSolveDisplay::s_qrlToken, &actions::SetSolveDisplay::MakeSetSolveDisplay, &actions::SetSolveDisplay::s_classID}, // 225
    {actions::SetSprite::s_qrlToken, &actions::SetSprite::MakeSetSprite, &actions::SetSprite::s_classID}, // 226
    {actions::SetString::s_qrlToken, &actions::SetString::MakeSetString, &actions::SetString::s_classID}, // 227
    {actions::SetStringLetter::s_qrlToken, &actions::SetStringLetter::MakeSetStringLetter, &actions::SetStringLetter::s_classID}, // 228
    {actions::SetTempCursorMode::s_qrlToken, &actions::SetTempCursorMode::MakeSetTempCursorMode, &actions::SetTempCursorMode::s_classID}, // 229
    {actions::SetUpdateHintActions::s_qrlToken, &actions::SetUpdateHintActions::MakeSetUpdateHintActions, &actions::SetUpdateHintActions::s_classID}, // 230
    {actions::SetWindowed::s_qrlToken, &actions::SetWindowed::MakeSetWindowed, &actions::SetWindowed::s_classID}, // 231
    {actions::SetWindowSize::s_qrlToken, &actions::SetWindowSize::MakeSetWindowSize, &actions::SetWindowSize::s_classID}, // 232
    {actions::ShowCharacter::s_qrlToken, &actions::ShowCharacter::MakeShowCharacter, &actions::ShowCharacter::s_classID}, // 233
    {actions::ShowLayer::s_qrlToken, &actions::ShowLayer::MakeShowLayer, &actions::ShowLayer::s_classID}, // 234
    {actions::ShowSet::s_qrlToken, &actions::ShowSet::MakeShowSet, &actions::ShowSet::s_classID}, // 235
    {actions::HideSet::s_qrlToken, &actions::HideSet::MakeHideSet, &actions::HideSet::s_classID}, // 236
    {actions::EnableSet::s_qrlToken, &actions::EnableSet::MakeEnableSet, &actions::EnableSet::s_classID}, // 237
    {actions::DisableSet::s_qrlToken, &actions::DisableSet::MakeDisableSet, &actions::DisableSet::s_classID}, // 238
    {actions::Show::s_qrlToken, &actions::Show::MakeShow, &actions::Show::s_classID}, // 239
    {actions::Hide::s_qrlToken, &actions::Hide::MakeHide, &actions::Hide::s_classID}, // 240
    {actions::Enable::s_qrlToken, &actions::Enable::MakeEnable, &actions::Enable::s_classID}, // 241
    {actions::Disable::s_qrlToken, &actions::Disable::MakeDisable, &actions::Disable::s_classID}, // 242
    {actions::Select::s_qrlToken, &actions::Select::MakeSelect, &actions::Select::s_classID}, // 243
    {actions::SetSolidGlow::s_qrlToken, &actions::SetSolidGlow::MakeSetSolidGlow, &actions::SetSolidGlow::s_classID}, // 244
    {actions::SetOuterGlow::s_qrlToken, &actions::SetOuterGlow::MakeSetOuterGlow, &actions::SetOuterGlow::s_classID}, // 245
    {actions::StartLevel::s_qrlToken, &actions::StartLevel::MakeStartLevel, &actions::StartLevel::s_classID}, // 246
    {actions::StopGameClock::s_qrlToken, &actions::StopGameClock::MakeStopGameClock, &actions::StopGameClock::s_classID}, // 247
    {actions::StopStream::s_qrlToken, &actions::StopStream::MakeStopStream, &actions::StopStream::s_classID}, // 248
    {actions::StopWave::s_qrlToken, &actions::StopWave::MakeStopWave, &actions::StopWave::s_classID}, // 249
    {actions::Teleport::s_qrlToken, &actions::Teleport::MakeTeleport, &actions::Teleport::s_classID}, // 250
    {actions::UnlockTopLayer::s_qrlToken, &actions::UnlockTopLayer::MakeUnlockTopLayer, &actions::UnlockTopLayer::s_classID}, // 251
    {actions::UpdateHintDisplay::s_qrlToken, &actions::UpdateHintDisplay::MakeUpdateHintDisplay, &actions::UpdateHintDisplay::s_classID}, // 252
    {actions::WaitFlipbookMode::s_qrlToken, &actions::WaitFlipbookMode::MakeWaitFlipbookMode, &actions::WaitFlipbookMode::s_classID}, // 253
    {actions::WaitForSprite::s_qrlToken, &actions::WaitForSprite::MakeWaitForSprite, &actions::WaitForSprite::s_classID}, // 254
};
// clang-format on

constexpr unsigned kNumActionClasses = sizeof(kActionClasses) / sizeof(kActionClasses[0]);
// Stops the build when a row is added or removed without changing this number. It checks the count
// alone, not the order, a tag used twice or the id noted beside a row. With ids starting at 101,
// 154 rows reach 101 + 154 - 1 = 254, the id on the last row. A row appended at the end would take
// 255 and leave the others alone; one put in the middle would move every id below it up by one.
// Sorting would renumber too, since the order is not alphabetical throughout: HideSet (236)
// follows ShowSet (235).
static_assert(kNumActionClasses == 154, "every action tag has its row");

// The id of row i of kActionClasses, at the same index. It sits apart from the table because the
// table is constant, and it exists beside the classes' own copies so that a row without an id
// address can still be looked up. Static storage makes every element 0 before any code runs, and 0
// is also the answer for an unknown tag. RegisterActionClasses is its only writer.
unsigned s_ids[kNumActionClasses] = {};

} // namespace

// The ids are not computed here: they are what Action::RegisterActionClass returns, so they follow
// from the order of the calls, one per row. Delay, the twentieth row, is registered at i = 19 and
// receives 101 + 19 = 120. A change to the loop must keep this order, or the ids no longer agree
// with those noted in the table.
void RegisterActionClasses()
{
    // Initialized with a constant, so it is false at the first call even if that call comes from
    // another static initializer. It is a plain bool without a lock, so calls belong on one
    // thread.
    static bool s_registered = false;
    // A second walk would hand every tag to Action again and overwrite s_ids and the classes' ids
    // with whatever came back, so an id that somebody had already read could stop matching.
    if (s_registered)
        return;
    // Set before the loop, not after it: a call made from inside the registration then returns at
    // once, with s_ids partly filled, instead of starting again at the first row.
    s_registered = true;
    // One index serves both arrays, and their common length keeps s_ids[i] in range. While the
    // loop is at row i, the rows above it have their ids and the rows from i on still read 0 in
    // s_ids.
    for (unsigned i = 0; i < kNumActionClasses; ++i)
    {
        Entry const& entry = kActionClasses[i];
        // The result is stored whether or not the row has a factory, so a tag with a null make
        // still takes up a number and the rows after it keep theirs when the class is added later.
        // If Goto had no factory it would still hold 134, and HideCharacter would still be 135.
        s_ids[i] = Action::RegisterActionClass(entry.tag, entry.make);
        // The copy in the class lets the id be read without a search by tag. For FadeAlpha, at i =
        // 23, both s_ids[23] and FadeAlpha::s_classID become 124. With a null address the write is
        // skipped and s_ids is the only holder.
        if (entry.classId)
            *entry.classId = s_ids[i];
    }
}

// Does not start the registration itself: a tag that is in the table but asked for too early gives
// 0, the same as an unknown one, so a 0 obtained before start-up has finished should not be kept.
// The search is linear and an unknown tag costs a comparison with all 154 rows; code that needs an
// id often does better to keep it or to read the class's own copy.
unsigned GetActionClassId(std::string const& tag)
{
    // The first row with an equal tag wins, so if two rows had the same tag, the later one would
    // be registered but its id could not be found here. The tag of MoveTo matches at i = 60 and
    // gives s_ids[60], which is 161 after the registration.
    for (unsigned i = 0; i < kNumActionClasses; ++i)
        if (tag == kActionClasses[i].tag)
            return s_ids[i];
    // Zero is free to mean "no id" because the ids handed out begin at 101.
    return 0;
}

// A compile-time constant, so it gives 154 before the registration as well as after it and does
// not tell whether ids exist yet. Rows without a factory count too. It is no upper bound for an
// id: ids run to 254, and the row of an id is the id minus 101.
unsigned GetNumActionClasses()
{
    return kNumActionClasses;
}

} // namespace quorl
