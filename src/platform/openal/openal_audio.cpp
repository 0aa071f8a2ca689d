/*
 * Plays clips through OpenAL, either on the default output device or on a loopback device whose
 * mix the caller pulls with render(). A clip is one buffer; a voice owns one source for play() and
 * borrows more for overlapping one-shots. Sources come from acquireSource() and go back through
 * releaseSource() to a pool, which update() refills by collecting finished one-shots. Voice gain,
 * placement and master pause are applied to the main source and the one-shots alike, so a change
 * to one of these has to reach both.
 */
#include "platform/openal/openal_audio.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/log.h"
#include "platform/openal/al_extensions.h"
#include "platform/openal/wav_reader.h"

namespace engine {

namespace {

// More one-shots than this on one voice would only be a smear of the same sound; the oldest gives way.
constexpr std::size_t kMaxOneShotsPerVoice = 8;

float nonNegative(float value) { return value > 0.0f ? value : 0.0f; }  // also turns NaN into 0

// Anything but one channel counts as stereo and anything but 8 bits as 16, so only those four
// layouts may reach this function.
ALenum alFormatOf(const WavSound& sound) {
  if (sound.channels == 1) return sound.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return sound.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

}  // namespace

OpenALAudio::OpenALAudio(ALCdevice* device, ALCcontext* context, bool loopback, int sampleRate)
    : device_(device), context_(context), loopback_(loopback), sampleRate_(sampleRate) {}

std::unique_ptr<OpenALAudio> OpenALAudio::openDevice() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    Log::warning("audio: no output device could be opened; the game runs without sound");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  // A context that was created but could not be made current still belongs to the device, so it is
  // destroyed before the device is closed.
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    Log::warning("audio: could not create a context on the output device; the game runs without sound");
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  ALCint rate = 0;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  std::unique_ptr<OpenALAudio> audio(new OpenALAudio(device, context, false, rate));
  if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device") == ALC_TRUE) {
    audio->pauseDevice_ = reinterpret_cast<DeviceFn>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
    audio->resumeDevice_ = reinterpret_cast<DeviceFn>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    // Both functions or neither: setMasterPause() tests only pauseDevice_ before it calls either
    // one.
    if (!audio->pauseDevice_ || !audio->resumeDevice_) audio->pauseDevice_ = audio->resumeDevice_ = nullptr;
  }
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  Log::info(std::string("audio: opened output device \"") + (name ? name : "?") + "\" at " +
            std::to_string(rate) + " Hz");
  return audio;
}

// OpenAL Soft reads this variable when it initialises, so the call has to come before the first
// use of OpenAL in the process. It replaces a value that is already set.
void OpenALAudio::mixOnLoopbackOnly() { ::setenv("ALSOFT_DRIVERS", "null", 1); }

std::unique_ptr<OpenALAudio> OpenALAudio::openLoopback(int sampleRate) {
  if (sampleRate < 8000 || sampleRate > 192000) {
    Log::warning("audio: loopback sample rate " + std::to_string(sampleRate) + " Hz is out of range");
    return nullptr;
  }
  // There is no device yet, so the extension and its functions are looked up on the null device.
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
    Log::warning("audio: the OpenAL library has no loopback device (ALC_SOFT_loopback)");
    return nullptr;
  }
  using OpenFn = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);
  using FormatFn = ALCboolean(ALC_APIENTRY*)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
  auto openFn = reinterpret_cast<OpenFn>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto formatFn = reinterpret_cast<FormatFn>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto renderFn = reinterpret_cast<RenderFn>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openFn || !formatFn || !renderFn) {
    Log::warning("audio: the OpenAL library lacks the loopback functions");
    return nullptr;
  }
  ALCdevice* device = openFn(nullptr);
  if (!device) {
    Log::warning("audio: could not open a loopback device");
    return nullptr;
  }
  ALCenum type = ALC_FLOAT_SOFT;
  // Float is preferred because render() can then write straight into the caller's buffer; 16-bit
  // is the fallback and costs a conversion there.
  if (formatFn(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
    type = ALC_SHORT_SOFT;
    if (formatFn(device, sampleRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT) != ALC_TRUE) {
      Log::warning("audio: the loopback device cannot render stereo at " + std::to_string(sampleRate) +
                   " Hz");
      alcCloseDevice(device);
      return nullptr;
    }
  }
  std::vector<ALCint> attributes = {
      ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, type, ALC_FREQUENCY, sampleRate};
  // The headless mix should not depend on a user's HRTF setting in alsoft.conf.
  if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF") == ALC_TRUE) {
    attributes.insert(attributes.end(), {ALC_HRTF_SOFT, ALC_FALSE});
  }
  // The attribute list is key and value pairs closed by a single 0, so further pairs have to be
  // added before this line.
  attributes.push_back(0);
  ALCcontext* context = alcCreateContext(device, attributes.data());
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    Log::warning("audio: could not create a context on the loopback device");
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  std::unique_ptr<OpenALAudio> audio(new OpenALAudio(device, context, true, sampleRate));
  audio->renderSamples_ = renderFn;
  audio->renderFloat_ = type == ALC_FLOAT_SOFT;
  return audio;
}

