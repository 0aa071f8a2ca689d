/*
 * Draws the 3D world with OpenGL from a draw list that is rebuilt on each call. init() compiles
 * the shaders and packs the meshes into shared buffers; until it has succeeded, draw() does
 * nothing. draw() then uploads the list's instances, renders the sun's depth map, and paints solid
 * batches, sky, see-through batches, billboards, and last the bars and lines. The passes share one
 * State with the GL names, uniform locations and counters, and each sets its own blending, depth
 * writes and culling, since the one before leaves its settings behind.
 */
#include "platform/gl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "engine/file_read.h"
#include "engine/log.h"
#include "engine/math.h"
#include "platform/gl/draw_list.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/mesh_catalogue.h"
#include "platform/gl/particles.h"
#include "platform/gl/png_decode.h"

namespace gl {

using engine::Vec3;

namespace {

// The light of the map: a late-morning sun, a blue sky and haze at the horizon.
const Vec3 kSunColour{1.0f, 0.95f, 0.85f};
const Vec3 kSkyAmbient{0.55f, 0.6f, 0.7f};
const Vec3 kGroundAmbient{0.36f, 0.33f, 0.28f};
// Also the fog colour of the world and of the particles, so that what fades with distance fades
// into the sky behind it.
const Vec3 kHorizon{0.74f, 0.83f, 0.92f};
const Vec3 kZenith{0.22f, 0.45f, 0.8f};
const Vec3 kBelow{0.16f, 0.3f, 0.42f};
constexpr float kFogDensity = 0.0009f;

// Health bars: a size in the world, kept readable on screen between these pixel widths.
constexpr float kBarWorldWidth = 5.0f;
constexpr float kBarMinPx = 40.0f, kBarMaxPx = 110.0f;

// What each quality setting draws: the phone's low one keeps the effects sparse and the view short.
struct QualityLevel {
  DrawReach reach;
  ParticleBudget particles;
  int samples;    // anti-aliasing samples a pixel, where the driver gives them (1: none)
  int shadowMap;  // the sun's shadow map's side in texels (0: soft patches under the units only)
};
// draw() indexes this with the setting clamped to 0..2, so the order of the rows matters and a
// fourth row needs a wider clamp. A row with `samples` 1 asks for no multisampled target, and one
// with `shadowMap` 0 for no depth texture.
const QualityLevel kQuality[] = {
    {{0.55f, 1.0f, 0}, {500, 0.4f, 0.6f}, 1, 0},        // low
    {{0.8f, 0.85f, 110}, {1100, 0.7f, 1.2f}, 1, 512},   // medium
    {{1.0f, 0.75f, 170}, {2400, 1.0f, 2.5f}, 4, 2048},  // high
};

// The position is in clip space. Bars arrive already divided, with w = 1, while lines keep their
// own w, so both fit one buffer and one draw.
struct FlatVertex {
  float position[4];
  float colour[4];
};

// A text comes back even when the reading failed, so the caller must look at `ok` before using it.
std::string readText(const std::filesystem::path& file, bool& ok) {
  std::string text, why;
  ok = engine::readWholeFile(file, engine::kShaderFileLimit, text, why) == engine::ReadFault::None;
  return text;
}

// Gives 0 after logging any failure; otherwise a shader that the caller owns and has to delete.
GLuint compile(GLenum type, const std::filesystem::path& file) {
  bool ok = false;
  const std::string body = readText(file, ok);
  if (!ok || body.empty()) {
    engine::Log::error("render: cannot read the shader " + file.string());
    return 0;
  }
  const std::string source = kShaderPreamble + body;
  const GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint done = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &done);
  if (!done) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    engine::Log::error("render: the shader " + file.string() + " does not compile: " + log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// `fragment` pairs the vertex shader `name` with a fragment shader of another name. The shadow
// program is world.vert with shadow.frag, so casters go through the same vertex code as in the
// visible pass and their shadows keep to their shape. Gives 0 when a shader or the link fails.
GLuint program(const std::filesystem::path& dir, const char* name, const char* fragment = nullptr) {
  const GLuint vs = compile(GL_VERTEX_SHADER, dir / (std::string(name) + ".vert"));
  // Not compiled when the vertex shader failed, so on the error path below only `vs` can be left
  // to delete.
  const GLuint fs =
      vs ? compile(GL_FRAGMENT_SHADER, dir / (std::string(fragment ? fragment : name) + ".frag")) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return 0;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked for deletion here; GL frees it together with the program,
  // which goes on working.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
    engine::Log::error(std::string("render: the shaders '") + name + "' do not link: " + log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace

// What the renderer keeps between frames. It is its own texture source: draw() hands it to the
// draw list, so names turn into GL ids through the cache in textureId().
struct SceneRenderer::State : TextureSource {
  std::filesystem::path assets;
  std::vector<CatalogueMesh> meshes;
  struct MeshRange {
    GLsizei first = 0;  // first index
    GLsizei count = 0;
    int triangles = 0;
  };
  // Runs parallel to `meshes`: a batch's mesh number indexes both, so init() adds one range for
  // each mesh, in the same order.
  std::vector<MeshRange> ranges;
  std::unique_ptr<DrawList> list;
  // 2400 is also the largest particle budget in kQuality, and init() sizes particleCapacity to
  // hold that many plus the ground shadows. Raise the three together.
  ParticleSystem particles{2400};
  std::vector<Billboard> billboards;
  // Each billboard goes out as four corners of its own (the corner in shape.w): a software renderer
  // pays for every instance of an instanced draw as for a draw of its own.
  std::vector<Billboard> corners;
  GLuint particle = 0, particleVao = 0, particleVbo = 0, particleIbo = 0;
  std::size_t particleCapacity = 0;  // in billboards
  // The multisampled target the world is drawn into on the high setting, then resolved.
  GLuint msaaFbo = 0, msaaColour = 0, msaaDepth = 0;
  // maxSamples starts at 1, so nothing is multisampled until init() has asked the driver for its
  // limit.
  int msaaWidth = 0, msaaHeight = 0, msaaSamples = 0, maxSamples = 1;

  GLuint world = 0, sky = 0, flat = 0, shadow = 0;
  // The sun's shadow map: a depth texture compared as it is sampled.
  GLuint shadowFbo = 0, shadowMap = 0;
  int shadowSize = 0;
  engine::Mat4 shadowMatrix{1.0f};  // world to the map's 0..1
  bool shadowed = false;            // drawn this frame
  GLuint meshVao = 0, meshVbo = 0, meshIbo = 0, instanceVbo = 0;
  GLuint skyVao = 0;
  GLuint flatVao = 0, flatVbo = 0;
  GLuint white = 0;
  std::size_t instanceCapacity = 0;  // in instances
  std::size_t flatCapacity = 0;      // in vertices
  std::vector<FlatVertex> flatVertices;

  // Uniform locations of the world program, looked up once in init(); the three groups below do
  // the same for the shadow, sky and particle programs. GL gives -1 for a uniform that the linked
  // program does not use and ignores writes to -1, so no call needs a test.
  struct {
    GLint viewProjection, time, texture, textured, sun, sunColour, skyAmbient, groundAmbient, fogColour,
        fogDensity, camera, shadowMatrix, shadowMap, shadowed;
  } w{};
  struct {
    GLint viewProjection, time;
  } d{};
  struct {
    GLint inverse, camera, sun, horizon, zenith, below;
  } k{};
  struct {
    GLint viewProjection, right, up, camera, fogDensity, fogColour;
  } p{};

  // std::less<> lets find() take a string_view as it is; a string is built only when a name is met
  // for the first time.
  std::map<std::string, unsigned, std::less<>> textures;
  FrameStats stats;
  bool ready = false;

  // Loads a texture on first use and answers from the map afterwards. Failures are stored too, as
  // id 0, so a missing picture costs one warning and one attempt at the file, and drawWorld()
  // draws it with the white texture. A picture added to the folder later is not noticed by this
  // renderer.
  unsigned textureId(std::string_view name) override {
    if (auto it = textures.find(name); it != textures.end()) return it->second;
    unsigned id = 0;
    // The name becomes part of a path, so it is checked before any file is touched: "units/tank"
    // passes, "../tank" does not and gets id 0.
    if (!isPlainTextureName(name)) {
      engine::Log::warning("render: the texture name '" + std::string(name) + "' is not a plain asset name");
    } else {
      const auto file = assets / "textures" / (std::string(name) + ".png");
      Picture picture;
      std::string why;
      if (!loadPicture(file, picture, why)) {
        engine::Log::warning("render: texture " + file.string() + ": " + why + "; drawing untextured");
      } else {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        // Rows go up from the bottom in GL; the pictures start at the top.
        std::vector<std::uint8_t> flipped(picture.rgba.size());
        const std::size_t row = std::size_t(picture.width) * 4;
        // For a picture 4 rows high, GL row 0 takes picture row 3, row 1 takes row 2, and so on up
        // to row 3, which takes row 0.
        for (int y = 0; y < picture.height; ++y)
          std::copy_n(picture.rgba.data() + std::size_t(picture.height - 1 - y) * row, row,
                      flipped.data() + std::size_t(y) * row);
        // The rows follow each other without padding. This is context-wide state and stays set
        // after the upload.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.data());
        // The mipmapped filter below needs the smaller levels: without them the texture would be
        // incomplete and would not sample its picture.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glBindTexture(GL_TEXTURE_2D, 0);
      }
    }
    textures.emplace(std::string(name), id);
    return id;
  }

  // Makes the five per-instance attributes start at instance `first`. GL 3.3 has no draw call with
  // a base instance, so each batch moves the pointers instead: for `first` = 10 they begin 10 *
  // sizeof(Instance) bytes into the buffer. The pointers are recorded in the bound vertex array,
  // so meshVao must be bound before the call.
  void pointInstances(std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const auto base = static_cast<std::uintptr_t>(first * sizeof(Instance));
    auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    // Attributes 5 to 7 carry the first twelve floats of `model`, four each. The numbers must stay
    // in step with the loop in init() that enables 5 to 9 and sets their divisor.
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, model)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, model) + 16));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, model) + 32));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, colour)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, params)));
  }

  // Each case sets blending, depth writes and culling in full, and the polygon offset is switched
  // off before the choice because only decals want it. Passes can therefore follow one another in
  // any order without inheriting a setting.
  void enterPass(DrawPass pass) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    switch (pass) {
      case DrawPass::Opaque:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        break;
      case DrawPass::Decal:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // A negative offset pulls the decal's depth towards the camera, so it wins over the
        // surface it lies on instead of flickering with it.
        glPolygonOffset(-2.0f, -4.0f);
        break;
      case DrawPass::Transparent:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Still tested against the solid world, but no depth is written: a near pane drawn first
        // would otherwise cut out the one behind it.
        glDepthMask(GL_FALSE);
        glEnable(GL_CULL_FACE);
        break;
      case DrawPass::Effect:
        glEnable(GL_BLEND);
        // Plain addition gives the same sum in any order, so overlapping effects need no sorting
        // among themselves.
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        break;
    }
  }

  // Drawn at the far plane after the solid world, so only the pixels the world left empty are shaded.
  void drawSky(const CameraView& view) {
    glEnable(GL_DEPTH_TEST);
    // The depth buffer was cleared to the far value and the sky lies exactly on it, so GL_LESS
    // would reject every sky pixel.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glUseProgram(sky);
    const engine::Mat4 inverse = glm::inverse(view.viewProjection);
    glUniformMatrix4fv(k.inverse, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(k.camera, 1, glm::value_ptr(view.position));
    glUniform3fv(k.sun, 1, glm::value_ptr(kSunDirection));
    glUniform3fv(k.horizon, 1, glm::value_ptr(kHorizon));
    glUniform3fv(k.zenith, 1, glm::value_ptr(kZenith));
    glUniform3fv(k.below, 1, glm::value_ptr(kBelow));
    // This array has no attributes, so the three corners can only come from the vertex shader
    // itself. A core-profile context refuses to draw with no vertex array bound, hence the empty
    // one.
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
  }

  // The solid world (opaque and decal batches) when `solid`, else the see-through ones and effects.
  void drawWorld(const CameraView& view, float time, bool solid) {
    const auto& instances = list->instances();
    // draw() uploads only a list that has instances, so without any the buffer may still hold an
    // older frame's.
    if (instances.empty()) return;
    // Leaves meshVao bound and texture unit 0 active, which pointInstances() and the texture binds
    // below depend on.
    setUpWorld(view, time);
    bool first = true;
    DrawPass current = DrawPass::Opaque;
    // Matches no real texture, so the first batch binds one and sets `textured` even when its own
    // id is 0.
    unsigned boundTexture = ~0u;
    for (const Batch& b : list->batches()) {
      const bool isSolid = b.pass == DrawPass::Opaque || b.pass == DrawPass::Decal;
      if (isSolid != solid) continue;
      // `first` forces enterPass() for the first batch drawn: GL still holds the state of the
      // previous drawing, whatever `current` says.
      if (first || b.pass != current) {
        enterPass(b.pass);
        current = b.pass;
        first = false;
      }
      // Neighbouring batches with the same texture share one bind. Id 0 stands for untextured and
      // binds the white texel, so the sampler has an image to read.
      if (b.texture != boundTexture) {
        glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : white);
        glUniform1f(w.textured, b.texture ? 1.0f : 0.0f);
        boundTexture = b.texture;
      }
      pointInstances(std::size_t(b.first));
      const MeshRange& r = ranges[std::size_t(b.mesh)];
      // The offset is in bytes: a mesh whose first index is 36 starts at byte 144. Its indices
      // already count from the start of the shared vertex buffer, so no base vertex is passed.
      glDrawElementsInstanced(GL_TRIANGLES, r.count, GL_UNSIGNED_INT,
                              reinterpret_cast<const void*>(std::uintptr_t(r.first) * sizeof(std::uint32_t)),
                              b.count);
      ++stats.drawCalls;
      stats.objectsDrawn += b.count;
      stats.triangles += r.triangles * b.count;
    }
  }

  // Writes the instances from the start of the buffer. When they no longer fit, the new storage
  // has room for half as many again, so slow growth does not reallocate each frame: 2100 instances
  // against a capacity of 2048 give 3150. The buffer keeps its name, so the pointers stored in
  // meshVao stay valid.
  void upload(const std::vector<Instance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    if (instances.size() > instanceCapacity) {
      instanceCapacity = std::max(instances.size() + instances.size() / 2, std::size_t(1024));
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity * sizeof(Instance)), nullptr,
                   GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data());
  }

  // Called anew for each half of drawWorld(), because the sky drawn between them changes the
  // program, the culling and the vertex array.
  void setUpWorld(const CameraView& view, float time) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // the view mirrors z, so outward faces wind clockwise on screen
    glCullFace(GL_BACK);
    glUseProgram(world);
    glUniformMatrix4fv(w.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform1f(w.time, time);
    glUniform1i(w.texture, 0);
    glUniform3fv(w.sun, 1, glm::value_ptr(kSunDirection));
    glUniform3fv(w.sunColour, 1, glm::value_ptr(kSunColour));
    glUniform3fv(w.skyAmbient, 1, glm::value_ptr(kSkyAmbient));
    glUniform3fv(w.groundAmbient, 1, glm::value_ptr(kGroundAmbient));
    glUniform3fv(w.fogColour, 1, glm::value_ptr(kHorizon));
    glUniform1f(w.fogDensity, kFogDensity);
    glUniform3fv(w.camera, 1, glm::value_ptr(view.position));
    glUniformMatrix4fv(w.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform1i(w.shadowMap, 1);
    glUniform1f(w.shadowed, shadowed ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    // Unit 1 is kept for the shadow map and left empty when there is none. Unit 0 must be made
    // active again afterwards, or drawWorld() would bind its material textures over the map.
    glBindTexture(GL_TEXTURE_2D, shadowed ? shadowMap : 0);
    glBindVertexArray(meshVao);
    glActiveTexture(GL_TEXTURE0);
  }

  // The depth of what casts a shadow, as the sun sees the ground round `focus`, `reach` metres each way.
  void drawShadowMap(Vec3 focus, float reach, int size, float time, GLuint target) {
    // Stays false on each early return, and the world is then lit without the map. `target` is the
    // framebuffer to bind again once the map is drawn.
    shadowed = false;
    if (size <= 0 || reach <= 0) return;
    // The storage is made again only for a new size, as when the setting goes from 512 to 2048
    // texels; the framebuffer and the texture keep their names.
    if (shadowSize != size) {
      if (!shadowFbo) {
        glGenFramebuffers(1, &shadowFbo);
        glGenTextures(1, &shadowMap);
      }
      glBindTexture(GL_TEXTURE_2D, shadowMap);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                   nullptr);
      // The texture has a single level, so this filter must not ask for mipmaps.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      // Sampling now gives the result of comparing a depth with the stored one, not the stored
      // depth. With the linear filter the driver can blend neighbouring results, which softens the
      // shadow's edge.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
      glBindTexture(GL_TEXTURE_2D, 0);
      glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
      const GLenum none = GL_NONE;
      // The framebuffer has no colour attachment. Unless drawing and reading of colour are both
      // switched off, GL 3.3 can report it as incomplete.
      glDrawBuffers(1, &none);
      glReadBuffer(GL_NONE);
      const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
      // Done before the result is looked at, so that the failure path also returns with the
      // caller's framebuffer bound.
      glBindFramebuffer(GL_FRAMEBUFFER, target);
      if (!complete) {
        engine::Log::warning("render: no shadow map of " + std::to_string(size) +
                             " texels; soft patches only");
        shadowSize = -1;
        return;
      }
      shadowSize = size;
    }
    if (shadowSize != size) return;
    // The sun's view, its centre moved in whole texels so that the edges of shadows do not crawl.
    const float texel = 2.0f * reach / float(size);
    const engine::Mat4 look =
        glm::lookAt(engine::toGlm(focus + kSunDirection * 400.0f), engine::toGlm(focus), glm::vec3{0, 1, 0});
    const glm::vec4 centre4 = look * glm::vec4(engine::toGlm(focus), 1.0f);
    Vec3 centre{centre4.x, centre4.y, centre4.z};
    centre.x = std::floor(centre.x / texel) * texel, centre.y = std::floor(centre.y / texel) * texel;
    // Depth runs from 200 to 700 in front of an eye set 400 sun directions from the focus. With a
    // direction of length 1, that keeps casters up to 200 nearer to the sun than the focus and
    // ground up to 300 beyond it; what lies outside is clipped.
    const engine::Mat4 projection =
        glm::ortho(centre.x - reach, centre.x + reach, centre.y - reach, centre.y + reach, 200.0f, 700.0f);
    const engine::Mat4 lightViewProjection = projection * look;
    // Clip coordinates run from -1 to 1, but texture coordinates and stored depth from 0 to 1. The
    // scale on the right applies first, then the shift: -1 becomes 0, 0 becomes 0.5 and 1 stays 1.
    // The projection is orthographic, so w stays 1 and no divide is needed.
    const engine::Mat4 toTexture =
        glm::translate(engine::Mat4(1.0f), Vec3{0.5f}) * glm::scale(engine::Mat4(1.0f), Vec3{0.5f});
    shadowMatrix = toTexture * lightViewProjection;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, size, size);
    // glClear leaves the depth untouched while depth writes are off, so the mask has to come
    // first.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // wings and rotors are thin: both sides cast
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the sun, and further on slopes, so that rounding does not
    // make lit surfaces shadow themselves in stripes.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(shadow);
    glUniformMatrix4fv(d.viewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    glUniform1f(d.time, time);
    glBindVertexArray(meshVao);
    for (const Batch& b : list->batches()) {
      // Draws from the same instance buffer and ranges as drawWorld(), so upload() must have run.
      // Decals, see-through batches and effects leave nothing in the map.
      if (b.pass != DrawPass::Opaque || !meshes[std::size_t(b.mesh)].castsShadow) continue;
      pointInstances(std::size_t(b.first));
      const MeshRange& r = ranges[std::size_t(b.mesh)];
      glDrawElementsInstanced(GL_TRIANGLES, r.count, GL_UNSIGNED_INT,
                              reinterpret_cast<const void*>(std::uintptr_t(r.first) * sizeof(std::uint32_t)),
                              b.count);
      // Casters add to the draw calls and triangles, but not to objectsDrawn, which drawWorld()
      // counts once for each visible pass.
      ++stats.drawCalls;
      stats.triangles += r.triangles * b.count;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    shadowed = true;
  }

  // The shadows on the ground, then every particle far to near, in one draw of premultiplied colour.
  void drawBillboards(const CameraView& view, int widthPx, int heightPx) {
    billboards.clear();
    // The ground shadows go in first: with depth writes off, the order in the buffer is the order
    // of painting, so the particles come over them.
    billboards.insert(billboards.end(), list->shadows().begin(), list->shadows().end());
    // The first three columns of the inverse view are the camera's right, up and backward axes in
    // the world. Right and up go to the shader below; the third is negated to give the forward
    // direction.
    const engine::Mat4 inverseView = glm::inverse(view.view);
    const Vec3 forward = -engine::fromGlm(glm::vec3(inverseView[2]));
    // The third value is the focal length in pixels. A 60 degree view 720 pixels high gives 1.732
    // * 360, about 624, so something one unit wide at a distance of 10 covers about 62 pixels.
    particles.write(
        {view.position, forward, view.projection[1][1] * float(heightPx) * 0.5f, widthPx, heightPx},
        billboards);
    if (billboards.empty()) return;
    // The buffers have a fixed size, so billboards past particleCapacity are dropped from this
    // frame. The ground shadows stand at the front and are the last to be lost.
    const std::size_t count = std::min(billboards.size(), particleCapacity);
    corners.clear();
    for (std::size_t i = 0; i < count; ++i)
      for (int c = 0; c < 4; ++c) {
        corners.push_back(billboards[i]);
        // Overwrites the fourth shape value with 0 to 3, so a billboard cannot carry anything of
        // its own in that place.
        corners.back().shape[3] = float(c);
      }
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(corners.size() * sizeof(Billboard)), corners.data());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_BLEND);
    // The colour is already multiplied by its alpha and is added as it stands. A colour with alpha
    // 0 only brightens, like a glow, and alpha 1 covers what is behind, like thick smoke, so both
    // kinds fit in one draw.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(particle);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(p.right, 1, glm::value_ptr(glm::vec3(inverseView[0])));
    glUniform3fv(p.up, 1, glm::value_ptr(glm::vec3(inverseView[1])));
    glUniform3fv(p.camera, 1, glm::value_ptr(view.position));
    glUniform1f(p.fogDensity, kFogDensity);
    glUniform3fv(p.fogColour, 1, glm::value_ptr(kHorizon));
    glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    // The shadows come first in the buffer, so 40 of them among 540 billboards leave 500
    // particles. The min keeps the result at 0 or more when shadows alone fill the buffer.
    stats.particles = int(count) - int(std::min(count, list->shadows().size()));
    stats.triangles += int(count) * 2;
  }

  // Binds the multisampled target of the picture's size (made or remade as needed); false when the
  // driver gives no such target, and the world is then drawn straight into the picture.
  bool bindMultisampled(int width, int height, int samples) {
    // A setting that asks for 1 sample, or a driver that offers no more, ends here without a
    // target being made.
    samples = std::min(samples, maxSamples);
    if (samples < 2) return false;
    // A new size or sample count gives the same renderbuffers new storage. An unchanged target is
    // only bound again.
    if (msaaFbo == 0 || width != msaaWidth || height != msaaHeight || samples != msaaSamples) {
      if (msaaFbo == 0) {
        glGenFramebuffers(1, &msaaFbo);
        glGenRenderbuffers(1, &msaaColour);
        glGenRenderbuffers(1, &msaaDepth);
      }
      glBindRenderbuffer(GL_RENDERBUFFER, msaaColour);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
      glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
      // The depth must have as many samples as the colour, or the framebuffer is incomplete.
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, msaaFbo);
      glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColour);
      glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
      msaaWidth = width, msaaHeight = height, msaaSamples = samples;
      if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        engine::Log::warning("render: no anti-aliased target of " + std::to_string(samples) +
                             " samples; drawing without");
        maxSamples = 1;
        return false;
      }
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, msaaFbo);
    return true;
  }

  // Splits a quad into the triangles 0-1-2 and 0-2-3, so the corners must go round its edge; in a
  // crossed order they would make a bow tie. Either direction will do, as these are drawn without
  // culling.
  void quadOf(const glm::vec4 corners[4], const float colour[4]) {
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) {
      FlatVertex v{};
      for (int c = 0; c < 4; ++c) v.position[c] = corners[i][c], v.colour[c] = colour[c];
      flatVertices.push_back(v);
    }
  }

  // Works out the corners of the bars and lines on the CPU and sends them all in one draw. No
  // depth is written, so later shapes paint over earlier ones: a fill over its plate, and lines
  // over bars.
  void drawBarsAndLines(const CameraView& view, int widthPx, int heightPx) {
    flatVertices.clear();
    const float focalPx = view.projection[1][1] * float(heightPx) * 0.5f;
    for (const WorldBar& bar : list->bars()) {
      const glm::vec4 clip = view.viewProjection * glm::vec4(engine::toGlm(bar.position), 1.0f);
      // Has to come before the divisions by w: a value near 0 would blow the bar up, and a
      // negative one would mirror a bar from behind onto the screen.
      if (clip.w <= 0.5f) continue;  // behind the camera
      // With a focal length of 624 pixels, a bar at a distance of 50 is 5 * 624 / 50, about 62
      // pixels wide. At 20 it would be 156 and is held to 110; at 100 it would be 31 and is raised
      // to 40.
      const float wPx = std::clamp(kBarWorldWidth * focalPx / clip.w, kBarMinPx, kBarMaxPx);
      // The height follows the width, 15.4 pixels at the widest, but at a width of 40 the share is
      // only 5.6 and the floor of 6 takes over.
      const float hPx = std::max(6.0f, wPx * 0.14f);
      const glm::vec2 ndc{clip.x / clip.w, clip.y / clip.w};
      const float depth = clip.z / clip.w;
      if (depth > 1.0f) continue;
      auto rect = [&](float x0, float y0, float x1, float y1, const float colour[4]) {
        // The picture spans 2 units of normalised coordinates, so one pixel is 2 / size: 100
        // pixels of a picture 1000 wide are 0.2. The offsets are added after the divide, which
        // keeps a bar's size in pixels.
        const float sx = 2.0f / float(widthPx), sy = 2.0f / float(heightPx);
        const glm::vec4 c[4] = {{ndc.x + x0 * sx, ndc.y + y0 * sy, depth, 1},
                                {ndc.x + x0 * sx, ndc.y + y1 * sy, depth, 1},
                                {ndc.x + x1 * sx, ndc.y + y1 * sy, depth, 1},
                                {ndc.x + x1 * sx, ndc.y + y0 * sy, depth, 1}};
        quadOf(c, colour);
      };
      const float back[4] = {0.05f, 0.05f, 0.05f, 0.8f};
      // At 1 red is 0 and green 1. At 0.5 both reach 1, which is yellow, and at 0.25 red is held
      // at 1 while green falls to 0.5.
      const float f = bar.fraction;
      // Green when full, through yellow, to red when nearly gone.
      const float fill[4] = {std::min(1.0f, 2.0f * (1.0f - f)), std::min(1.0f, 2.0f * f), 0.1f, 1.0f};
      // The plate reaches 2 pixels past the fill on each side and goes in first, so that it shows
      // as a frame.
      rect(-wPx * 0.5f - 2, -hPx * 0.5f - 2, wPx * 0.5f + 2, hPx * 0.5f + 2, back);
      // Grows from the left edge: at 0.5 it ends in the middle of the bar. At 0 only the plate is
      // drawn.
      if (f > 0) rect(-wPx * 0.5f, -hPx * 0.5f, -wPx * 0.5f + wPx * f, hPx * 0.5f, fill);
    }
    for (const WorldLine& line : list->lines()) {
      const Vec3 along = line.b - line.a;
      // At right angles to both the line and the direction to the eye, so the ribbon turns its
      // flat side to the camera. The product vanishes when the line has no length or points
      // straight at the eye; such a line has no side to widen to, and is skipped before the
      // division by `len`.
      Vec3 side = glm::cross(along, view.position - line.a);
      const float len = glm::length(side);
      if (glm::length(along) < 1e-6f || len < 1e-6f) continue;
      // Brings the vector to half the width: a line of width 2 reaches 1 to each side. A negative
      // width counts as 0 and covers no pixels.
      side *= (std::max(line.width, 0.0f) * 0.5f) / len;
      // Not divided by w, unlike the bars, so GL can cut a line that runs behind the camera at the
      // near plane.
      const glm::vec4 c[4] = {view.viewProjection * glm::vec4(engine::toGlm(line.a - side), 1),
                              view.viewProjection * glm::vec4(engine::toGlm(line.b - side), 1),
                              view.viewProjection * glm::vec4(engine::toGlm(line.b + side), 1),
                              view.viewProjection * glm::vec4(engine::toGlm(line.a + side), 1)};
      const float colour[4] = {line.colour.r, line.colour.g, line.colour.b, line.colour.a};
      quadOf(c, colour);
    }
    if (flatVertices.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    if (flatVertices.size() > flatCapacity) {
      // Twice the present need, so that a growing number of shapes seldom reallocates.
      flatCapacity = std::max(flatVertices.size() * 2, std::size_t(1024));
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(flatCapacity * sizeof(FlatVertex)), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(flatVertices.size() * sizeof(FlatVertex)),
                    flatVertices.data());
    // The depth function is not set here: it is the GL_LEQUAL left by drawSky(), which draw() runs
    // first.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(flat);
    glBindVertexArray(flatVao);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(flatVertices.size()));
    ++stats.drawCalls;
    stats.triangles += int(flatVertices.size() / 3);
  }
};

