#include "engine/render/impl/gl_renderer.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/impl/frustum.hpp"
#include "engine/render/impl/gl.hpp"
#include "engine/render/impl/gl_shaders.hpp"
#include "engine/render/impl/gpu_types.hpp"
#include "engine/render/light.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/tone_curve.hpp"

namespace np {
namespace {

constexpr int kMaxLights = 8;

// What a mesh program's sources are given to draw skinned meshes, or not.
std::string Skinned(int skinned) {
  return skinned ? "#define SKINNED 1\n#define BONE_ROWS " + std::to_string(3 * SkinnedMeshRenderer::kMaxGpuBones) + "\n"
                 : "#define SKINNED 0\n";
}

// The shaders' gamma 2.0 (see gl_shaders.hpp).
Vec3 ToLinear(Color c) {
  const Vec3 v = glm::max(Vec3(c.r, c.g, c.b), Vec3(0));
  return v * v;
}

// An authored screen colour as the light that the filmic curve shows as that colour at the given
// exposure.
Vec3 ScreenColorAsLight(Color c, float exposure) {
  const Vec3 lin = ToLinear(c);
  const float inv = exposure > 0 ? 1 / exposure : 0;
  return Vec3(tone::InverseFilmic(lin.x), tone::InverseFilmic(lin.y), tone::InverseFilmic(lin.z)) * inv;
}

GLuint Compile(GLenum kind, const std::string& src, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error += log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// A program is linked the first time it is drawn with: each linked program holds a few megabytes
// of the driver's compiled code, and a quality level uses few of the variants.
struct Program {
  GLuint id = 0;
  std::string defines;  // what Link puts between the version line and the sources
  const std::string* vertex = nullptr;
  const std::string* fragment = nullptr;
  bool failed = false;
  bool framed = false;  // has the uniforms of the camera being drawn
  std::unordered_map<std::string, GLint> locations;
  GLint operator[](const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    const GLint l = glGetUniformLocation(id, name);
    locations.emplace(name, l);
    return l;
  }
};

bool Link(Program& prog, const std::string& prefix, const char* vs, const char* fs, std::string& error) {
  const GLuint v = Compile(GL_VERTEX_SHADER, prefix + vs, error);
  const GLuint f = Compile(GL_FRAGMENT_SHADER, prefix + fs, error);
  if (!v || !f) return false;
  prog.id = glCreateProgram();
  glAttachShader(prog.id, v);
  glAttachShader(prog.id, f);
  glLinkProgram(prog.id);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(prog.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(prog.id, sizeof log, nullptr, log);
    error += log;
    return false;
  }
  return true;
}

// Links the program when it has not been yet; a failure is logged once and leaves id 0 (nothing drawn).
Program& Ready(Program& prog, const std::string& prefix) {
  if (prog.id || prog.failed || !prog.vertex || !prog.fragment) return prog;
  std::string error;
  if (!Link(prog, prefix + prog.defines, prog.vertex->c_str(), prog.fragment->c_str(), error)) {
    prog.failed = true;
    if (prog.id) glDeleteProgram(prog.id);
    prog.id = 0;
    Log::Error("Renderer: a shader variant (", prog.defines, ") did not build: ", error);
  }
  return prog;
}

// An offscreen target; its colour is a texture so that the tone-mapping pass can read it.
struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  bool hasDepth = false;
  GLenum format = GL_RGBA8;
  // Answers false when the target can't be drawn to (a float format the device lacks).
  bool Ensure(int w, int h, bool withDepth, GLenum colorFormat = GL_RGBA8) {
    if (fbo && w == width && h == height && withDepth == hasDepth && colorFormat == format) return true;
    Release();
    width = w;
    height = h;
    hasDepth = withDepth;
    format = colorFormat;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    const bool half = colorFormat == GL_RGBA16F || colorFormat == GL_R11F_G11F_B10F;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(colorFormat), w, h, 0, colorFormat == GL_R11F_G11F_B10F ? GL_RGB : GL_RGBA,
                 half ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (withDepth) {
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      // Depth alone: nothing draws with a stencil, and a depth-and-stencil buffer is cleared a
      // pixel at a time around its stencil bits where depth alone is a plain fill.
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      if (!half) Log::Error("Renderer: offscreen target ", w, "x", h, " is incomplete");
      Release();
      return false;
    }
    return true;
  }
  void Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
  }
};

struct DrawKey {
  const Mesh* mesh;
  int subMesh;
  const Material* material;
  const Renderer* skin;  // a renderer whose bones deform the mesh: drawn alone
  bool operator==(const DrawKey&) const = default;
};
struct DrawKeyHash {
  size_t operator()(const DrawKey& k) const {
    return std::hash<const void*>()(k.mesh) ^ (std::hash<const void*>()(k.material) * 31) ^ static_cast<size_t>(k.subMesh) * 131 ^
           std::hash<const void*>()(k.skin) * 7;
  }
};

// A running digest (FNV-1a) of what a shadow map shows.
struct Digest {
  uint64_t value = 1469598103934665603ull;
  void Add(const void* data, size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value = (value ^ b[i]) * 1099511628211ull;
  }
};

// A mesh the skinned programs can draw: a bone and a weight set for every vertex.
bool HasSkin(const Mesh& m) {
  return !m.bindPoses.empty() && m.boneWeights.size() == m.positions.size() && m.boneIndices.size() == m.positions.size();
}

struct Batch {
  DrawKey key;
  uint32_t first = 0;  // into the frame's instance matrices
  uint32_t count = 0;
  bool castShadows = false;
};

// Per instance: its matrix and the indices (into the frame's lights) of up to four lights that
// reach it, -1 for none. Lighting only those keeps the pixel cost flat however many lights the
// frame has.
struct Instance {
  Mat4 model;
  Vec4 lights;
  Vec4 ambient;  // rgb: the ambient light of the object's region (its zone's or the scene's)
};
constexpr int kLightsPerObject = 4;

struct ParticleVertex {
  Vec3 pos;
  Vec2 uv;
  Vec4 color;
};

}  // namespace

