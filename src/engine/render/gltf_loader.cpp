// glTF 2.0 meshes (.gltf with its buffers, or .glb) through tinygltf. Every mesh primitive of the
// default scene's nodes becomes one sub-mesh (one material slot), placed by its node's transform;
// the first skin's joints and weights are kept for skinned renderers.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.hpp"
#include "engine/render/mesh.hpp"

namespace np {
namespace {

// Reports success without decoding anything, so a model that refers to images still loads.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;  // images come through materials, not through the model file
}

// Reads accessor element i as up to four floats (normalised integers are scaled to 0..1).
template <int N>
bool ReadAccessor(const tinygltf::Model& model, int accessorIndex, std::vector<glm::vec<N, float>>& out) {
  // A missing attribute arrives here as -1 and fails, so callers need no separate test for
  // optional ones.
  if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model.accessors.size())) return false;
  const auto& acc = model.accessors[static_cast<size_t>(accessorIndex)];
  if (acc.bufferView < 0 || acc.bufferView >= static_cast<int>(model.bufferViews.size())) return false;
  const auto& view = model.bufferViews[static_cast<size_t>(acc.bufferView)];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) return false;
  const auto& buf = model.buffers[static_cast<size_t>(view.buffer)].data;
  const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(acc.type));
  const int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(acc.componentType));
  if (comps <= 0 || csize <= 0) return false;
  // A byteStride of 0 means tightly packed elements: three floats are 12 bytes apart.
  const size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(comps * csize);
  const size_t start = view.byteOffset + acc.byteOffset;
  // The last element needs only its own bytes, not a full stride. Three 12-byte elements at stride
  // 32 need 32 * 2 + 12 = 76 bytes; asking for 96 would reject valid interleaved data.
  if (acc.count > 0 && start + stride * (acc.count - 1) + static_cast<size_t>(comps * csize) > buf.size()) return false;
  out.resize(acc.count);
  for (size_t i = 0; i < acc.count; ++i) {
    const unsigned char* p = buf.data() + start + stride * i;
    glm::vec<N, float> v(0);
    // Components the accessor lacks stay 0, and those beyond N are ignored.
    for (int c = 0; c < std::min(N, comps); ++c) {
      float f = 0;
      switch (acc.componentType) {
        // Copied bytewise because p need not be aligned for a float.
        case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, p + c * 4, 4); break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = p[c] / (acc.normalized ? 255.0f : 1.0f); break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t s;
          std::memcpy(&s, p + c * 2, 2);
          f = s / (acc.normalized ? 65535.0f : 1.0f);
          break;
        }
        // By now out already has its full size, so callers must go by the returned flag and not by
        // whether out is filled.
        default: return false;
      }
      v[c] = f;
    }
    out[i] = v;
  }
  return true;
}

// Makes the same range checks as ReadAccessor but keeps the values as integers: a float holds
// whole numbers exactly only up to 2^24, and larger 32-bit indices would be rounded.
bool ReadIndices(const tinygltf::Model& model, int accessorIndex, std::vector<uint32_t>& out) {
  if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model.accessors.size())) return false;
  const auto& acc = model.accessors[static_cast<size_t>(accessorIndex)];
  if (acc.bufferView < 0 || acc.bufferView >= static_cast<int>(model.bufferViews.size())) return false;
  const auto& view = model.bufferViews[static_cast<size_t>(acc.bufferView)];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) return false;
  const auto& buf = model.buffers[static_cast<size_t>(view.buffer)].data;
  const int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(acc.componentType));
  const size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(csize);
  const size_t start = view.byteOffset + acc.byteOffset;
  if (csize <= 0 || (acc.count > 0 && start + stride * (acc.count - 1) + static_cast<size_t>(csize) > buf.size())) return false;
  out.resize(acc.count);
  for (size_t i = 0; i < acc.count; ++i) {
    const unsigned char* p = buf.data() + start + stride * i;
    uint32_t v = 0;
    if (csize == 1) v = p[0];
    else if (csize == 2) { uint16_t s; std::memcpy(&s, p, 2); v = s; }
    else std::memcpy(&v, p, 4);
    out[i] = v;
  }
  return true;
}