SceneRenderer::SceneRenderer() : s_(std::make_unique<State>()) {}

SceneRenderer::~SceneRenderer() {
  if (!s_->ready) return;
  // Its GL objects go with it, so it must go while its context is still current (before the window).
  for (auto& [name, id] : s_->textures)
    if (id) glDeleteTextures(1, &id);
  // The counts in the delete calls are the lengths of these lists, so a name added to a list needs
  // its count raised.
  const GLuint buffers[] = {s_->meshVbo, s_->meshIbo,     s_->instanceVbo,
                            s_->flatVbo, s_->particleVbo, s_->particleIbo};
  glDeleteBuffers(6, buffers);
  const GLuint arrays[] = {s_->meshVao, s_->skyVao, s_->flatVao, s_->particleVao};
  glDeleteVertexArrays(4, arrays);
  // Made on demand by bindMultisampled(), so they may not exist; the same goes for the shadow
  // map's objects below.
  if (s_->msaaFbo) {
    glDeleteFramebuffers(1, &s_->msaaFbo);
    glDeleteRenderbuffers(1, &s_->msaaColour);
    glDeleteRenderbuffers(1, &s_->msaaDepth);
  }
  glDeleteProgram(s_->particle);
  glDeleteProgram(s_->shadow);
  if (s_->shadowFbo) {
    glDeleteFramebuffers(1, &s_->shadowFbo);
    glDeleteTextures(1, &s_->shadowMap);
  }
  glDeleteTextures(1, &s_->white);
  glDeleteProgram(s_->world);
  glDeleteProgram(s_->sky);
  glDeleteProgram(s_->flat);
}

