/*
 * Frees a texture's or mesh's OpenGL names only while the context that made them is current, since
 * another context may use the same numbers.
 */
#include "engine/render/impl/gl.hpp"
#include "engine/render/impl/gpu_types.hpp"

namespace np {

uint32_t& CurrentGlContext() {
  static uint32_t context = 0;
  return context;
}

Texture::Gpu::~Gpu() {
  if (texture && context != 0 && context == CurrentGlContext()) glDeleteTextures(1, &texture);
}

Mesh::Gpu::~Gpu() {
  if (context == 0 || context != CurrentGlContext()) return;
  if (vao) glDeleteVertexArrays(1, &vao);
  if (vbo) glDeleteBuffers(1, &vbo);
  if (ibo) glDeleteBuffers(1, &ibo);
}

}  // namespace np