// The order matters. OpenAL refuses to delete a buffer that is still attached to a source, so
// sources go first, both those in use and those in the pool. The context is then released and
// destroyed before its device is closed.
OpenALAudio::~OpenALAudio() {
  makeCurrent();
  for (auto& [id, voice] : voices_) {
    alDeleteSources(1, &voice.source);
    for (const OneShot& shot : voice.oneShots) alDeleteSources(1, &shot.source);
  }
  if (!freeSources_.empty()) alDeleteSources(static_cast<ALsizei>(freeSources_.size()), freeSources_.data());
  for (auto& [id, buffer] : clips_) alDeleteBuffers(1, &buffer);
  if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

// OpenAL keeps one current context per process and a game may hold more than one backend (the tests
// do), so every entry point selects ours first.
void OpenALAudio::makeCurrent() const {
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

ClipId OpenALAudio::loadClip(const std::string& path, std::string& error) {
  WavSound sound;
  if (!readWav(path, sound, error)) return 0;
  makeCurrent();
  // Clears any error left by an earlier call, so that the check below reports only on
  // alGenBuffers.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) {
    error = path + ": OpenAL could not allocate a buffer";
    return 0;
  }
  // OpenAL copies the samples here, so the decoded sound can be dropped when the function returns.
  alBufferData(buffer, alFormatOf(sound), sound.samples.data(), static_cast<ALsizei>(sound.samples.size()),
               sound.sampleRate);
  if (const ALenum status = alGetError(); status != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    const ALchar* text = alGetString(status);
    error = path + ": OpenAL refused the samples (" + (text ? text : "unknown error") + ")";
    return 0;
  }
  // An id is taken only after the upload has succeeded, so failed loads leave no gap and no entry
  // in clips_.
  const ClipId id = nextClip_++;
  clips_[id] = buffer;
  return id;
}

// Returns a source placed at the listener, or 0 when OpenAL has none left. A pooled source still
// has the gain and looping flag of its last user, so callers set both themselves.
ALuint OpenALAudio::acquireSource() {
  if (!freeSources_.empty()) {
    const ALuint source = freeSources_.back();
    freeSources_.pop_back();
    return source;
  }
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    if (!warnedSources_) Log::warning("audio: out of OpenAL sources; further sounds are dropped");
    warnedSources_ = true;
    return 0;
  }
  // The game's sounds are not placed in space: each plays at the listener, unattenuated.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  return source;
}

// The source has to be stopped before its buffer can be detached. Detaching also keeps an idle
// source from holding on to a clip's buffer.
void OpenALAudio::releaseSource(ALuint source) {
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  placeSource(source, Voice{});  // the next voice to take it starts at the listener
  freeSources_.push_back(source);
}

namespace {
// A placed sound is at full loudness within this distance (world units) and falls off as one over
// the distance beyond it, no further than the far distance.
constexpr float kFullLoudness = 20.0f;
// Under OpenAL's default clamped inverse model with a rolloff of 1, gain is 20 / distance: 0.5 at
// 40 units and 0.1 at 200. Beyond 700 it stays at about 0.03, so a distant sound never fades out
// completely.
constexpr float kFarthest = 700.0f;
}  // namespace

// OpenAL's axes are right-handed (ahead is -z); the game's world looks along +z with +x on the
// right, so z changes sign on the way in.
void OpenALAudio::placeSource(ALuint source, const Voice& voice) {
  // Every property set in one branch is also set or made harmless in the other, because sources
  // move between placed and unplaced voices through the pool. A position of (3, 0, 10) is sent as
  // (3, 0, -10).
  if (voice.placed) {
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(source, AL_POSITION, voice.position.x, voice.position.y, -voice.position.z);
    alSource3f(source, AL_VELOCITY, voice.velocity.x, voice.velocity.y, -voice.velocity.z);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    alSourcef(source, AL_REFERENCE_DISTANCE, kFullLoudness);
    alSourcef(source, AL_MAX_DISTANCE, kFarthest);
  } else {
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  }
}

// The position is kept in the voice as well as sent to its sources, so one-shots started later
// begin at the same place. A velocity given before the first placement takes effect here too.
void OpenALAudio::placeVoice(VoiceId id, AudioVec position) {
  Voice* voice = findVoice(id);
  if (!voice) return;
  makeCurrent();
  voice->placed = true;
  voice->position = position;
  placeSource(voice->source, *voice);
  for (const OneShot& shot : voice->oneShots) placeSource(shot.source, *voice);
}

