// Sound on a device that arrives after the game has started: what was set up before it comes is
// made on it (clips, voices, gains, looping clips, the listener), on a real OpenAL loopback device.
#include "platform/openal/late_audio.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "platform/openal/openal_audio.h"

namespace {

const std::string kClip = std::string(KORVALEN_ASSETS_DIR) + "/sounds/click.wav";

TEST(LateAudioTest, WhatWasSetUpBeforeTheDeviceCameIsMadeOnIt) {
  engine::Log::setEcho(false);
  std::promise<engine::LateAudio::Device> opened;
  engine::LateAudio audio(opened.get_future());
  std::string error;
  const engine::ClipId clip = audio.loadClip(kClip, error);
  ASSERT_NE(clip, 0u) << error;
  EXPECT_EQ(audio.loadClip("/no/such/file.wav", error), 0u);
  const engine::VoiceId music = audio.createVoice();
  const engine::VoiceId click = audio.createVoice();
  audio.setGain(music, 0.5f);
  audio.play(music, clip, true);   // a loop: still wanted when the device comes
  audio.play(click, clip, false);  // a one-off: over before anyone could hear it
  EXPECT_TRUE(audio.isPlaying(music));
  EXPECT_FALSE(audio.isPlaying(click));
  audio.update();  // no device yet: nothing waits
  EXPECT_FALSE(audio.ready());

  auto device = engine::OpenALAudio::openLoopback();
  if (!device) GTEST_SKIP() << "OpenAL Soft without loopback support";
  opened.set_value(std::move(device));
  audio.update();
  ASSERT_TRUE(audio.ready());
  EXPECT_TRUE(audio.isPlaying(music));
  EXPECT_FALSE(audio.isPlaying(click));
  // From now on calls go straight to the device.
  audio.play(click, clip, false);
  EXPECT_TRUE(audio.isPlaying(click));
  audio.stop(music);
  EXPECT_FALSE(audio.isPlaying(music));
  audio.destroyVoice(click);
  EXPECT_FALSE(audio.isPlaying(click));
}

TEST(LateAudioTest, NoDeviceRunsSilentWithoutFaults) {
  std::promise<engine::LateAudio::Device> opened;
  engine::LateAudio audio(opened.get_future());
  std::string error;
  const engine::VoiceId v = audio.createVoice();
  opened.set_value(nullptr);
  audio.update();
  EXPECT_FALSE(audio.ready());
  const engine::ClipId clip = audio.loadClip(kClip, error);
  audio.play(v, clip, true);
  audio.playOneShot(v, clip, 1);
  audio.setMasterPause(true);
  EXPECT_FALSE(audio.isPlaying(v));
  audio.destroyVoice(v);
}

}  // namespace
