// What the host needs from an audio library: clips, sources and the listener. Ids are small integers,
// 0 meaning none.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

using ClipId = std::uint32_t;
using VoiceId = std::uint32_t;  // one playing source of the backend

// A point or direction of the game's world (x right, y up, z ahead, as the scene has them).
struct AudioVec {
  float x = 0, y = 0, z = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Loads a WAV file (PCM 8 or 16 bit, mono or stereo); on failure returns 0 and fills `error`.
  virtual ClipId loadClip(const std::string& path, std::string& error) = 0;

  virtual VoiceId createVoice() = 0;
  virtual void destroyVoice(VoiceId voice) = 0;
  // Starts `clip` from the beginning, replacing what the voice played.
  virtual void play(VoiceId voice, ClipId clip, bool loop) = 0;
  virtual void stop(VoiceId voice) = 0;
  // Plays `clip` once on top of whatever the voice is playing, at `volumeScale` of the voice's gain.
  virtual void playOneShot(VoiceId voice, ClipId clip, float volumeScale) = 0;
  // The gain the voice (and its one-shots) plays at: the source's volume, or 0 while muted or disabled.
  virtual void setGain(VoiceId voice, float gain) = 0;
  virtual bool isPlaying(VoiceId voice) const = 0;

  // Puts the voice (its clip and one-shots) at a place of the world: from then on it is heard from
  // the listener's place, quieter with distance and panned to its side. A voice never placed plays
  // at the listener, unattenuated, as the game's menu and mission sounds do.
  virtual void placeVoice(VoiceId voice, AudioVec position) {
    (void)voice;
    (void)position;
  }
  // Where the player hears the world from, and which way is ahead and up.
  virtual void setListener(AudioVec position, AudioVec forward, AudioVec up) {
    (void)position;
    (void)forward;
    (void)up;
  }
  // How fast a placed voice and the listener move (world units a second): a voice closing in sounds
  // higher and one drawing away lower, so a missile flying past drops in pitch as it goes.
  virtual void setVoiceVelocity(VoiceId voice, AudioVec velocity) {
    (void)voice;
    (void)velocity;
  }
  virtual void setListenerVelocity(AudioVec velocity) { (void)velocity; }

  virtual void setMasterVolume(float volume) = 0;
  // The device pause: nothing is heard while paused, and playback resumes where it stopped.
  virtual void setMasterPause(bool paused) = 0;
  // Called once per frame so finished one-shots can be recycled.
  virtual void update() = 0;
};

}  // namespace engine