void OpenALAudio::setVoiceVelocity(VoiceId id, AudioVec velocity) {
  Voice* voice = findVoice(id);
  if (!voice) return;
  makeCurrent();
  voice->velocity = velocity;
  // An unplaced voice moves with the listener, and a velocity on its source would bend its pitch.
  // The value is only remembered until placeVoice() sends it.
  if (!voice->placed) return;
  alSource3f(voice->source, AL_VELOCITY, velocity.x, velocity.y, -velocity.z);
  for (const OneShot& shot : voice->oneShots)
    alSource3f(shot.source, AL_VELOCITY, velocity.x, velocity.y, -velocity.z);
}

void OpenALAudio::setListenerVelocity(AudioVec velocity) {
  makeCurrent();
  alListener3f(AL_VELOCITY, velocity.x, velocity.y, -velocity.z);
}

void OpenALAudio::setListener(AudioVec position, AudioVec forward, AudioVec up) {
  makeCurrent();
  alListener3f(AL_POSITION, position.x, position.y, -position.z);
  // OpenAL takes the forward vector first and then up. A game forward of (0, 0, 1) becomes (0, 0,
  // -1), which is straight ahead in OpenAL.
  const ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

// Master pause. A real device with ALC_SOFT_pause_device is paused as a whole: its mixer stops, sources
// keep their state and offsets, and nothing is spent on mixing. A loopback device refuses that call and
// only mixes when render() asks anyway, so there (and on a device without the extension) every playing
// source is paused and later played again; nothing else pauses our sources, so all paused sources at
// resume are ours to restart. Sources started during such a pause are held at their first sample.
void OpenALAudio::setMasterPause(bool paused) {
  if (paused == masterPaused_) return;
  masterPaused_ = paused;
  makeCurrent();
  if (pauseDevice_) {
    (paused ? pauseDevice_ : resumeDevice_)(device_);
    return;
  }
  std::vector<ALuint> sources;
  // Only sources in the state being left are collected, so stopped or finished ones are not
  // started again on resume.
  const ALint wanted = paused ? AL_PLAYING : AL_PAUSED;
  auto collect = [&](ALuint source) {
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == wanted) sources.push_back(source);
  };
  for (const auto& [id, voice] : voices_) {
    collect(voice.source);
    for (const OneShot& shot : voice.oneShots) collect(shot.source);
  }
  if (sources.empty()) return;
  if (paused) {
    // One call covers the whole list, so the sounds stop and restart together rather than one
    // after another.
    alSourcePausev(static_cast<ALsizei>(sources.size()), sources.data());
  } else {
    alSourcePlayv(static_cast<ALsizei>(sources.size()), sources.data());
  }
}

// Playing has to come first, because pausing a source that is not playing does nothing. The paused
// state it ends in is what setMasterPause(false) looks for.
void OpenALAudio::startSource(ALuint source) {
  alSourcePlay(source);
  if (masterPaused_ && !pauseDevice_) alSourcePause(source);
}

// A source held by the master pause still counts as playing. Otherwise update() would recycle
// paused one-shots and they would be missing on resume.
bool OpenALAudio::sourcePlaying(ALuint source) const {
  ALint state = AL_INITIAL;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || (state == AL_PAUSED && masterPaused_);
}

