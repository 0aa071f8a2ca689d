/*
 * Stands between the game and an audio device that is opened on another thread. Calls made before
 * the device arrives are recorded as paths, gains and looping clips; adopt() replays that record
 * once, from update() or waitForDevice(), and from then on calls are forwarded with our ids
 * translated to the device's. The helper thread hands its result over only through the future, so
 * the recorded state needs no lock.
 */
#include "platform/openal/late_audio.h"

#include <vector>

#include "engine/file_read.h"
#include "engine/log.h"
#include "platform/openal/openal_audio.h"

namespace engine {

// The async policy matters: a deferred future would never report ready to the zero-length wait in
// update(), and the device would not be adopted there.
std::future<LateAudio::Device> LateAudio::openDefaultDevice() {
  return std::async(std::launch::async, [] { return Device(OpenALAudio::openDevice()); });
}

LateAudio::~LateAudio() {
  // The opening thread must finish before we go; what it opened is closed with us.
  if (pending_.valid()) pending_.wait();
}

void LateAudio::waitForDevice() {
  if (settled_ || !pending_.valid()) return;
  adopt(pending_.get());
}

// Clips are loaded before voices are rebuilt, because restarting a loop looks its clip up in
// clips_.
void LateAudio::adopt(Device device) {
  settled_ = true;
  if (!device) return;  // the opener has said why; the game runs silent
  device_ = std::move(device);
  device_->setMasterVolume(masterVolume_);
  device_->setMasterPause(masterPaused_);
  for (std::size_t i = 0; i < clipPaths_.size(); ++i) {
    std::string error;
    const engine::ClipId real = device_->loadClip(clipPaths_[i], error);
    if (!real) engine::Log::warning("audio: cannot load clip '" + clipPaths_[i] + "': " + error);
    // A clip that fails here keeps its id, mapped to 0, so later ids still match their paths: the
    // path at index 2 is always clip 3.
    clips_[static_cast<engine::ClipId>(i + 1)] = real;
  }
  for (auto& [id, v] : voices_) {
    v.real = device_->createVoice();
    device_->setGain(v.real, v.gain);
    if (v.loopClip) device_->play(v.real, clips_[v.loopClip], true);
    v.loopClip = 0;
  }
}

// Ids are the length of clipPaths_ after the push, so the first clip is 1 and 0 is left to mean
// failure. With a device present, a failed load adds no path and uses up no id.
engine::ClipId LateAudio::loadClip(const std::string& path, std::string& error) {
  if (device_) {
    const engine::ClipId real = device_->loadClip(path, error);
    if (!real) return 0;
    clipPaths_.push_back(path);
    const auto id = static_cast<engine::ClipId>(clipPaths_.size());
    clips_[id] = real;
    return id;
  }
  // With no device at all the clip is only a number: nothing is heard. Without the device only the file's
  // presence can be checked now; its content is checked when the device loads it.
  std::vector<std::uint8_t> none;
  std::string why;
  if (!settled_ && engine::readFileHead(path, 0, none, why) != engine::ReadFault::None) {
    error = path + ": " + why;
    return 0;
  }
  clipPaths_.push_back(path);
  return static_cast<engine::ClipId>(clipPaths_.size());
}

engine::VoiceId LateAudio::createVoice() {
  const engine::VoiceId id = nextVoice_++;
  Voice v;
  if (device_) v.real = device_->createVoice();
  voices_.emplace(id, v);
  return id;
}

void LateAudio::destroyVoice(engine::VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (device_ && it->second.real) device_->destroyVoice(it->second.real);
  voices_.erase(it);
}

void LateAudio::play(engine::VoiceId voice, engine::ClipId clip, bool loop) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (device_) {
    device_->play(it->second.real, clips_[clip], loop);
  } else if (!settled_) {
    // Starting a non-looping clip clears any remembered loop, since it would have replaced that
    // loop on the voice.
    it->second.loopClip = loop ? clip : 0;
  }
}

void LateAudio::stop(engine::VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.loopClip = 0;
  if (device_) device_->stop(it->second.real);
}

void LateAudio::playOneShot(engine::VoiceId voice, engine::ClipId clip, float volumeScale) {
  auto it = voices_.find(voice);
  if (it != voices_.end() && device_) device_->playOneShot(it->second.real, clips_[clip], volumeScale);
}

void LateAudio::setGain(engine::VoiceId voice, float gain) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.gain = gain;
  if (device_) device_->setGain(it->second.real, gain);
}

bool LateAudio::isPlaying(engine::VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  if (device_) return device_->isPlaying(it->second.real);
  return it->second.loopClip != 0;
}

void LateAudio::setMasterVolume(float volume) {
  masterVolume_ = volume;
  if (device_) device_->setMasterVolume(volume);
}

void LateAudio::setMasterPause(bool paused) {
  masterPaused_ = paused;
  if (device_) device_->setMasterPause(paused);
}

void LateAudio::update() {
  // The zero timeout only polls. get() then empties the future, so the takeover cannot happen
  // twice.
  if (!settled_ && pending_.valid() &&
      pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    adopt(pending_.get());
  if (device_) device_->update();
}

}  // namespace engine