// Needs a current GL context. `ready` is set only at the very end, so after any false return
// draw() leaves at once.
bool SceneRenderer::init(const std::filesystem::path& assetsDir) {
  State& s = *s_;
  s.assets = assetsDir;
#ifndef __EMSCRIPTEN__
  // The version comes as one number, major * 10 + minor, so 3.3 is 33; the message takes it apart
  // again.
  if (epoxy_gl_version() < 33) {
    engine::Log::error("render: OpenGL 3.3 is needed, the context offers " +
                       std::to_string(epoxy_gl_version() / 10) + "." +
                       std::to_string(epoxy_gl_version() % 10));
    return false;
  }
#endif
  const auto shaders = assetsDir / "shaders";
  s.world = program(shaders, "world");
  s.sky = program(shaders, "sky");
  s.flat = program(shaders, "flat");
  s.particle = program(shaders, "particle");
  s.shadow = program(shaders, "world", "shadow");
  if (!s.world || !s.sky || !s.flat || !s.particle || !s.shadow) return false;
  s.d.viewProjection = glGetUniformLocation(s.shadow, "uViewProjection");
  s.d.time = glGetUniformLocation(s.shadow, "uTime");
  s.p.viewProjection = glGetUniformLocation(s.particle, "uViewProjection");
  s.p.right = glGetUniformLocation(s.particle, "uCameraRight");
  s.p.up = glGetUniformLocation(s.particle, "uCameraUp");
  s.p.camera = glGetUniformLocation(s.particle, "uCameraPosition");
  s.p.fogDensity = glGetUniformLocation(s.particle, "uFogDensity");
  s.p.fogColour = glGetUniformLocation(s.particle, "uFogColour");
  // The ceiling for bindMultisampled(): if the driver reports 2, the 4 samples of the high setting
  // become 2.
  glGetIntegerv(GL_MAX_SAMPLES, &s.maxSamples);
  s.w.viewProjection = glGetUniformLocation(s.world, "uViewProjection");
  s.w.time = glGetUniformLocation(s.world, "uTime");
  s.w.texture = glGetUniformLocation(s.world, "uTexture");
  s.w.textured = glGetUniformLocation(s.world, "uTextured");
  s.w.sun = glGetUniformLocation(s.world, "uSunDirection");
  s.w.sunColour = glGetUniformLocation(s.world, "uSunColour");
  s.w.skyAmbient = glGetUniformLocation(s.world, "uSkyAmbient");
  s.w.groundAmbient = glGetUniformLocation(s.world, "uGroundAmbient");
  s.w.fogColour = glGetUniformLocation(s.world, "uFogColour");
  s.w.fogDensity = glGetUniformLocation(s.world, "uFogDensity");
  s.w.camera = glGetUniformLocation(s.world, "uCameraPosition");
  s.w.shadowMatrix = glGetUniformLocation(s.world, "uShadowMatrix");
  s.w.shadowMap = glGetUniformLocation(s.world, "uShadowMap");
  s.w.shadowed = glGetUniformLocation(s.world, "uShadowed");
  s.k.inverse = glGetUniformLocation(s.sky, "uInverseViewProjection");
  s.k.camera = glGetUniformLocation(s.sky, "uCameraPosition");
  s.k.sun = glGetUniformLocation(s.sky, "uSunDirection");
  s.k.horizon = glGetUniformLocation(s.sky, "uHorizonColour");
  s.k.zenith = glGetUniformLocation(s.sky, "uZenithColour");
  s.k.below = glGetUniformLocation(s.sky, "uBelowColour");

  // Every mesh in one vertex and one index buffer; indices count from the buffer's start.
  s.meshes = buildMeshCatalogue();
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  for (const CatalogueMesh& m : s.meshes) {
    // Must be read before this mesh's vertices are appended, as it is their offset. With 24
    // vertices already in the buffer, the mesh's index 0 becomes 24.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    State::MeshRange r;
    r.first = GLsizei(indices.size());
    r.count = GLsizei(m.data.indices.size());
    r.triangles = m.data.triangles();
    s.ranges.push_back(r);
    vertices.insert(vertices.end(), m.data.vertices.begin(), m.data.vertices.end());
    for (std::uint32_t i : m.data.indices) indices.push_back(base + i);
  }
  s.list = std::make_unique<DrawList>(s.meshes);

  glGenVertexArrays(1, &s.meshVao);
  // From here the attribute layout and the index buffer are recorded in this array. Binding
  // another one in between would send the rest of the set-up there.
  glBindVertexArray(s.meshVao);
  glGenBuffers(1, &s.meshVbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.meshVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &s.meshIbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.meshIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  auto vertexAt = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), vertexAt(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), vertexAt(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), vertexAt(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  // Four bytes, normalised: 255 reaches the shader as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), vertexAt(offsetof(Vertex, paint)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), vertexAt(offsetof(Vertex, flap)));
  glGenBuffers(1, &s.instanceVbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
  s.instanceCapacity = 2048;
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.instanceCapacity * sizeof(Instance)), nullptr, GL_DYNAMIC_DRAW);
  for (GLuint a = 5; a <= 9; ++a) {
    glEnableVertexAttribArray(a);
    // Moves the attribute on once for each instance instead of once for each vertex.
    glVertexAttribDivisor(a, 1);
  }
  s.pointInstances(0);

  glGenVertexArrays(1, &s.skyVao);
  glGenVertexArrays(1, &s.flatVao);
  glBindVertexArray(s.flatVao);
  glGenBuffers(1, &s.flatVbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.flatVbo);
  s.flatCapacity = 4096;
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.flatCapacity * sizeof(FlatVertex)), nullptr, GL_DYNAMIC_DRAW);
  s.flatVertices.reserve(s.flatCapacity);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                        vertexAt(offsetof(FlatVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), vertexAt(offsetof(FlatVertex, colour)));
  glGenVertexArrays(1, &s.particleVao);
  glBindVertexArray(s.particleVao);
  glGenBuffers(1, &s.particleVbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.particleVbo);
  // Room for the largest pool and a shadow under every unit; what is more is left out.
  s.particleCapacity = 3072;
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.particleCapacity * 4 * sizeof(Billboard)), nullptr,
               GL_DYNAMIC_DRAW);
  s.billboards.reserve(s.particleCapacity + 512);
  s.corners.reserve(s.particleCapacity * 4);
  for (GLuint a = 0; a < 3; ++a) {
    glEnableVertexAttribArray(a);
    // The offsets 0, 16 and 32 take it that a Billboard begins with twelve floats in a row, so a
    // change to its layout has to be followed here.
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard), vertexAt(a * 4 * sizeof(float)));
  }
  {
    std::vector<std::uint32_t> quads;
    quads.reserve(s.particleCapacity * 6);
    // Billboard q owns vertices 4q to 4q + 3 and uses them as 0-1-2 and 2-1-3, so billboard 1 gets
    // 4, 5, 6, 6, 5, 7. The pattern never depends on the frame, so it is written once for the full
    // capacity.
    for (std::uint32_t q = 0; q < std::uint32_t(s.particleCapacity); ++q)
      for (std::uint32_t c : {0u, 1u, 2u, 2u, 1u, 3u}) quads.push_back(q * 4 + c);
    glGenBuffers(1, &s.particleIbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.particleIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(std::uint32_t)), quads.data(),
                 GL_STATIC_DRAW);
  }
  // Unbound so that a later index buffer bind is not recorded in the particles' array.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  // Untextured materials sample plain white.
  glGenTextures(1, &s.white);
  glBindTexture(GL_TEXTURE_2D, s.white);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);

  // GL holds an error until it is read, so one call at the end reports trouble from any of the
  // steps above.
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    engine::Log::error("render: setting up the GL buffers failed (GL error " + std::to_string(error) + ")");
    return false;
  }
  s.ready = true;
  return true;
}