// Null for an id that is unknown or already destroyed; the voice calls then do nothing.
OpenALAudio::Voice* OpenALAudio::findVoice(VoiceId id) {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

const OpenALAudio::Voice* OpenALAudio::findVoice(VoiceId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

VoiceId OpenALAudio::createVoice() {
  makeCurrent();
  const ALuint source = acquireSource();
  if (source == 0) return 0;
  // Resets what a pooled source may have kept from its last use, such as the looping flag of a
  // destroyed voice.
  alSourcei(source, AL_LOOPING, AL_FALSE);
  alSourcef(source, AL_GAIN, 1.0f);
  const VoiceId id = nextVoice_++;
  voices_[id].source = source;
  return id;
}

void OpenALAudio::destroyVoice(VoiceId id) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  makeCurrent();
  releaseSource(it->second.source);
  for (const OneShot& shot : it->second.oneShots) releaseSource(shot.source);
  voices_.erase(it);
}

void OpenALAudio::play(VoiceId id, ClipId clip, bool loop) {
  Voice* voice = findVoice(id);
  auto buffer = clips_.find(clip);
  if (!voice || buffer == clips_.end()) return;
  makeCurrent();
  // A source accepts a new buffer only when it is not playing or paused, so it is stopped first.
  // The clip therefore restarts from its beginning, even if it was already playing; one-shots on
  // the voice carry on.
  alSourceStop(voice->source);
  alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(buffer->second));
  alSourcei(voice->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(voice->source, AL_GAIN, voice->gain);
  startSource(voice->source);
}

// The main source stays with the voice for the next play(), while the one-shot sources return to
// the pool.
void OpenALAudio::stop(VoiceId id) {
  Voice* voice = findVoice(id);
  if (!voice) return;
  makeCurrent();
  alSourceStop(voice->source);
  for (const OneShot& shot : voice->oneShots) releaseSource(shot.source);
  voice->oneShots.clear();
}

void OpenALAudio::playOneShot(VoiceId id, ClipId clip, float volumeScale) {
  Voice* voice = findVoice(id);
  auto buffer = clips_.find(clip);
  if (!voice || buffer == clips_.end()) return;
  makeCurrent();
  // Finished shots are cleared out first so that they neither count towards the limit nor get
  // chosen as the one to cut off.
  recycleFinishedOneShots(*voice);
  ALuint source = 0;
  if (voice->oneShots.size() >= kMaxOneShotsPerVoice) {
    // New shots are appended, so the front is the oldest. With eight still sounding, the ninth
    // takes over the first one's source without asking the pool for another.
    source = voice->oneShots.front().source;
    voice->oneShots.erase(voice->oneShots.begin());
    alSourceStop(source);
  } else {
    source = acquireSource();
    if (source == 0) return;
  }
  const float scale = nonNegative(volumeScale);
  placeSource(source, *voice);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer->second));
  alSourcei(source, AL_LOOPING, AL_FALSE);
  alSourcef(source, AL_GAIN, voice->gain * scale);
  startSource(source);
  // The scale is stored apart from the voice gain so that setGain() can work out the product again
  // later.
  voice->oneShots.push_back({source, scale});
}

void OpenALAudio::setGain(VoiceId id, float gain) {
  Voice* voice = findVoice(id);
  if (!voice) return;
  makeCurrent();
  voice->gain = nonNegative(gain);
  alSourcef(voice->source, AL_GAIN, voice->gain);
  // A shot started at scale 0.8 on a voice of gain 0.5 sounds at 0.4; raising the voice to 1
  // brings it to 0.8.
  for (const OneShot& shot : voice->oneShots) alSourcef(shot.source, AL_GAIN, voice->gain * shot.volumeScale);
}

bool OpenALAudio::isPlaying(VoiceId id) const {
  const Voice* voice = findVoice(id);
  if (!voice) return false;
  makeCurrent();
  if (sourcePlaying(voice->source)) return true;
  return std::any_of(voice->oneShots.begin(), voice->oneShots.end(),
                     [&](const OneShot& shot) { return sourcePlaying(shot.source); });
}

// This is the listener's gain, which OpenAL multiplies into every source of the context, so voice
// gains stay as they are.
void OpenALAudio::setMasterVolume(float volume) {
  makeCurrent();
  alListenerf(AL_GAIN, nonNegative(volume));
}

// The predicate hands the source back to the pool as it marks the shot for removal, so each source
// is released once. The remaining shots keep their order, which playOneShot() relies on to find
// the oldest.
void OpenALAudio::recycleFinishedOneShots(Voice& voice) {
  std::erase_if(voice.oneShots, [&](const OneShot& shot) {
    if (sourcePlaying(shot.source)) return false;
    releaseSource(shot.source);
    return true;
  });
}

// Without regular calls, a finished one-shot would hold its source until its voice is next used
// for a one-shot, stopped or destroyed.
void OpenALAudio::update() {
  makeCurrent();
  for (auto& [id, voice] : voices_) recycleFinishedOneShots(voice);
}

// Writes two floats per frame, left then right, so the buffer must hold frames * 2 values: 512
// frames fill 1024.
void OpenALAudio::render(float* interleavedStereo, int frames) {
  if (frames <= 0 || !interleavedStereo) return;
  const std::size_t samples = static_cast<std::size_t>(frames) * 2;
  if (!loopback_ || !renderSamples_) {
    if (!warnedRender_) Log::warning("audio: render() called on a device that plays by itself");
    warnedRender_ = true;
    // The caller gets silence rather than whatever the buffer held before.
    std::fill_n(interleavedStereo, samples, 0.0f);
    return;
  }
  makeCurrent();
  if (renderFloat_) {
    renderSamples_(device_, interleavedStereo, frames);
    return;
  }
  renderScratch_.resize(samples);
  renderSamples_(device_, renderScratch_.data(), frames);
  // Dividing by 32768 maps the 16-bit range into -1 up to just below 1: -32768 becomes -1 and
  // 16384 becomes 0.5.
  for (std::size_t i = 0; i < samples; ++i) interleavedStereo[i] = renderScratch_[i] / 32768.0f;
}

}  // namespace engine