struct GlRenderer::Impl {
  std::string prefix;
  // Lit programs by [skinned][writes light (for the tone-mapping pass)][cut-out][shadow kind: none, hard, soft].
  Program litVariants[2][2][2][3];
  Program particleVariants[2];  // [writes light]
  int shadowKind = 0;
  bool lightTarget = false;  // this frame draws light into a half-float target
  bool lightTargetFailed = false;  // the device can't draw to one: tone-map in the shaders
  bool packedLightFailed = false;  // the device can't draw to packed floats: four halves
  bool drawsToWindow = false;  // a shown window: the tone-mapping pass may draw into its back buffer
  bool outputIsWindow = false;  // this frame's picture is in the window's back buffer
  int windowWidth = 0, windowHeight = 0;
  float sceneExposure = 1;  // this frame's, without the player's brightness
  float exposure = 1;       // with it
  const Environment* env = nullptr;                 // this frame's
  const std::vector<AmbientZone*>* zones = nullptr;  // this frame's
  Program* active = nullptr;  // the lit variant in use
  std::vector<Vec4> boneRows;  // scratch for a skinned draw's bone matrices
  std::vector<UiVertex> uiVertices;  // the interface's geometry in drawing order (kept: no allocation per frame)
  std::vector<uint32_t> uiIndices;
  std::vector<UiDrawList::Batch> uiBatches;
  struct FrameView {
    const Camera* cam = nullptr;
    float aspect = 1;
    const std::vector<Light*>* lights = nullptr;
    const Environment* env = nullptr;
  } frame;  // what the camera being drawn gives the lit variants
  Program depth[2], ui;  // depth: [skinned]
  Program toneMap[2];  // [stretched from a smaller light target]
  GLuint screenVao = 0;
  std::string litVertex, depthVertex, depthFragment, particleVertex, screenVertex;
  std::string litFragment, particleFragment, toneMapFragment;  // the sources the variants share
  Program& Lit(bool cutout, bool skinned) {
    return Ready(litVariants[skinned ? 1 : 0][lightTarget ? 1 : 0][cutout ? 1 : 0][shadowKind], prefix);
  }
  Program& Particle() { return Ready(particleVariants[lightTarget ? 1 : 0], prefix); }
  Target scene, output;
  Target* drawTarget = &scene;  // where the cameras draw: the output itself at full render scale
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;
  GLuint instanceVbo = 0;
  size_t instanceCapacity = 0;
  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
  GLuint particleVao = 0, particleVbo = 0;
  std::shared_ptr<Texture> dot;  // default particle
  uint32_t context = 0;

  // Per frame.
  std::vector<Instance> instances;
  std::vector<Light*> frameLights;
  std::vector<Batch> opaque;
  std::vector<const Renderer*> transparent;
  Mat4 shadowViewProj{1};
  int shadowLight = -1;  // index in the frame's lights
  const Light* shadowCaster = nullptr;
  // What the shadow map holds: a digest of the light's view and of its still casters, and one of
  // its skinned casters' poses, with the frame it was drawn in.
  uint64_t shadowStill = 0, shadowPosed = 0;
  uint64_t shadowDrawnFrame = 0;

