#pragma once
#include <string_view>
#include <vector>

#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynth.h"

// Names of the sounds the games ship with, all synthesized at start.
namespace sounds {
inline constexpr std::string_view kBlockLaunch = "block_launch";  // whoosh of a launched block
inline constexpr std::string_view kBlockLand = "block_land";  // thud of a block set on the board
inline constexpr std::string_view kMergePop = "merge_pop";    // pitched up by the combo
inline constexpr std::string_view kExplosion = "explosion";
inline constexpr std::string_view kDynamiteExplosion = "dynamite_explosion";
inline constexpr std::string_view kButtonClick = "button_click";
inline constexpr std::string_view kAlarmBeep = "alarm_beep";
inline constexpr std::string_view kComboChime = "combo_chime";
inline constexpr std::string_view kBallHit = "ball_hit";
inline constexpr std::string_view kBallLaunch = "ball_launch";
inline constexpr std::string_view kBombBlast = "bomb_blast";
inline constexpr std::string_view kPickUpBall = "pickup_ball";
inline constexpr std::string_view kGameOver = "game_over";
inline constexpr std::string_view kNewBest = "new_best";
// Music, each 8 bars that loop seamlessly, played through the mixer's "Music" group: the
// main menu's (bright, 112 bpm), the merge game's (calm, 90 bpm), the bricks game's
// (driving, 128 bpm).
inline constexpr std::string_view kMusicLoop = "music_loop";
inline constexpr std::string_view kMusicMerge = "music_merge";
inline constexpr std::string_view kMusicBricks = "music_bricks";

// The definitions of every sound of the games.
std::vector<engine::SoundDef> GameSoundDefs();
// Makes each on its first use: the effects are rendered whole, the music is streamed and
// only gets its loudest sample found (all of them take about 0.2 s in a release build,
// most of it the music).
engine::SoundBank BuildGameSoundBank();

}  // namespace sounds
