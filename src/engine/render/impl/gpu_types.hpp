// The GPU copies of textures and meshes (OpenGL object names). Their destructors, in the GL
// backend, free the objects only while the context that made them is still alive.
#pragma once
#include <cstdint>

#include "engine/render/mesh.hpp"
#include "engine/render/texture.hpp"

namespace np {

struct Texture::Gpu {
  uint32_t texture = 0;
  uint64_t version = 0;
  uint32_t context = 0;
  ~Gpu();
};

struct Mesh::Gpu {
  uint32_t vao = 0, vbo = 0, ibo = 0;
  uint64_t version = 0;
  bool shortIndices = false;  // 16-bit indices (meshes of at most 65536 vertices)
  uint32_t context = 0;
  ~Gpu();
};

// Bumped whenever a GL context is created or destroyed; 0 means none is current.
uint32_t& CurrentGlContext();

}  // namespace np
