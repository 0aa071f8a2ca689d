// Sound on a device that is still opening. Opening the default output device can take from a few
// to hundreds of milliseconds (the sound system probes its servers); the window does not wait for it
// to draw its first frame. Until the device is there, clips and voices get their ids here and are
// made on the device when it arrives, with their gains, their looping clips and the listener's
// volume and pause; sounds started once before then are not heard.
#pragma once

#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio_backend.h"

namespace engine {

class LateAudio final : public engine::AudioBackend {
 public:
  using Device = std::unique_ptr<engine::AudioBackend>;
  explicit LateAudio(std::future<Device> device) : pending_(std::move(device)) {}
  // Starts opening the default output device (OpenALAudio::openDevice) on a helper thread.
  static std::future<Device> openDefaultDevice();
  ~LateAudio() override;

  // True once the device has been taken over (false for good when there was none).
  bool ready() const { return device_ != nullptr; }
  // Waits for the device to be opened or found missing.
  void waitForDevice();

  engine::ClipId loadClip(const std::string& path, std::string& error) override;
  engine::VoiceId createVoice() override;
  void destroyVoice(engine::VoiceId voice) override;
  void play(engine::VoiceId voice, engine::ClipId clip, bool loop) override;
  void stop(engine::VoiceId voice) override;
  void playOneShot(engine::VoiceId voice, engine::ClipId clip, float volumeScale) override;
  void setGain(engine::VoiceId voice, float gain) override;
  bool isPlaying(engine::VoiceId voice) const override;
  void setMasterVolume(float volume) override;
  void setMasterPause(bool paused) override;
  // Takes the device over as soon as it is open (never waiting), then updates it.
  void update() override;

 private:
  struct Voice {
    engine::VoiceId real = 0;
    float gain = 1;
    engine::ClipId loopClip = 0;  // a looping clip started before the device came
  };
  void adopt(Device device);

  std::future<Device> pending_;
  Device device_;
  bool settled_ = false;                                      // the device came, or is known to be missing
  std::vector<std::string> clipPaths_;                        // by our clip id - 1
  std::unordered_map<engine::ClipId, engine::ClipId> clips_;  // ours to the device's
  std::unordered_map<engine::VoiceId, Voice> voices_;
  engine::VoiceId nextVoice_ = 1;
  float masterVolume_ = 1;
  bool masterPaused_ = false;
};

}  // namespace engine
