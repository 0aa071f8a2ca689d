/*
 * Plays one-shot effects through a single audio source. onCreated claims the static instance
 * pointer and binds the source, and each play method then passes its own clip to playOnce, where
 * the checks for a missing clip or source sit. The destructor gives the pointer up again, so
 * Instance() has to be asked anew for each use.
 */
#include "audio/bgsoundscript.h"

#include "engine/behaviour.h"

Bgsoundscript* Bgsoundscript::instance = nullptr;

Bgsoundscript::~Bgsoundscript() {
  // An engine torn down (a quit, or between tests) must not leave callers a dangling player.
  if (instance == this) instance = nullptr;
}

Bgsoundscript* Bgsoundscript::Instance() { return instance; }

void Bgsoundscript::describe(engine::ClassDescription<Bgsoundscript>& d) {
  d.field("impact", &Bgsoundscript::impact)
      .field("completedsound", &Bgsoundscript::completedsound)
      .field("failedsound", &Bgsoundscript::failedsound)
      .field("explusionsoundshort", &Bgsoundscript::explusionsoundshort)
      .field("collisionsoundfruits", &Bgsoundscript::collisionsoundfruits)
      .field("explusionsound", &Bgsoundscript::explusionsound)
      .field("painsmall", &Bgsoundscript::painsmall)
      .field("audioSource", &Bgsoundscript::audioSource)
      .op("clicksoundplay", &Bgsoundscript::clicksoundplay)
      .op("completedsoundplayed", &Bgsoundscript::completedsoundplayed)
      .op("failedsoundplayed", &Bgsoundscript::failedsoundplayed)
      .op("explusionsoundplay", &Bgsoundscript::explusionsoundplay)
      .op("explusionsoundshortplay", &Bgsoundscript::explusionsoundshortplay)
      .op("painsmallplay", &Bgsoundscript::painsmallplay)
      .op("collisionsoundfruitsplay", &Bgsoundscript::collisionsoundfruitsplay);
}

void Bgsoundscript::onCreated() {
  // A later scene's copy gives way to the player that has been alive since the first scene.
  if (instance != nullptr && instance != this) {
    // Returning right after this leaves instance and audioSource untouched, and the duplicate's
    // destructor does not clear the pointer because it still names the first player.
    host().destroy(self());
    return;
  }
  instance = this;
  host().keepAcrossLoads(object());
  // A source set through the registered field is dropped: only one on this same object is taken,
  // and without it the reference stays empty.
  audioSource = {};
  if (object().component<engine::AudioSource>()) audioSource.object = self();
}

// An unset clip or an empty source reference skips the sound silently.
void Bgsoundscript::playOnce(const engine::ClipRef& clip) {
  if (!clip) return;
  if (auto* source = audioSource.get()) source->playOneShot(clip.name, 1.0f);
}

void Bgsoundscript::clicksoundplay() { playOnce(impact); }
void Bgsoundscript::completedsoundplayed() { playOnce(completedsound); }
void Bgsoundscript::failedsoundplayed() { playOnce(failedsound); }
void Bgsoundscript::explusionsoundplay() { playOnce(explusionsound); }
void Bgsoundscript::explusionsoundshortplay() { playOnce(explusionsoundshort); }
void Bgsoundscript::painsmallplay() { playOnce(painsmall); }
void Bgsoundscript::collisionsoundfruitsplay() { playOnce(collisionsoundfruits); }

KORVALEN_REGISTER(Bgsoundscript);