// The size is that of the framebuffer bound on entry. The order counts: solid batches fill the
// depth, the sky takes the pixels they left, and blended things come last because they need the
// finished colour behind them.
void SceneRenderer::draw(const engine::Engine& engine, int widthPx, int heightPx) {
  State& s = *s_;
  s.stats = {};
  if (!s.ready || widthPx <= 0 || heightPx <= 0) return;
  // A value outside the three settings takes the nearest one instead of reading past the table.
  const int quality = std::clamp(int(engine.system().renderQuality), 0, 2);
  const QualityLevel& level = kQuality[quality];
  s.particles.setBudget(level.particles);
  const bool camera = s.list->build(engine, widthPx, heightPx, s, level.reach);
  // A copy, as the branch below replaces it when there is no camera.
  CameraView view = s.list->view();
  if (!camera) {
    // Without a camera only the sky shows, as from the middle of the map.
    const float aspect = float(widthPx) / float(heightPx);
    view.projection = glm::perspective(glm::radians(60.0f), aspect, 0.5f, 6000.0f);
    // Mirrors z like the world's own view. The projection looks along -z, so +z lies ahead.
    view.view = glm::scale(engine::Mat4(1.0f), Vec3{1, 1, -1});
    view.viewProjection = view.projection * view.view;
    view.position = {0, 0, 0};
  }
  // Follows build(), which supplies the time step and the emitters. It runs without a camera too,
  // so particles go on ageing while unseen.
  s.particles.update(s.list->timeStep(), s.list->emitters());
  GLint target = 0;
  // Whatever is bound on entry is the picture, be it the window or an off-screen frame. It is
  // remembered because the shadow map and the multisampled target bind framebuffers of their own.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  s.shadowed = false;
  if (camera && !s.list->instances().empty()) {
    // Comes before the shadow map, which draws from the same buffer as the world.
    s.upload(s.list->instances());
    s.drawShadowMap(s.list->shadowFocus(), level.reach.shadowMapReach, level.shadowMap,
                    float(engine.time().time), GLuint(target));
  }
  const bool multisampled = camera && s.bindMultisampled(widthPx, heightPx, level.samples);
  // drawShadowMap() may have left the viewport at the size of its map.
  glViewport(0, 0, widthPx, heightPx);
  glDepthMask(GL_TRUE);
  // The colour needs no clearing, since the sky fills each pixel that the solid world leaves open.
  glClear(GL_DEPTH_BUFFER_BIT);
  if (camera) s.drawWorld(view, float(engine.time().time), true);
  s.drawSky(view);
  if (camera) {
    s.drawWorld(view, float(engine.time().time), false);
    s.drawBillboards(view, widthPx, heightPx);
  }
  if (multisampled) {
    // Resolve into the picture; the health bars and lines go straight onto it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(target));
    // GL resolves a multisampled frame only between rectangles of equal size, so nothing is
    // stretched and the filter makes no difference.
    glBlitFramebuffer(0, 0, widthPx, heightPx, 0, 0, widthPx, heightPx, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  if (camera) s.drawBarsAndLines(view, widthPx, heightPx);
  s.stats.samples = multisampled ? s.msaaSamples : 1;
  // Leave the state as the UI drawn next expects to find it.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // Back to GL's default, since setUpWorld() turns it clockwise.
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// The counts of the latest draw(), which starts them afresh each time.
FrameStats SceneRenderer::stats() const { return s_->stats; }

// The id still belongs to the renderer, which deletes it in its destructor, so a caller must not
// delete it. 0 means that there is no such picture to draw.
unsigned SceneRenderer::textureId(std::string_view name) { return s_->textureId(name); }

}  // namespace gl
