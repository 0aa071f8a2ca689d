/*
 * Holds the sound mode in memory and writes it to the store under keys::sound. SoundOff and
 * SoundOn also mute or unmute the active sources and flush at once, while SoundOnOff only flips
 * the mode and stores it. The length helpers are independent of sound and read the current screen
 * size on each call.
 */
#include "audio/sound_manager.h"

#include <cmath>

#include "engine/behaviour.h"
#include "state/keys.h"

SoundManager* SoundManager::instance = nullptr;

namespace {

// Lengths are laid out for an 800 x 480 screen; every step stays in single precision so the
// truncation lands where the layout expects it.
float scaleLength(float value, float designed, int screenPixels) {
  // A width of 33 on a screen 1000 pixels wide gives 4.125, then 4125, then 41.25, and is cut to
  // 41.
  float scaled = value * 100.0f / designed;
  scaled *= static_cast<float>(screenPixels);
  scaled /= 100.0f;
  return std::trunc(scaled);
}

}  // namespace

SoundManager::~SoundManager() {
  if (instance == this) instance = nullptr;
}

SoundManager* SoundManager::Instance() { return instance; }

void SoundManager::describe(engine::ClassDescription<SoundManager>& d) {
  d.field("soundMode", &SoundManager::soundMode)
      .op("SoundOff", &SoundManager::SoundOff)
      .op("SoundOn", &SoundManager::SoundOn)
      .op("SoundOnOff", &SoundManager::SoundOnOff)
      .op("GetWidth", &SoundManager::GetWidth)
      .op("GetHeight", &SoundManager::GetHeight);
}

// The newest instance wins; the destructor's check keeps an older one from clearing its pointer.
void SoundManager::onCreated() { instance = this; }

void SoundManager::onApplicationQuit() { host().store().setInt(keys::sound, soundMode); }

void SoundManager::SoundOff() {
  soundMode = 0;
  // Only the sources present now: one created later starts unmuted.
  for (auto* source : host().activeAudioSources()) source->setMute(true);
  host().store().setInt(keys::sound, 0);
  host().store().flush();
}

void SoundManager::SoundOn() {
  soundMode = 1;
  for (auto* source : host().activeAudioSources()) source->setMute(false);
  host().store().setInt(keys::sound, 1);
  host().store().flush();
}

void SoundManager::SoundOnOff() {
  // Any mode other than 1 counts as off, so it turns to 1.
  soundMode = soundMode != 1 ? 1 : 0;
  host().store().setInt(keys::sound, soundMode);
}

float SoundManager::GetWidth(float value) { return scaleLength(value, 800.0f, host().system().screenWidth); }

float SoundManager::GetHeight(float value) {
  return scaleLength(value, 480.0f, host().system().screenHeight);
}

KORVALEN_REGISTER(SoundManager);
