// Every key of the progress store, by name. The store holds the player's progress and the integer
// flags by which behaviours signal each other within a scene and across scene changes.
#pragma once

#include <string>

namespace keys {

// Persistent progress.
inline constexpr const char* totalCash = "totalCash";
inline constexpr const char* carselectednow = "carselectednow";  // dragon in use, 0 to 19
inline constexpr const char* carselected = "carselected";        // dragon shown in the showroom
inline constexpr const char* Completedscore = "Completedscore";
inline constexpr const char* Sound = "Sound";    // menu switch: 2 = off, 3 = on (master pause)
inline constexpr const char* soundd = "soundd";  // gameplay switch, over the master volume:
inline constexpr int kGameSoundOn = 10;
inline constexpr int kGameSoundOff = 20;
inline constexpr const char* levels = "levels";  // highest unlocked index of the six-level screen
inline constexpr const char* levelselect = "levelselect";
inline constexpr const char* complethogya = "complethogya";

// The mission in the gameplay scene.
inline constexpr const char* levelsSelect = "levelsSelect";  // layout index 0 to 59
inline constexpr const char* vehicles = "vehicles";
inline constexpr const char* helis = "helis";
inline constexpr const char* ships = "ships";
inline constexpr const char* CompleteFailed = "CompleteFailed";  // 0 running, 10 success, 100 failure
inline constexpr const char* Camerashaking = "Camerashaking";    // 100 = a missile just exploded
inline constexpr const char* fireingstart = "fireingstart";      // 100 = a shot is due, 10 = taken
inline constexpr const char* alplayers = "alplayers";            // roster selector (nothing writes it):
inline constexpr int kFirstRoster = 10;
inline constexpr int kSecondRoster = 20;

// Flight settings, the player's own choice (missing keys read as the defaults).
inline constexpr const char* flightInvertPitch = "flightInvertPitch";    // 1 = stick back dives
inline constexpr const char* flightSensitivity = "flightSensitivity";    // float, 0.25 to 3; 1 by default
inline constexpr const char* flightAimAssistOff = "flightAimAssistOff";  // 1 = no aim assist
// Graphics quality: 0 low, 1 medium, 2 high; missing until the first run has measured its frames.
inline constexpr const char* renderQuality = "renderQuality";
// The new player's flying hints already shown on this install: one bit each (fire 1, dive 2, climb 4).
inline constexpr const char* flightHintsSeen = "flightHintsSeen";

// This device's drawing: the adaptive resolution's last scale of the 3D world (float, 0.35 to 1),
// where the next start begins (the browser build).
inline constexpr const char* renderScale = "renderScale";

// Handed across a scene change.
inline constexpr const char* nextt = "nextt";
inline constexpr const char* nextlvl = "nextlvl";
inline constexpr int kSkipGranted = 10;  // a level skip was granted: the showroom opens on the level grid
inline constexpr int kSkipUsed = 100;    // the showroom has acted on it
inline constexpr const char* freecash = "freecash";  // what the next rewarded video pays:
inline constexpr int kNoRewardPending = 0;
inline constexpr int kRewardCash = 10;
inline constexpr int kRewardLevelSkip = 20;

// Written but never read back by the game ("pausedd" is read by the window, which pauses a mission when
// it loses focus unless a panel is up).
inline constexpr const char* pausedd = "pausedd";
inline constexpr int kPanelDown = 100;  // playing: set at the mission's start and on resume
inline constexpr int kPanelUp = 10;     // the pause panel or an end screen is up
inline constexpr const char* completeFirst = "completeFirst";
inline constexpr const char* chechstatus = "chechstatus";
inline constexpr const char* allfalse = "allfalse";
inline constexpr const char* car = "car";
inline constexpr const char* sound = "sound";  // 1 = on, 0 = off
inline constexpr const char* curHealthenemy = "curHealthenemy";
inline constexpr const char* GetReward = "GetReward";

// Per-dragon keys: "levels" + d holds the highest level completed with dragon d; "unlock" + k holds k
// once dragon k is bought.
inline constexpr int kDragonCount = 20;
inline std::string levelsOf(int dragon) { return "levels" + std::to_string(dragon); }
inline std::string unlockOf(int dragon) { return "unlock" + std::to_string(dragon); }

// Flag codes.
inline constexpr int kSuccess = 10;
inline constexpr int kFailure = 100;
inline constexpr int kShotDue = 100;
inline constexpr int kShotTaken = 10;

}  // namespace keys
