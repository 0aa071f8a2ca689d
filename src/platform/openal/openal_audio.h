// The game's audio on OpenAL Soft: either the default output device, or a loopback device whose mix
// the caller pulls with render() (the headless runner and the tests, which have no sound card).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio_backend.h"
#include "platform/openal/al_extensions.h"

namespace engine {

class OpenALAudio final : public AudioBackend {
 public:
  // The default output device, or nullptr (after an "audio: ..." warning) so the game can run silent.
  static std::unique_ptr<OpenALAudio> openDevice();
  // A device that only mixes when render() is called, in stereo at `sampleRate`; nullptr (after a
  // warning) if the OpenAL library lacks loopback support.
  static std::unique_ptr<OpenALAudio> openLoopback(int sampleRate = 44100);
  // For a process that mixes on loopback devices only (a headless run): OpenAL Soft then starts no
  // sound server connection of its own. It reads the choice from the environment once, so this must
  // run before any other thread exists (and never in a process that plays on a device).
  static void mixOnLoopbackOnly();

  ~OpenALAudio() override;
  OpenALAudio(const OpenALAudio&) = delete;
  OpenALAudio& operator=(const OpenALAudio&) = delete;

  // Returns 0 and fills `error` (naming the file) on failure; logging is left to the caller.
  ClipId loadClip(const std::string& path, std::string& error) override;

  VoiceId createVoice() override;
  void destroyVoice(VoiceId voice) override;
  // Replaces the voice's main clip; one-shots already playing carry on.
  void play(VoiceId voice, ClipId clip, bool loop) override;
  // Silences everything the voice plays, its one-shots included.
  void stop(VoiceId voice) override;
  void playOneShot(VoiceId voice, ClipId clip, float volumeScale) override;
  void setGain(VoiceId voice, float gain) override;
  // True while the main clip or any one-shot plays; a master pause does not end playback.
  bool isPlaying(VoiceId voice) const override;

  void placeVoice(VoiceId voice, AudioVec position) override;
  void setListener(AudioVec position, AudioVec forward, AudioVec up) override;
  void setVoiceVelocity(VoiceId voice, AudioVec velocity) override;
  void setListenerVelocity(AudioVec velocity) override;
  void setMasterVolume(float volume) override;
  void setMasterPause(bool paused) override;
  void update() override;

  // Mixes the next `frames` frames of interleaved stereo into `interleavedStereo` (2 * frames floats).
  // Loopback devices only; on a real device the buffer is filled with silence.
  void render(float* interleavedStereo, int frames);

  bool isLoopback() const { return loopback_; }
  int sampleRate() const { return sampleRate_; }

 private:
  struct OneShot {
    ALuint source = 0;
    float volumeScale = 1.0f;
  };
  struct Voice {
    ALuint source = 0;
    float gain = 1.0f;
    std::vector<OneShot> oneShots;  // oldest first
    bool placed = false;            // heard from `position` rather than at the listener
    AudioVec position;
    AudioVec velocity;  // of a placed voice
  };

  using RenderFn = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);
  using DeviceFn = void(ALC_APIENTRY*)(ALCdevice*);

  OpenALAudio(ALCdevice* device, ALCcontext* context, bool loopback, int sampleRate);

  void makeCurrent() const;
  ALuint acquireSource();
  void releaseSource(ALuint source);
  // Gives a source its voice's place: in the world, or at the listener.
  static void placeSource(ALuint source, const Voice& voice);
  // Starts a source, holding it at its start while the sources are held by a master pause.
  void startSource(ALuint source);
  bool sourcePlaying(ALuint source) const;
  void recycleFinishedOneShots(Voice& voice);
  Voice* findVoice(VoiceId id);
  const Voice* findVoice(VoiceId id) const;

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool loopback_ = false;
  int sampleRate_ = 0;
  bool renderFloat_ = true;  // loopback output format; int16 is converted in render()
  RenderFn renderSamples_ = nullptr;
  DeviceFn pauseDevice_ = nullptr;
  DeviceFn resumeDevice_ = nullptr;
  bool masterPaused_ = false;
  bool warnedRender_ = false;
  bool warnedSources_ = false;

  std::unordered_map<ClipId, ALuint> clips_;
  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<ALuint> freeSources_;
  std::vector<std::int16_t> renderScratch_;
  ClipId nextClip_ = 1;
  VoiceId nextVoice_ = 1;
};

}  // namespace engine