// A full matrix wins over separate parts. Otherwise the parts are multiplied as translation *
// rotation * scale, so a vertex is scaled first and moved last; a part that is absent counts as
// identity.
Mat4 NodeMatrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    Mat4 m;
    // glTF and glm both store matrices column by column, so the sixteen values copy straight
    // across.
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
    return m;
  }
  Mat4 m(1);
  if (n.translation.size() == 3)
    m = glm::translate(m, Vec3(n.translation[0], n.translation[1], n.translation[2]));
  // glTF stores a quaternion as x, y, z, w while this constructor takes w first, hence index 3 in
  // front.
  if (n.rotation.size() == 4)
    m *= glm::mat4_cast(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                             static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
  if (n.scale.size() == 3) m = glm::scale(m, Vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

}  // namespace

// Walks the node tree and appends each usable primitive to one set of shared vertex and index
// arrays, then completes the skin data, bounds and normals once all vertices are in. Returns null,
// with an error logged, when the file cannot be read or yields no vertices.
std::shared_ptr<Mesh> LoadGltfMesh(const std::string& fullPath) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(SkipImage, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  const bool binary = fullPath.size() > 4 && fullPath.compare(fullPath.size() - 4, 4, ".glb") == 0;
  const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, fullPath)
                         : loader.LoadASCIIFromFile(&model, &err, &warn, fullPath);
  if (!ok) {
    Log::Error("Mesh \"", fullPath, "\" cannot be read: ", err.empty() ? "not a glTF file" : err);
    return nullptr;
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->name = fullPath;
  bool skinned = false;
  bool missingNormals = false;
  // A std::function rather than a plain lambda, because the body calls itself for the children.
  // Each call passes its accumulated matrix down, so a node's placement includes all its
  // ancestors.
  std::function<void(int, const Mat4&, int)> visit = [&](int nodeIndex, const Mat4& parent, int depth) {
    // The depth limit ends the recursion when a node's children lead back to an ancestor.
    if (nodeIndex < 0 || nodeIndex >= static_cast<int>(model.nodes.size()) || depth > 64) return;
    const auto& node = model.nodes[static_cast<size_t>(nodeIndex)];
    const Mat4 world = parent * NodeMatrix(node);
    if (node.mesh >= 0 && node.mesh < static_cast<int>(model.meshes.size())) {
      // The inverse transpose keeps normals perpendicular under uneven scale. With scale (2, 1,
      // 1), the normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the stretched
      // surface direction (2, -1, 0).
      const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(world)));
      for (const auto& prim : model.meshes[static_cast<size_t>(node.mesh)].primitives) {
        // A mode of -1 means the file gave none, which glTF defines as triangles. Points, lines,
        // strips and fans are skipped.
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
        auto attr = [&](const char* name) {
          auto it = prim.attributes.find(name);
          return it == prim.attributes.end() ? -1 : it->second;
        };
        std::vector<Vec3> pos, nrm;
        std::vector<Vec2> uv;
        // Positions are the one required attribute. A primitive skipped here gets no sub-mesh, so
        // material slots count only the primitives that were kept.
        if (!ReadAccessor<3>(model, attr("POSITION"), pos)) continue;
        const bool hasN = ReadAccessor<3>(model, attr("NORMAL"), nrm) && nrm.size() == pos.size();
        missingNormals |= !hasN;
        const bool hasUv = ReadAccessor<2>(model, attr("TEXCOORD_0"), uv) && uv.size() == pos.size();
        std::vector<uint32_t> idx;
        if (prim.indices >= 0) {
          // Leaves before anything is appended, so an unreadable primitive adds no stray vertices
          // to the mesh.
          if (!ReadIndices(model, prim.indices, idx)) continue;
        } else {
          idx.resize(pos.size());
          for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint32_t>(i);
        }
        // The primitive's own indices start at 0, so they are shifted by the vertices already
        // stored: with 24 there, its index 2 becomes 26.
        const auto base = static_cast<uint32_t>(mesh->positions.size());
        const bool useSkin = node.skin >= 0;
        for (size_t i = 0; i < pos.size(); ++i) {
          // Skinned vertices stay in the mesh's own space; the bones place them.
          mesh->positions.push_back(useSkin ? pos[i] : Vec3(world * Vec4(pos[i], 1)));
          // One entry is pushed per position even when the source has none, which keeps normals
          // and uvs parallel to positions. kUp stands in until the normals are recalculated at the
          // end.
          mesh->normals.push_back(hasN ? glm::normalize(useSkin ? nrm[i] : normalMat * nrm[i]) : kUp);
          mesh->uvs.push_back(hasUv ? uv[i] : Vec2(0));
        }
        if (useSkin) {
          std::vector<Vec4> joints, weights;
          if (ReadAccessor<4>(model, attr("JOINTS_0"), joints) && ReadAccessor<4>(model, attr("WEIGHTS_0"), weights) &&
              joints.size() == pos.size() && weights.size() == pos.size()) {
            // Earlier primitives may have had no skin, so both arrays are first brought up to
            // base. Without this, these weights would land on other primitives' vertices.
            mesh->boneIndices.resize(base);
            mesh->boneWeights.resize(base);
            for (size_t i = 0; i < pos.size(); ++i) {
              // The joints were read as floats, which hold every 16-bit number exactly, so
              // narrowing them back loses nothing.
              mesh->boneIndices.push_back(glm::u16vec4(joints[i]));
              mesh->boneWeights.push_back(weights[i]);
            }
            skinned = true;
          }
        }
        const auto first = static_cast<uint32_t>(mesh->indices.size());
        for (uint32_t i : idx)
          if (i < pos.size()) mesh->indices.push_back(base + i);
        // Cuts this primitive's part back to whole triangles: 8 indices become 6. Earlier
        // sub-meshes are untouched, as the count starts at first.
        mesh->indices.resize(first + (mesh->indices.size() - first) / 3 * 3);
        mesh->subMeshes.push_back({first, static_cast<uint32_t>(mesh->indices.size()) - first});
      }
    }
    for (int child : node.children) visit(child, world, depth + 1);
  };
  // defaultScene is negative when the file names none; the first scene is used then.
  const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
  if (sceneIndex < static_cast<int>(model.scenes.size()))
    for (int n : model.scenes[static_cast<size_t>(sceneIndex)].nodes) visit(n, Mat4(1), 0);
  else
    for (int n = 0; n < static_cast<int>(model.nodes.size()); ++n) visit(n, Mat4(1), 0);
  // Also reached when every primitive was skipped, as in a file of lines only.
  if (mesh->positions.empty()) {
    Log::Error("Mesh \"", fullPath, "\" has no triangles");
    return nullptr;
  }
  if (skinned) {
    // Unskinned primitives after the last skinned one left these arrays short; the added vertices
    // get zero weights.
    mesh->boneIndices.resize(mesh->positions.size());
    mesh->boneWeights.resize(mesh->positions.size(), Vec4(0));
    const auto& skin = model.skins.empty() ? tinygltf::Skin{} : model.skins[0];
    // Identity is what glTF prescribes when a skin has no inverse bind matrices. It also stays for
    // joints beyond the accessor's count, or for all of them if the buffer is too short.
    mesh->bindPoses.assign(skin.joints.size(), Mat4(1));
    if (skin.inverseBindMatrices >= 0) {
      const auto& acc = model.accessors[static_cast<size_t>(skin.inverseBindMatrices)];
      const auto& view = model.bufferViews[static_cast<size_t>(acc.bufferView)];
      const auto& buf = model.buffers[static_cast<size_t>(view.buffer)].data;
      const size_t start = view.byteOffset + acc.byteOffset;
      // Each matrix is 16 floats of 4 bytes, so 64 bytes, read back to back.
      if (start + acc.count * 64 <= buf.size())
        for (size_t i = 0; i < std::min(acc.count, mesh->bindPoses.size()); ++i)
          std::memcpy(glm::value_ptr(mesh->bindPoses[i]), buf.data() + start + i * 64, 64);
    }
  }
  mesh->RecalculateBounds();
  // One primitive without normals is enough to trigger this, and the call is made for the mesh as
  // a whole.
  if (missingNormals) mesh->RecalculateNormals();
  // Grown one vertex at a time: give back what the arrays reserved beyond their size.
  mesh->positions.shrink_to_fit();
  mesh->normals.shrink_to_fit();
  mesh->uvs.shrink_to_fit();
  mesh->indices.shrink_to_fit();
  mesh->subMeshes.shrink_to_fit();
  mesh->boneIndices.shrink_to_fit();
  mesh->boneWeights.shrink_to_fit();
  return mesh;
}

}  // namespace np
