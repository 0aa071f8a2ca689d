// Commands for the menus and the system around the game: starting from the first scene of the build
// list, a single touch, and checks of buttons, what the game asked of the system,
// the overlay and the textures renderers show.
#include <cmath>

#include "engine/scene_object.h"
#include "scenario/addresses.h"
#include "scenario/command.h"
#include "scenario/scenario_runner.h"

namespace scenario {

namespace {

// "start": loads build index 0, as launching the game does, and runs one frame; after "load SCENE
// hold" it runs the held scene's first frame instead.
void start(Command& c) {
  if (c.size() != 1) return c.malformed("usage: start");
  if (c.runner().sceneHeld()) {
    c.runner().holdScene(false);
    return c.runner().step(1);
  }
  const std::string first = c.engine().sceneName(0);
  if (first.empty()) return c.fail("the build list is empty");
  if (!c.engine().loadSceneNow(first)) return c.fail("scene '" + first + "' did not load (see the log)");
  c.runner().step(1);
}

// "touch X Y" puts one finger down at screen pixels (or moves it there); "touch up" lifts it. Input
// counts as held while the finger is down.
void touch(Command& c) {
  engine::Engine& e = c.engine();
  if (c.size() == 2 && c.word(1) == "up") {
    e.post([&e] {
      auto& input = e.input();
      for (engine::Touch& t : input.touches) t.phase = engine::TouchPhase::Ended;
      refreshAnyHeld(input);
    });
    return;
  }
  float x, y;
  if (c.size() != 3) return c.malformed("usage: touch X Y | touch up");
  if (!c.floatWord(1, x, -1e6, 1e6) || !c.floatWord(2, y, -1e6, 1e6)) return;
  e.post([&e, x, y] {
    auto& input = e.input();
    if (input.touches.empty()) {
      input.touches.push_back({0, {x, y}, engine::TouchPhase::Began});
    } else {
      engine::Touch& t = input.touches.front();
      t.phase = t.position == engine::Vec2{x, y} ? engine::TouchPhase::Stationary : engine::TouchPhase::Moved;
      t.position = {x, y};
    }
    refreshAnyHeld(input);
  });
}

void interactable(Command& c) {
  bool want;
  if (c.size() != 4) return c.malformed("usage: expect interactable OBJECT true|false");
  if (!c.boolWord(3, want)) return;
  engine::SceneObject* o;
  if (!liveObject(c, 2, o)) return;
  const engine::Button* b = o->component<engine::Button>();
  if (!b) return c.fail("'" + o->path() + "' has no button");
  c.expect(b->interactable == want, b->interactable ? "true" : "false");
}

// "expect pressed OBJECT true|false": the button looks pressed in the picture of the frame that runs
// next (it was clicked in the last frame, or since).
void pressed(Command& c) {
  bool want;
  if (c.size() != 4) return c.malformed("usage: expect pressed OBJECT true|false");
  if (!c.boolWord(3, want)) return;
  engine::SceneObject* o;
  if (!liveObject(c, 2, o)) return;
  const engine::Button* b = o->component<engine::Button>();
  if (!b) return c.fail("'" + o->path() + "' has no button");
  const bool got = b->pressed(c.engine().time().frameCount + 1);
  c.expect(got == want, got ? "true" : "false");
}

void opened(Command& c) {
  const std::string url = c.rest(2);
  if (url.empty()) return c.malformed("usage: expect opened URL");
  const auto& list = c.engine().system().openedUrls();
  bool found = false;
  for (const auto& u : list) found = found || u == url;
  c.expect(found, list.empty() ? "no address opened" : "last opened '" + list.back() + "'");
}

// "expect shared TITLE LINK": the link is the last word; the title is the rest, or a quoted text
// (so a title's trailing space can be given: "Korvalen : ").
void shared(Command& c) {
  if (c.size() < 4) return c.malformed("usage: expect shared TITLE LINK");
  const std::string rest = c.rest(2);
  const size_t lastSpace = rest.find_last_of(" \t");
  std::string title = rest.substr(0, lastSpace);
  const std::string link = rest.substr(lastSpace + 1);
  while (!title.empty() && (title.back() == ' ' || title.back() == '\t')) title.pop_back();
  if (title.size() >= 2 && title.front() == '"' && title.back() == '"')
    title = title.substr(1, title.size() - 2);
  auto trimmedEnd = [](std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  const bool quoted = rest.front() == '"';
  const auto& list = c.engine().system().shares();
  bool found = false;
  for (const auto& s : list)
    found =
        found || (s.link == link && (quoted ? s.title == title : trimmedEnd(s.title) == trimmedEnd(title)));
  c.expect(found,
           list.empty() ? "nothing shared" : "last shared \"" + list.back().title + "\" " + list.back().link);
}

void quit(Command& c) {
  if (c.size() != 2) return c.malformed("usage: expect quit");
  c.expect(c.engine().system().quitAsked(), "the game did not quit");
}

// "expect overlay PICTURE ALPHA [X Y W H] [depth D]": the latest draw of that picture, its opacity and,
// when given, the screen rectangle it was drawn into (pixels from the top-left) and its depth.
void overlay(Command& c) {
  const char* usage = "usage: expect overlay PICTURE ALPHA [X Y W H] [depth D]";
  float alpha;
  size_t n = c.size();
  int depth = 0;
  const bool byDepth = n >= 6 && c.word(n - 2) == "depth";
  if (byDepth) {
    if (!c.intWord(n - 1, depth)) return;
    n -= 2;
  }
  if (n != 4 && n != 8) return c.malformed(usage);
  if (!c.floatWord(3, alpha, -10, 10)) return;
  float rect[4] = {0, 0, 0, 0};
  for (size_t i = 0; n == 8 && i < 4; ++i)
    if (!c.floatWord(4 + i, rect[i], -1e6, 1e6)) return;
  const engine::OverlayDraw* d = c.engine().overlay().latest(c.word(2));
  if (!d) return c.expect(false, "'" + c.word(2) + "' was never drawn");
  const engine::Rect& r = d->rect;
  const bool rectOk =
      n != 8 || (std::fabs(r.x - rect[0]) <= 0.5f && std::fabs(r.y - rect[1]) <= 0.5f &&
                 std::fabs(r.width - rect[2]) <= 0.5f && std::fabs(r.height - rect[3]) <= 0.5f);
  c.expect(std::fabs(d->color.a - alpha) <= 0.01f && rectOk && (!byDepth || d->depth == depth),
           "alpha " + formatFloat(d->color.a) + " at " + formatFloat(r.x) + " " + formatFloat(r.y) + " " +
               formatFloat(r.width) + " " + formatFloat(r.height) + " depth " + std::to_string(d->depth));
}

void material(Command& c) {
  if (c.size() != 4) return c.malformed("usage: expect material OBJECT TEXTURE");
  engine::SceneObject* o;
  if (!liveObject(c, 2, o)) return;
  const engine::Renderer* r = o->component<engine::Renderer>();
  if (!r) return c.fail("'" + o->path() + "' has no renderer");
  const std::string& shown = r->shown().mainTexture;
  c.expect(shown == c.word(3), "'" + shown + "'");
}

const bool registered = addCommands({
    {"start", start},
    {"touch", touch},
    {"expect interactable", interactable},
    {"expect pressed", pressed},
    {"expect opened", opened},
    {"expect shared", shared},
    {"expect quit", quit},
    {"expect overlay", overlay},
    {"expect material", material},
});

}  // namespace

}  // namespace scenario