  GLuint TextureId(const Texture* t) {
    if (!t) t = Texture::White().get();
    Texture::Gpu* g = t->gpu();
    if (!g || g->context != context) {
      auto fresh = std::make_unique<Texture::Gpu>();
      fresh->context = context;
      glGenTextures(1, &fresh->texture);
      g = fresh.get();
      t->SetGpu(std::move(fresh));
    }
    if (g->version != t->version()) {
      glBindTexture(GL_TEXTURE_2D, g->texture);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      if (t->bytesPerPixel() == 1) {
        // Coverage: white, its one byte the alpha.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->width(), t->height(), 0, GL_RED, GL_UNSIGNED_BYTE, t->pixels().data());
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        for (int c = 0; c < 4; ++c) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + c, swizzle[c]);
      } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
      }
      const bool mips = t->mipmaps && t->filter == TextureFilter::Linear;
      if (mips) glGenerateMipmap(GL_TEXTURE_2D);
      const GLint mag = t->filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
      // Bilinear within the nearest mip level: trilinear costs twice as much for little gain here.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_NEAREST : mag);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
      const GLint wrap = t->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      g->version = t->version();
      t->ReleasePixels();  // the GPU holds them now; a new context reads them again
    }
    return g->texture;
  }

  // Binds a mesh's vertex arrays (uploading it first when it changed).
  bool BindMesh(const Mesh& m) {
    Mesh::Gpu* g = m.gpu();
    if (!g || g->context != context) {
      auto fresh = std::make_unique<Mesh::Gpu>();
      fresh->context = context;
      glGenVertexArrays(1, &fresh->vao);
      glGenBuffers(1, &fresh->vbo);
      glGenBuffers(1, &fresh->ibo);
      g = fresh.get();
      m.SetGpu(std::move(fresh));
    }
    glBindVertexArray(g->vao);
    if (g->version != m.version()) {
      m.Restore();
      // A skinned mesh carries its bones and weights too; the bones' matrices come with each draw.
      // Normals go packed in ten bits a component (a third of three floats' size; the shaders
      // normalize them anyway).
      const bool skin = HasSkin(m);
      const size_t bones = m.bindPoses.size();
      const size_t words = skin ? 14 : 6;
      std::vector<uint32_t> v;
      v.reserve(m.positions.size() * words);
      auto put = [&v](float f) { v.push_back(std::bit_cast<uint32_t>(f)); };
      auto ten = [](float c) { return static_cast<uint32_t>(static_cast<int32_t>(std::lround(std::clamp(c, -1.0f, 1.0f) * 511)) & 0x3FF); };
      for (size_t i = 0; i < m.positions.size(); ++i) {
        const Vec3 p = m.positions[i];
        const Vec3 n = i < m.normals.size() ? m.normals[i] : kUp;
        const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
        put(p.x), put(p.y), put(p.z);
        v.push_back(ten(n.x) | ten(n.y) << 10 | ten(n.z) << 20);
        put(uv.x), put(uv.y);
        if (!skin) continue;
        // As the CPU poses it: weights of missing bones dropped, the rest taken in proportion to their sum.
        glm::u16vec4 bi = m.boneIndices[i];
        Vec4 w = m.boneWeights[i];
        float total = 0;
        for (int k = 0; k < 4; ++k) {
          if (!(w[k] > 0) || bi[k] >= bones || bi[k] >= SkinnedMeshRenderer::kMaxGpuBones) w[k] = 0, bi[k] = 0;
          total += w[k];
        }
        if (total > 0) w /= total;
        for (int k = 0; k < 4; ++k) put(static_cast<float>(bi[k]));
        for (int k = 0; k < 4; ++k) put(w[k]);
      }
      glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(uint32_t)), v.data(), GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
      // Indices that point past the vertices would read outside the buffer: clamp them. Sixteen
      // bits hold those of every mesh but the largest.
      const auto maxIndex = static_cast<uint32_t>(m.positions.empty() ? 0 : m.positions.size() - 1);
      g->shortIndices = maxIndex <= 0xFFFF;
      if (g->shortIndices) {
        std::vector<uint16_t> idx(m.indices.size());
        for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint16_t>(std::min(m.indices[i], maxIndex));
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
      } else {
        std::vector<uint32_t> idx = m.indices;
        for (uint32_t& i : idx) i = std::min(i, maxIndex);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
      }
      const auto stride = static_cast<GLsizei>(words * sizeof(uint32_t));
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, reinterpret_cast<void*>(3 * sizeof(uint32_t)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(uint32_t)));
      for (GLuint a = 9; a < 11; ++a) {
        if (skin) {
          glEnableVertexAttribArray(a);
          glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>((6 + (a - 9) * 4) * sizeof(uint32_t)));
        } else {
          glDisableVertexAttribArray(a);
        }
      }
      for (GLuint a = 3; a < 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
      }
      g->version = m.version();
      m.ReleaseArrays();  // the GPU holds them now; a new context reads them again
    }
    return true;
  }

  // Points the bound mesh's instance attributes at matrices [first, ...) of the instance buffer.
  void PointInstances(uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t base = static_cast<size_t>(first) * sizeof(Instance);
    for (GLuint c = 0; c < 6; ++c)
      glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + c * sizeof(Vec4)));
  }

  void UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t bytes = std::max<size_t>(instances.size(), 1) * sizeof(Instance);
    if (bytes > instanceCapacity) instanceCapacity = std::max(bytes, instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    if (!instances.empty())
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data());
  }

  void EnsureShadowMap(int size) {
    if (shadowTex && size == shadowSize) return;
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
    shadowSize = size;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    // Sixteen bits of depth (half the memory of 24, as phones keep shadow maps): a lamp's shadows
    // reach a room or two, and the polygon offset counts in the format's own steps.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    glDrawBuffers(0, nullptr);
    glReadBuffer(GL_NONE);
  }

  // The (up to four) frame lights that reach a renderer's bounds, the strongest first.
  Vec4 LightsFor(const Renderer& r) const {
    const Bounds b = r.bounds();
    std::pair<float, int> best[kLightsPerObject];
    const int limit = std::clamp(QualitySettings::current().lightsPerObject, 1, kLightsPerObject);
    int n = 0;
    for (int i = 0; i < static_cast<int>(frameLights.size()); ++i) {
      const Light& l = *frameLights[static_cast<size_t>(i)];
      float score;
      if (l._type == LightType::Directional) {
        score = 1e9f + l._intensity;
      } else {
        const Vec3 p = l.transform().position();
        const Vec3 closest = glm::clamp(p, b.min(), b.max());
        const float d2 = glm::dot(p - closest, p - closest);
        if (d2 >= l._range * l._range) continue;
        score = l._intensity / (1 + d2);
      }
      if (n < limit) {
        best[n++] = {score, i};
      } else {
        int weakest = 0;
        for (int k = 1; k < n; ++k)
          if (best[k].first < best[weakest].first) weakest = k;
        if (score <= best[weakest].first) continue;
        best[weakest] = {score, i};
      }
    }
    std::sort(best, best + n, [](const auto& x, const auto& y) { return x.first > y.first; });
    Vec4 out(-1);
    for (int k = 0; k < n; ++k) out[k] = static_cast<float>(best[k].second);
    return out;
  }

  // The ambient light of the region a renderer's middle is in, never below the scene's floor.
  Vec4 AmbientFor(const Renderer& r) const {
    const AmbientZone* zone = zones->empty() ? nullptr : AmbientZone::ZoneAt(*zones, r.bounds().center);
    const Vec3 light = zone ? ToLinear(zone->_ambientLight) * std::max(zone->_ambientIntensity, 0.0f)
                            : ToLinear(env->ambientLight) * std::max(env->ambientIntensity, 0.0f);
    return Vec4(glm::max(light, ToLinear(env->ambientFloor)), 0);
  }

  // Collects a camera's (or a light's) draws: opaque ones batched by mesh, sub-mesh and material.
  // A shadow map takes depth alone, so there a mesh is batched whatever its materials, and drawn
  // whole (sub-mesh -1) unless some of its slots are transparent (those cast no shadow).
  void Collect(const std::vector<Renderer*>& visible, Vec3 eye, bool shadowPass) {
    instances.clear();
    opaque.clear();
    transparent.clear();
    std::unordered_map<DrawKey, std::vector<const Renderer*>, DrawKeyHash> groups;
    std::vector<DrawKey> order;
    for (const Renderer* r : visible) {
      const Mesh* mesh = r->drawnMesh();
      if (!mesh) continue;
      const auto& mats = r->sharedMaterials();
      const int slots = std::max(mesh->subMeshCount(), static_cast<int>(mats.size()));
      const Renderer* skin = r->gpuSkinMatrices() ? r : nullptr;
      if (shadowPass && std::none_of(mats.begin(), mats.end(), [](const auto& m) { return m && m->transparent(); })) {
        const DrawKey key{mesh, -1, nullptr, skin};
        auto [it, fresh] = groups.try_emplace(key);
        if (fresh) order.push_back(key);
        it->second.push_back(r);
        continue;
      }
      bool anyTransparent = false;
      for (int i = 0; i < slots; ++i) {
        const Material* m = mats.empty() ? nullptr : mats[static_cast<size_t>(std::min(i, static_cast<int>(mats.size()) - 1))].get();
        if (!m) m = Material::Default().get();
        if (m->transparent()) {
          anyTransparent = true;
          continue;
        }
        const DrawKey key{mesh, std::min(i, mesh->subMeshCount() - 1), shadowPass ? nullptr : m, skin};
        auto [it, fresh] = groups.try_emplace(key);
        if (fresh) order.push_back(key);
        it->second.push_back(r);
      }
      if (anyTransparent && !shadowPass) transparent.push_back(r);
    }
    // Near batches first, and near instances first within a batch, so that the depth test rejects
    // hidden surfaces before they are shaded.
    auto distance = [&](const Renderer* r) { return glm::distance(eye, r->transform().position()); };
    std::vector<std::pair<float, DrawKey>> nearest;
    nearest.reserve(order.size());
    for (const DrawKey& key : order) {
      auto& list = groups[key];
      if (!shadowPass)
        std::sort(list.begin(), list.end(), [&](const Renderer* a, const Renderer* b) { return distance(a) < distance(b); });
      nearest.push_back({shadowPass ? 0.0f : distance(list.front()), key});
    }
    std::stable_sort(nearest.begin(), nearest.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, key] : nearest) {
      Batch b;
      b.key = key;
      b.first = static_cast<uint32_t>(instances.size());
      for (const Renderer* r : groups[key]) {
        instances.push_back({r->transform().localToWorldMatrix(), shadowPass ? Vec4(-1) : LightsFor(*r),
                             shadowPass ? Vec4(0) : AmbientFor(*r)});
        b.castShadows |= r->_castShadows;
      }
      b.count = static_cast<uint32_t>(instances.size()) - b.first;
      opaque.push_back(b);
    }
    std::stable_sort(transparent.begin(), transparent.end(), [&](const Renderer* a, const Renderer* b) {
      return glm::distance(eye, a->bounds().center) > glm::distance(eye, b->bounds().center);
    });
  }

  // Sub-mesh -1: every index of the mesh.
  void DrawElements(const Mesh& mesh, int subMesh, GLsizei instanceCount, RenderStats& stats) {
    const auto indices = static_cast<uint32_t>(mesh.indexCount());
    const Mesh::SubMesh sm = subMesh < 0 ? Mesh::SubMesh{0, indices} : mesh.GetSubMesh(subMesh);
    const uint32_t first = std::min<uint32_t>(sm.firstIndex, indices);
    const uint32_t count = std::min<uint32_t>(sm.indexCount, indices - first);
    if (count == 0) return;
    const bool shortIndices = mesh.gpu() && mesh.gpu()->shortIndices;
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<size_t>(first) * (shortIndices ? 2 : 4)), instanceCount);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(count / 3) * instanceCount;
  }

  // Sends a skinned draw's bone matrices to the program in use.
  void SetBones(Program& p, const std::vector<Mat4>& palette) {
    const size_t n = std::min(palette.size(), static_cast<size_t>(SkinnedMeshRenderer::kMaxGpuBones));
    boneRows.resize(n * 3);
    for (size_t b = 0; b < n; ++b)
      for (int r = 0; r < 3; ++r) boneRows[b * 3 + static_cast<size_t>(r)] = glm::row(palette[b], r);
    if (n) glUniform4fv(p["uBones"], static_cast<GLsizei>(n * 3), glm::value_ptr(boneRows[0]));
  }

  void SetMaterial(const Material& m, bool skinned) {
    Program& lit = UseLit(m.mode == MaterialMode::Cutout, skinned);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureId(m.mainTexture.get()));
    glUniform4f(lit["uColor"], m.color.r, m.color.g, m.color.b, m.color.a);
    const Vec3 e = ScreenColorAsLight(m.emission, sceneExposure);
    glUniform3f(lit["uEmission"], e.x, e.y, e.z);
    if (m.unlit) {
      const Vec3 u = ScreenColorAsLight(m.color, sceneExposure);
      glUniform3f(lit["uUnlitLight"], u.x, u.y, u.z);
    }
    glUniform4f(lit["uUvST"], m.tiling.x, m.tiling.y, m.offset.x, m.offset.y);
    glUniform1i(lit["uMode"], static_cast<int>(m.mode));
    glUniform1f(lit["uCutoff"], m.cutoff);
    glUniform1f(lit["uSmooth"], m.smoothness);
    glUniform1i(lit["uUnlit"], m.unlit ? 1 : 0);
    glUniform1i(lit["uUseFog"], m.fog ? 1 : 0);
    if (m.doubleSided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    switch (m.mode) {
      case MaterialMode::Opaque:
      case MaterialMode::Cutout: glDisable(GL_BLEND); break;
      case MaterialMode::Transparent:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
      case MaterialMode::Additive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    }
  }

  // Chooses the light whose shadows are drawn this frame and renders its shadow map.
  void ShadowPass(RenderSystem& sys, const std::vector<Light*>& lights, const Camera& mainCamera, RenderStats& stats) {
    shadowLight = -1;
    shadowCaster = nullptr;
    shadowKind = 0;
    const QualityLevel& q = QualitySettings::current();
    if (!q.shadows) return;
    for (size_t i = 0; i < lights.size(); ++i) {
      const Light* l = lights[i];
      if (l->_shadows == LightShadows::None || l->_type == LightType::Point) continue;
      shadowLight = static_cast<int>(i);
      shadowCaster = l;
      break;
    }
    if (!shadowCaster) return;
    shadowKind = shadowCaster->_shadows == LightShadows::Soft && q.softShadows ? 2 : 1;
    const Transform& lt = shadowCaster->transform();
    const Vec3 dir = glm::normalize(lt.forward());
    const Vec3 up = std::abs(dir.y) > 0.95f ? Vec3(0, 0, 1) : kUp;
    if (shadowCaster->_type == LightType::Spot) {
      const Mat4 view = glm::lookAt(lt.position(), lt.position() + dir, up);
      const float fov = std::clamp(shadowCaster->_spotAngle + 4, 5.0f, 170.0f);
      shadowViewProj = glm::perspective(glm::radians(fov), 1.0f, 0.05f, std::max(shadowCaster->_range, 0.2f)) * view;
    } else {
      // A box around what the main camera sees nearby.
      const Transform& ct = mainCamera.transform();
      const float extent = 12;
      const Vec3 centre = ct.position() + ct.forward() * extent * 0.6f;
      const Mat4 view = glm::lookAt(centre - dir * 30.0f, centre, up);
      shadowViewProj = glm::ortho(-extent, extent, -extent, extent, 0.1f, 60.0f) * view;
    }
    EnsureShadowMap(q.shadowResolution);
    std::vector<Renderer*> casters;
    const Frustum frustum(shadowViewProj);
    for (Renderer* r : sys.renderers())
      if (r->isActiveAndEnabled() && r->_castShadows && r->drawnMesh() && frustum.Sees(r->bounds())) casters.push_back(r);
    // The map is drawn again only when what it shows changed. A skinned caster changes its pose
    // every frame it moves: its shadow is drawn every other frame at most (a frame late at worst,
    // which a shadow on the floor of a dark house does not show), unless something else changed.
    Digest still, posed;
    still.Add(&shadowViewProj, sizeof shadowViewProj);
    still.Add(&shadowSize, sizeof shadowSize);
    for (const Renderer* r : casters) {
      const Mesh* mesh = r->drawnMesh();
      const uint64_t version = mesh->version();
      const Mat4 model = r->transform().localToWorldMatrix();
      still.Add(&r, sizeof r);
      still.Add(&model, sizeof model);
      const std::vector<Mat4>* bones = r->gpuSkinMatrices();
      const auto* skin = dynamic_cast<const SkinnedMeshRenderer*>(r);
      Digest& part = skin && skin->canSkin() ? posed : still;  // posed on the GPU or baked anew on the CPU
      part.Add(&mesh, sizeof mesh);
      part.Add(&version, sizeof version);
      if (bones && !bones->empty()) posed.Add(bones->data(), bones->size() * sizeof(Mat4));
      for (const auto& m : r->sharedMaterials()) {
        const bool clear = m && m->transparent();
        still.Add(&clear, sizeof clear);
      }
    }
    const uint64_t frameNow = World::Current().frame();
    if (still.value == shadowStill && (posed.value == shadowPosed || frameNow == shadowDrawnFrame + 1)) return;
    shadowStill = still.value;
    shadowPosed = posed.value;
    shadowDrawnFrame = frameNow;
    Collect(casters, lt.position(), true);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glDisable(GL_CULL_FACE);
    UploadInstances();
    const Program* inUse = nullptr;
    bool viewSet[2] = {false, false};
    for (const Batch& b : opaque) {
      if (!b.castShadows) continue;
      const std::vector<Mat4>* bones = b.key.skin ? b.key.skin->gpuSkinMatrices() : nullptr;
      // The skinned program is linked only when a skinned mesh casts a shadow.
      Program& p = Ready(depth[bones ? 1 : 0], prefix);
      if (!p.id) continue;
      if (&p != inUse) {
        glUseProgram(p.id);
        inUse = &p;
        if (!viewSet[bones ? 1 : 0]) {
          viewSet[bones ? 1 : 0] = true;
          glUniformMatrix4fv(p["uViewProj"], 1, GL_FALSE, glm::value_ptr(shadowViewProj));
        }
      }
      if (bones) SetBones(p, *bones);
      BindMesh(*b.key.mesh);
      PointInstances(b.first);
      DrawElements(*b.key.mesh, b.key.subMesh, static_cast<GLsizei>(b.count), stats);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  static void SetFog(Program& p, const Environment& env) {
    const int mode = !env.fog ? 0 : env.fogMode == FogMode::Linear ? 1 : 2;
    glUniform1i(p["uFogMode"], mode);
    glUniform2f(p["uFogRange"], env.fogStartDistance, env.fogEndDistance);
    const float d = std::max(env.fogDensity, 0.0f);
    if (env.fogMode == FogMode::Exponential)
      glUniform2f(p["uFogExp"], d, 0);
    else
      glUniform2f(p["uFogExp"], 0, d * d);
  }

  // The camera's uniforms go to a lit variant when the pass first uses it (a variant no material
  // needs is never linked).
  void SetFrameUniforms(const Camera& cam, float aspect, const std::vector<Light*>& lights, const Environment& env) {
    frame = {&cam, aspect, &lights, &env};
    for (auto& skin : litVariants)
      for (auto& row : skin)
        for (auto& cut : row)
          for (Program& p : cut) p.framed = false;
    active = nullptr;
  }
  Program& UseLit(bool cutout, bool skinned) {
    Program& p = Lit(cutout, skinned);
    if (&p != active) {
      active = &p;
      if (!p.framed) {
        p.framed = true;
        SetFrameUniforms(p, *frame.cam, frame.aspect, *frame.lights, *frame.env);  // leaves it in use
      } else {
        glUseProgram(p.id);
      }
    }
    return p;
  }
  void SetFrameUniforms(Program& lit, const Camera& cam, float aspect, const std::vector<Light*>& lights,
                        const Environment& env) {
    glUseProgram(lit.id);
    const Mat4 vp = cam.projectionMatrix(aspect) * cam.viewMatrix();
    glUniformMatrix4fv(lit["uViewProj"], 1, GL_FALSE, glm::value_ptr(vp));
    const Vec3 eye = cam.transform().position();
    glUniform3f(lit["uEye"], eye.x, eye.y, eye.z);
    glUniform1f(lit["uExposure"], exposure);
    Vec4 pos[kMaxLights], dir[kMaxLights], col[kMaxLights], cone[kMaxLights];
    const int n = std::min(static_cast<int>(lights.size()), kMaxLights);
    for (int i = 0; i < n; ++i) {
      const Light& l = *lights[static_cast<size_t>(i)];
      const Vec3 p = l.transform().position();
      const Vec3 d = glm::normalize(l.transform().forward());
      const float type = l._type == LightType::Directional ? 0.0f : l._type == LightType::Point ? 1.0f : 2.0f;
      pos[i] = Vec4(p, type);
      dir[i] = Vec4(d, 0);
      col[i] = Vec4(ToLinear(l._color) * l._intensity, std::max(l._range, 0.01f));
      const float outer = glm::radians(std::clamp(l._spotAngle, 1.0f, 179.0f) * 0.5f);
      cone[i] = Vec4(std::cos(outer), std::cos(outer * 0.8f), 0, 0);
    }
    glUniform1i(lit["uLightCount"], n);
    glUniform4fv(lit["uLightPos"], kMaxLights, glm::value_ptr(pos[0]));
    glUniform4fv(lit["uLightDir"], kMaxLights, glm::value_ptr(dir[0]));
    glUniform4fv(lit["uLightColor"], kMaxLights, glm::value_ptr(col[0]));
    glUniform4fv(lit["uLightCone"], kMaxLights, glm::value_ptr(cone[0]));
    glUniform1i(lit["uShadowIndex"], shadowLight < n ? shadowLight : -1);
    glUniform1f(lit["uShadowStrength"], shadowCaster ? std::clamp(shadowCaster->_shadowStrength, 0.0f, 1.0f) : 0.0f);
    glUniform2f(lit["uShadowTexel"], 1.0f / static_cast<float>(std::max(shadowSize, 1)), 1.0f / static_cast<float>(std::max(shadowSize, 1)));
    glUniformMatrix4fv(lit["uShadowViewProj"], 1, GL_FALSE, glm::value_ptr(shadowViewProj));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glUniform1i(lit["uShadowMap"], 1);
    glUniform1i(lit["uTex"], 0);
    SetFog(lit, env);
    const Vec3 fc = ScreenColorAsLight(env.fogColor, sceneExposure);
    glUniform3f(lit["uFogColor"], fc.x, fc.y, fc.z);
  }

  void DrawParticles(RenderSystem& sys, const Camera& cam, float aspect, const Environment& env, RenderStats& stats) {
    const uint32_t mask = cam.cullingMask();
    const Mat4 vp = cam.projectionMatrix(aspect) * cam.viewMatrix();
    const Vec3 right = cam.transform().right(), up = cam.transform().up();
    const Vec3 eye = cam.transform().position();
    bool begun = false;
    std::vector<ParticleVertex> verts;
    for (ParticleSystem* ps : sys.particleSystems()) {
      if (ps->particles().empty() || !((mask >> ps->gameObject().layer()) & 1u)) continue;
      if (!begun) {
        begun = true;
        Program& particle = Particle();
        glUseProgram(particle.id);
        glUniform1f(particle["uInvSceneExposure"], sceneExposure > 0 ? 1 / sceneExposure : 0);
        glUniformMatrix4fv(particle["uViewProj"], 1, GL_FALSE, glm::value_ptr(vp));
        glUniform3f(particle["uEye"], eye.x, eye.y, eye.z);
        SetFog(particle, env);
        glUniform3f(particle["uFogColor"], env.fogColor.r, env.fogColor.g, env.fogColor.b);
        glUniform1i(particle["uTex"], 0);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(particleVao);
      }
      // Far particles first so that alpha blending layers correctly.
      std::vector<std::pair<float, const ParticleSystem::Particle*>> sorted;
      for (const auto& p : ps->particles()) sorted.push_back({glm::distance(eye, ps->WorldPosition(p)), &p});
      std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      verts.clear();
      for (const auto& [dist, p] : sorted) {
        const Vec3 c = ps->WorldPosition(*p);
        const float s = ps->SizeOf(*p) * 0.5f;
        const Color col = ps->ColorOf(*p);
        const Vec4 cv(col.r, col.g, col.b, col.a);
        const Vec3 a = c - right * s - up * s, b = c + right * s - up * s, cc = c + right * s + up * s, d = c - right * s + up * s;
        verts.insert(verts.end(), {{a, {0, 1}, cv}, {b, {1, 1}, cv}, {cc, {1, 0}, cv}, {a, {0, 1}, cv}, {cc, {1, 0}, cv}, {d, {0, 0}, cv}});
      }
      glUniform1i(Particle()["uAdditive"], ps->_additive ? 1 : 0);
      if (ps->_additive)
        glBlendFunc(GL_ONE, GL_ONE);
      else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, TextureId(ps->_texture ? ps->_texture.get() : dot.get()));
      glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(ParticleVertex)), verts.data(), GL_STREAM_DRAW);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(verts.size() / 3);
    }
    if (begun) glDepthMask(GL_TRUE);
  }

  void DrawCamera(RenderSystem& sys, const Camera& cam, const std::vector<Light*>& lights, RenderStats& stats) {
    const int W = drawTarget->width, H = drawTarget->height;
    const Vec4 r = glm::clamp(cam._rect, Vec4(0), Vec4(1));
    const int vx = static_cast<int>(r.x * static_cast<float>(W)), vy = static_cast<int>(r.y * static_cast<float>(H));
    const int vw = std::max(1, static_cast<int>(r.z * static_cast<float>(W))), vh = std::max(1, static_cast<int>(r.w * static_cast<float>(H)));
    const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget->fbo);
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    const Environment& env = sys.environment();
    glDepthMask(GL_TRUE);
    switch (cam._clearFlags) {
      case CameraClearFlags::Skybox:
      case CameraClearFlags::SolidColor: {
        const Color c = cam._clearFlags == CameraClearFlags::Skybox && env.fog ? env.fogColor : cam._backgroundColor;
        const Vec3 clear = lightTarget ? ScreenColorAsLight(c, sceneExposure) : Vec3(c.r, c.g, c.b);
        glClearColor(clear.x, clear.y, clear.z, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      }
      case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
      case CameraClearFlags::Nothing: break;
    }
    const std::vector<Renderer*> visible = sys.VisibleRenderers(cam, aspect);
    stats.visibleRenderers += static_cast<int>(visible.size());
    int candidates = 0;
    for (const Renderer* rr : sys.renderers())
      if (rr->isActiveAndEnabled()) ++candidates;
    stats.culledRenderers += candidates - static_cast<int>(visible.size());
    const uint64_t frame = World::Current().frame();
    for (Renderer* rr : visible) rr->MarkVisible(frame);

    frameLights = lights;
    Collect(visible, cam.transform().position(), false);
    SetFrameUniforms(cam, aspect, lights, env);
    UploadInstances();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    const Material* current = nullptr;
    bool currentSkinned = false;
    for (const Batch& b : opaque) {
      const std::vector<Mat4>* bones = b.key.skin ? b.key.skin->gpuSkinMatrices() : nullptr;
      if (b.key.material != current || (bones != nullptr) != currentSkinned) {
        SetMaterial(*b.key.material, bones != nullptr);
        current = b.key.material;
        currentSkinned = bones != nullptr;
      }
      if (bones && active) SetBones(*active, *bones);
      BindMesh(*b.key.mesh);
      PointInstances(b.first);
      DrawElements(*b.key.mesh, b.key.subMesh, static_cast<GLsizei>(b.count), stats);
    }
    // Transparent surfaces one by one, far to near, without writing depth.
    if (!transparent.empty()) {
      instances.clear();
      for (const Renderer* tr : transparent)
        instances.push_back({tr->transform().localToWorldMatrix(), LightsFor(*tr), AmbientFor(*tr)});
      UploadInstances();
      glDepthMask(GL_FALSE);
      for (size_t i = 0; i < transparent.size();) {
        const Renderer* tr = transparent[i];
        const Mesh* mesh = tr->drawnMesh();
        const auto& mats = tr->sharedMaterials();
        const std::vector<Mat4>* bones = tr->gpuSkinMatrices();
        // Neighbours in the far-to-near order with the same mesh and one transparent material (the
        // panes of a row of windows) draw as one: instances are blended in their order.
        size_t next = i + 1;
        if (!bones && std::count_if(mats.begin(), mats.end(), [](const auto& m) { return m && m->transparent(); }) == 1)
          while (next < transparent.size() && transparent[next]->drawnMesh() == mesh && transparent[next]->sharedMaterials() == mats &&
                 !transparent[next]->gpuSkinMatrices())
            ++next;
        BindMesh(*mesh);
        PointInstances(static_cast<uint32_t>(i));
        for (int s = 0; s < static_cast<int>(mats.size()); ++s) {
          if (!mats[static_cast<size_t>(s)] || !mats[static_cast<size_t>(s)]->transparent()) continue;
          SetMaterial(*mats[static_cast<size_t>(s)], bones != nullptr);
          if (bones && active) SetBones(*active, *bones);
          DrawElements(*mesh, std::min(s, mesh->subMeshCount() - 1), static_cast<GLsizei>(next - i), stats);
        }
        i = next;
      }
      glDepthMask(GL_TRUE);
    }
    DrawParticles(sys, cam, aspect, env, stats);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
  }

  void DrawUi(UiDrawList& list, RenderStats& stats) {
    if (list.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, output.fbo);
    glViewport(0, 0, output.width, output.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui.id);
    glUniform2f(ui["uScreen"], static_cast<float>(output.width), static_cast<float>(output.height));
    glUniform1i(ui["uTex"], 0);
    glBindVertexArray(uiVao);
    list.Batches(uiVertices, uiIndices, uiBatches);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)), uiVertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIndices.size() * 4), uiIndices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const UiDrawList::Batch& b : uiBatches) {
      if (b.clip) {
        const UiRect& k = *b.clip;
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(k.x), static_cast<GLint>(k.y), static_cast<GLsizei>(std::max(0.0f, k.width)),
                  static_cast<GLsizei>(std::max(0.0f, k.height)));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      glBindTexture(GL_TEXTURE_2D, TextureId(b.texture.get()));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<size_t>(b.firstIndex) * 4));
      ++stats.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
  auto& s = *impl_;
  if (!s.context || s.context != CurrentGlContext()) return;
  s.scene.Release();
  s.output.Release();
  for (auto& skin : s.litVariants)
    for (auto& target : skin)
      for (auto& row : target)
        for (Program& p : row)
          if (p.id) glDeleteProgram(p.id);
  for (GLuint p : {s.depth[0].id, s.depth[1].id, s.ui.id, s.toneMap[0].id, s.toneMap[1].id, s.particleVariants[0].id, s.particleVariants[1].id})
    if (p) glDeleteProgram(p);
  if (s.shadowTex) glDeleteTextures(1, &s.shadowTex);
  if (s.shadowFbo) glDeleteFramebuffers(1, &s.shadowFbo);
  for (GLuint b : {s.instanceVbo, s.uiVbo, s.uiIbo, s.particleVbo})
    if (b) glDeleteBuffers(1, &b);
  for (GLuint a : {s.uiVao, s.particleVao, s.screenVao})
    if (a) glDeleteVertexArrays(1, &a);
}

bool GlRenderer::Init(bool gles, std::string& error) {
  auto& s = *impl_;
  s.context = CurrentGlContext();
  s.prefix = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  s.litFragment = std::string(shaders::kToneCurve) + shaders::kLitFragment;
  s.particleFragment = std::string(shaders::kToneCurve) + shaders::kParticleFragment;
  s.toneMapFragment = std::string(shaders::kToneCurve) + shaders::kToneMapFragment;
  s.litVertex = std::string(shaders::kSkinning) + shaders::kLitVertex;
  s.depthVertex = std::string(shaders::kSkinning) + shaders::kDepthVertex;
  s.depthFragment = shaders::kDepthFragment;
  s.particleVertex = shaders::kParticleVertex;
  s.screenVertex = shaders::kScreenVertex;
  auto recipe = [](Program& p, std::string defines, const std::string& vertex, const std::string& fragment) {
    p.defines = std::move(defines);
    p.vertex = &vertex;
    p.fragment = &fragment;
  };
  for (int light = 0; light < 2; ++light) {
    const std::string tonemap = light ? "#define TONEMAP 0\n" : "#define TONEMAP 1\n";
    for (int cutout = 0; cutout < 2; ++cutout)
      for (int kind = 0; kind < 3; ++kind)
        for (int skin = 0; skin < 2; ++skin)
          recipe(s.litVariants[skin][light][cutout][kind],
                 tonemap + "#define SHADOWS " + std::to_string(kind) + "\n" + (cutout ? "#define CUTOUT 1\n" : "") + Skinned(skin),
                 s.litVertex, s.litFragment);
    recipe(s.particleVariants[light], tonemap, s.particleVertex, s.particleFragment);
  }
  recipe(s.toneMap[0], "#define STRETCH 0\n", s.screenVertex, s.toneMapFragment);
  recipe(s.toneMap[1], "#define STRETCH 1\n", s.screenVertex, s.toneMapFragment);
  for (int skin = 0; skin < 2; ++skin) recipe(s.depth[skin], Skinned(skin), s.depthVertex, s.depthFragment);
  // The variants are linked when first drawn with; the two shaders every frame needs link now.
  if (!Link(s.depth[0], s.prefix + s.depth[0].defines, s.depthVertex.c_str(), s.depthFragment.c_str(), error) ||
      !Link(s.ui, s.prefix, shaders::kUiVertex, shaders::kUiFragment, error))
    return false;
  // Phones draw to half-float targets only with EXT_color_buffer_(half_)float.
  if (gles) {
    bool canDrawHalfFloat = false;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
      const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
      const std::string_view ext = name ? name : "";
      canDrawHalfFloat |= ext == "GL_EXT_color_buffer_float" || ext == "GL_EXT_color_buffer_half_float";
    }
    s.lightTargetFailed = !canDrawHalfFloat;
  }
  glGenVertexArrays(1, &s.screenVao);
  glGenBuffers(1, &s.instanceVbo);
  glGenVertexArrays(1, &s.uiVao);
  glGenBuffers(1, &s.uiVbo);
  glGenBuffers(1, &s.uiIbo);
  glBindVertexArray(s.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiIbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glGenVertexArrays(1, &s.particleVao);
  glGenBuffers(1, &s.particleVbo);
  glBindVertexArray(s.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.particleVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
  glBindVertexArray(0);
  // A soft round dot for particles without a texture.
  constexpr int kDot = 32;
  std::vector<uint8_t> px(kDot * kDot * 4);
  for (int y = 0; y < kDot; ++y)
    for (int x = 0; x < kDot; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / kDot * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kDot * 2 - 1;
      const float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      uint8_t* p = &px[static_cast<size_t>((y * kDot + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * a * 255);
    }
  s.dot = Texture::Create(kDot, kDot, std::move(px));
  s.EnsureShadowMap(16);  // the shader's shadow sampler always needs a depth texture
  return true;
}

void GlRenderer::DrawFrame(RenderSystem& sys, RenderStats& stats, int width, int height) {
  auto& s = *impl_;
  width = std::max(width, 1);
  height = std::max(height, 1);
  const QualityLevel& q = QualitySettings::current();
  const int sw = std::max(1, static_cast<int>(static_cast<float>(width) * q.renderScale));
  const int sh = std::max(1, static_cast<int>(static_cast<float>(height) * q.renderScale));
  s.sceneExposure = std::max(sys.environment().exposure, 0.0f);
  s.exposure = s.sceneExposure * sys.brightness;
  s.env = &sys.environment();
  s.zones = &sys.ambientZones();
  // Light goes into a half-float target that the tone-mapping pass turns into the output; on the
  // Low path, the cameras draw screen values straight into the output at full scale, or into a
  // smaller target that is stretched onto it.
  s.lightTarget = q.hdrTarget && sys.allowLightTarget && !s.lightTargetFailed;
  // Light in packed floats (half the memory and bandwidth of four halves; the tone-mapping pass
  // needs no alpha), or in four halves where the packed format can't be drawn to.
  if (s.lightTarget && !s.packedLightFailed && !s.scene.Ensure(sw, sh, true, GL_R11F_G11F_B10F)) s.packedLightFailed = true;
  if (s.lightTarget && s.packedLightFailed && !s.scene.Ensure(sw, sh, true, GL_RGBA16F)) {
    Log::Warning("Renderer: this device can't draw into a half-float target; tone-mapping in the shaders");
    s.lightTargetFailed = true;
    s.lightTarget = false;
  }
  const bool direct = !s.lightTarget && sw == width && sh == height;
  // A shown window takes the tone-mapping pass and the interface straight into its own back
  // buffer: no output target beside the light target.
  s.outputIsWindow = s.drawsToWindow && s.lightTarget;
  s.windowWidth = width;
  s.windowHeight = height;
  if (s.outputIsWindow)
    s.output.Release();
  else
    s.output.Ensure(width, height, direct);
  if (direct) {
    s.scene.Release();
    s.drawTarget = &s.output;
  } else {
    if (!s.lightTarget) s.scene.Ensure(sw, sh, true);
    s.drawTarget = &s.scene;
  }
  const std::vector<Camera*> cameras = sys.SortedCameras();

  glBindFramebuffer(GL_FRAMEBUFFER, s.drawTarget->fbo);
  glViewport(0, 0, sw, sh);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  // Clear what the first camera won't.
  const bool firstClearsAll = !cameras.empty() && cameras.front()->_rect == Vec4(0, 0, 1, 1) &&
                              (cameras.front()->_clearFlags == CameraClearFlags::SolidColor ||
                               cameras.front()->_clearFlags == CameraClearFlags::Skybox);
  if (!firstClearsAll) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  stats.cameras = static_cast<int>(cameras.size());
  if (!cameras.empty()) {
    // One light set per frame, chosen around the camera drawn last (the eyes, usually).
    const Camera& main = *cameras.back();
    const std::vector<Light*> lights = sys.PickLights(main.transform().position(), std::min(q.maxLights, kMaxLights));
    stats.lights = static_cast<int>(lights.size());
    s.ShadowPass(sys, lights, main, stats);
    for (const Camera* cam : cameras) s.DrawCamera(sys, *cam, lights, stats);
  }
  if (s.lightTarget) {
    glBindFramebuffer(GL_FRAMEBUFFER, s.outputIsWindow ? 0 : s.output.fbo);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    Program& toneMap = Ready(s.toneMap[sw == width && sh == height ? 0 : 1], s.prefix);
    glUseProgram(toneMap.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.scene.color);
    glUniform1i(toneMap["uLight"], 0);
    glUniform1f(toneMap["uExposure"], s.exposure);
    glBindVertexArray(s.screenVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
  } else if (!direct) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.scene.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.output.fbo);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  s.DrawUi(sys.uiDrawList(), stats);
  glBindVertexArray(0);
}

void GlRenderer::SetDrawsToWindow(bool shown) { impl_->drawsToWindow = shown; }

void GlRenderer::BlitToScreen(int ww, int wh) {
  auto& s = *impl_;
  if (s.outputIsWindow || !s.output.fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.output.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, s.output.width, s.output.height, 0, 0, ww, wh, GL_COLOR_BUFFER_BIT,
                    ww == s.output.width && wh == s.output.height ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
  auto& s = *impl_;
  if (!s.outputIsWindow && !s.output.fbo) return false;
  width = s.outputIsWindow ? s.windowWidth : s.output.width;
  height = s.outputIsWindow ? s.windowHeight : s.output.height;
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.outputIsWindow ? 0 : s.output.fbo);
  if (s.outputIsWindow) glReadBuffer(GL_BACK);  // the frame is not shown yet
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows run bottom to top; images run top to bottom.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = &rgba[static_cast<size_t>(y) * row];
    uint8_t* b = &rgba[static_cast<size_t>(height - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the picture is opaque
  return true;
}

}  // namespace np
