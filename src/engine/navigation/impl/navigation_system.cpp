/*
 * Builds a walkable mesh from a world's fixed colliders and moves a crowd of agents over it, while
 * obstacles carve holes at run time. Triangles become height-layer tiles in a tile cache,
 * rasterised here or loaded from a baked file, and the cache turns them into the polygons that
 * queries and the crowd use. Agents and obstacles stay registered when the mesh is cleared: they
 * lose just their crowd seat or cache reference, and a later build takes them up again. Carving is
 * queued, and a flush can invalidate polygon references, so lookups flush first. AfterUpdate
 * re-carves moved obstacles, steps the crowd and writes the result to the transforms.
 */
#include "engine/navigation/impl/navigation_system.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include "engine/core/log.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/field_codecs.hpp"

namespace np {

namespace {

// Seats in the crowd. An agent beyond them stays registered with crowdIndex -1, and AfterUpdate
// tries to place it again.
constexpr int kMaxAgents = 128;
constexpr int kMaxObstacles = 256;
// Bounds the layers RasterizeTile emits for a tile and scales the tile capacity of both the cache
// and the mesh, so the two uses must stay in step.
constexpr int kLayersPerTile = 8;
// A path through more polygons than this is cut short. Its last polygon is then not the goal's, so
// it is reported as partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 64;
// WalkableProcess sets this bit on each polygon and the query filter asks for it; a polygon
// without it would be invisible to searches.
constexpr unsigned short kWalkFlag = 1;

// Tiles are kept uncompressed: memory is small and rebuilding carved tiles stays fast.
struct PlainCompressor : dtTileCacheCompressor {
  // The copy needs exactly as many bytes as its input, so this is also the precise output size.
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

// The cache calls this for a tile's polygons just before it makes mesh data of them, on the first
// build and again after each carve.
struct WalkableProcess : dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* areas, unsigned short* flags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      // A single area means the filter's cost is the same everywhere, so paths are chosen by
      // distance alone.
      areas[i] = 0;
      flags[i] = kWalkFlag;
    }
  }
};

Vec3 V(const float* p) { return Vec3(p[0], p[1], p[2]); }

// Rounds up to a power of two: 160 gives 256, and anything up to 1 gives 1.
int NextPow2(int v) {
  int r = 1;
  while (r < v) r <<= 1;
  return r;
}
// The smallest r with 2^r >= v, so it rounds up too: 256 gives 8, 257 gives 9.
int Log2(int v) {
  int r = 0;
  while ((1 << r) < v) ++r;
  return r;
}

// A baked mesh file: this header, then the tiles, each as its size and its bytes. The payload
// hash catches a damaged file before Detour reads a tile.
constexpr uint32_t kBakeMagic = 0x4e504e56;  // "NPNV"
constexpr uint32_t kBakeVersion = 2;         // raise when the builder or the format changes
// Written and read as raw bytes, so the order and types of the fields are the file format. They
// pack into 48 bytes with no padding; keep it so, because padding bytes would hold arbitrary
// values.
struct BakeHeader {
  uint32_t magic = kBakeMagic;
  uint32_t version = kBakeVersion;
  // BakeKey of the geometry and settings the tiles were made from; a different key makes the file
  // stale rather than damaged.
  uint64_t key = 0;
  int32_t tilesX = 0, tilesZ = 0;
  int32_t tileCount = 0;
  // Must be zero on loading; any other value counts as damage.
  int32_t reserved = 0;
  uint64_t payloadBytes = 0;
  uint64_t payloadHash = 0;
};

// A word-at-a-time hash: the house's triangles hash in well under a millisecond.
class Hasher {
 public:
  // Whole 8-byte words first, then the remaining bytes padded with zeros and combined with the
  // length in the top byte. Twelve bytes give one word, then a tail of four bytes with 12 on top.
  // The length keeps data that differs just by trailing zeros apart, and it is mixed in even when
  // no bytes remain.
  void Add(const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      Mix(w);
    }
    uint64_t tail = 0;
    if (n > i) std::memcpy(&tail, p + i, n - i);
    Mix(tail ^ (static_cast<uint64_t>(n) << 56));
  }
  // Hashes the object's own bytes, so T must be plain data without padding or pointers. An array
  // argument is hashed whole.
  template <class T>
  void Add(const T& value) {
    Add(&value, sizeof(value));
  }
  // Leaves the state untouched, so more data may be added after reading it.
  uint64_t value() const { return h_ ^ (h_ >> 31); }

 private:
  void Mix(uint64_t w) {
    h_ = (h_ ^ w) * 0x9e3779b97f4a7c15ull;
    h_ ^= h_ >> 29;
  }
  uint64_t h_ = 0xcbf29ce484222325ull;
};

// The header comes by value: the caller fills in the key and grid, and the counts and hash are
// completed on this copy. The tile buffers are read here and stay owned by whoever passed them.
void WriteBaked(const std::string& file, BakeHeader header, const std::vector<std::pair<unsigned char*, int>>& tiles) {
  Hasher payload;
  for (auto& t : tiles) {
    // The size goes in before the bytes, as a 4-byte integer. LoadBaked hashes in the same order,
    // and the two must change together.
    payload.Add(t.second);
    payload.Add(t.first, static_cast<size_t>(t.second));
    header.payloadBytes += sizeof(int32_t) + static_cast<uint64_t>(t.second);
  }
  header.tileCount = static_cast<int32_t>(tiles.size());
  header.payloadHash = payload.value();
  std::error_code ec;
  // An error here is not looked at: if the folder is missing, opening the file below fails and is
  // reported there.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  // The data goes to a neighbouring file first and is renamed when complete, so an interrupted
  // write does not leave half a mesh under the real name.
  const std::string tmp = file + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    for (auto& t : tiles) {
      const int32_t size = t.second;
      out.write(reinterpret_cast<const char*>(&size), sizeof(size));
      out.write(reinterpret_cast<const char*>(t.first), t.second);
    }
    // Closing flushes the last buffered bytes, so a full disk may show up only now. That is why
    // the stream is tested after it, and the rename waits for the test.
    out.close();
    if (out) {
      std::filesystem::rename(tmp, file, ec);
      if (!ec) return;
    }
  }
  // Reached when either the writing or the rename failed; the partial file is removed.
  std::filesystem::remove(tmp, ec);
  Log::Warning("Navigation mesh: could not write the baked mesh \"", file, "\"");
}

}  // namespace

// ---- Geometry ----------------------------------------------------------------------------------

void NavGeometry::AddTriangle(Vec3 a, Vec3 b, Vec3 c) {
  // Three floats make a vertex, so this is the index the first new corner will get. Corners are
  // not shared between triangles.
  const int base = static_cast<int>(vertices.size() / 3);
  for (Vec3 v : {a, b, c}) {
    // The very first vertex sets both bounds. Growing them from their initial values instead could
    // leave a point in the box that no triangle touches.
    if (triangles.empty() && vertices.empty()) {
      for (int i = 0; i < 3; ++i) bmin[i] = bmax[i] = v[i];
    }
    for (int i = 0; i < 3; ++i) {
      bmin[i] = std::min(bmin[i], v[i]);
      bmax[i] = std::max(bmax[i], v[i]);
      vertices.push_back(v[i]);
    }
  }
  triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

// The bits of a corner's index pick its side: bit 0 for x, bit 1 for y, bit 2 for z, so corner 5
// is (+, -, +). kFaces relies on this numbering. For example {2, 6, 7} lies on the +y side, and
// its edges (0, 0, 1) and (1, 0, 1) have the cross product (0, 1, 0), which points up.
void NavGeometry::AddBox(const Mat4& m, Vec3 center, Vec3 size) {
  Vec3 c[8];
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1 ? 0.5f : -0.5f), (i & 2 ? 0.5f : -0.5f), (i & 4 ? 0.5f : -0.5f));
    c[i] = Vec3(m * Vec4(center + corner * size, 1));
  }
  // Faces wound counter-clockwise seen from outside (Recast wants upward faces so).
  static const int kFaces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                    {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
  for (auto& f : kFaces) AddTriangle(c[f[0]], c[f[1]], c[f[2]]);
}

// Covers what shapes the tiles: the format version, the settings and the geometry, bit for bit. A
// new setting that changes the tiles must be added here, or old files would still match. The order
// of the triangles counts as well, so the same colliders collected in another order give another
// key.
uint64_t NavigationSystem::BakeKey(const NavGeometry& g, const Settings& s) {
  Hasher h;
  h.Add(kBakeVersion);
  const float sv[6] = {s.agentRadius, s.agentHeight, s.agentClimb, s.agentMaxSlope, s.cellSize, s.cellHeight};
  h.Add(sv);
  h.Add(s.tileSize);
  h.Add(s.layerMask);
  h.Add(g.vertices.data(), g.vertices.size() * sizeof(float));
  h.Add(g.triangles.data(), g.triangles.size() * sizeof(int));
  return h.value();
}

// Gathers world-space triangles of what stands still. Triggers, disabled colliders, character
// shapes and layers outside the mask are passed over.
NavGeometry NavigationSystem::CollectGeometry(World& world, uint32_t layerMask) {
  NavGeometry g;
  for (Collider* c : world.FindComponents<Collider>()) {
    if (!c->isActiveAndEnabled() || c->_isTrigger || c->shape() == ColliderShape::Character) continue;
    // The shift binds tighter than the final mask: layer 3 tests bit 3 of layerMask. Masking the
    // layer with 31 keeps the shift within the 32 bits.
    if (!(layerMask >> (c->gameObject().layer() & 31) & 1u)) continue;
    // Things that can move must not be baked into the floor. Obstacles carve the finished mesh
    // instead, and an agent's own collider would otherwise leave a hole or a step where it stood.
    if (c->attachedRigidbody() || c->GetComponentInParent<NavMeshObstacle>() || c->GetComponentInParent<NavMeshAgent>())
      continue;
    const Transform& t = c->transform();
    const Mat4& m = t.localToWorldMatrix();
    switch (c->shape()) {
      case ColliderShape::Box: {
        auto* b = static_cast<BoxCollider*>(c);
        g.AddBox(m, b->_center, b->_size);
        break;
      }
      case ColliderShape::Mesh: {
        auto* mc = static_cast<MeshCollider*>(c);
        const int n = static_cast<int>(mc->_vertices.size());
        // Written as i + 2 so that one or two leftover indices at the end are ignored instead of
        // read past the end.
        for (size_t i = 0; i + 2 < mc->_indices.size(); i += 3) {
          const int a = mc->_indices[i], b = mc->_indices[i + 1], d = mc->_indices[i + 2];
          // A triangle that names a vertex outside the mesh is dropped; the rest of the mesh is
          // still used.
          if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
          // Recast treats clockwise-from-above as upward; our meshes are counter-clockwise.
          g.AddTriangle(Vec3(m * Vec4(mc->_vertices[static_cast<size_t>(a)], 1)),
                        Vec3(m * Vec4(mc->_vertices[static_cast<size_t>(d)], 1)),
                        Vec3(m * Vec4(mc->_vertices[static_cast<size_t>(b)], 1)));
        }
        break;
      }
      default: {
        // Round shapes walk like their bounding box.
        const Bounds b = c->bounds();
        // The bounds are in world space already, hence the identity matrix.
        g.AddBox(Mat4(1), b.center, b.size());
        break;
      }
    }
  }
  return g;
}

// ---- Building ----------------------------------------------------------------------------------

NavigationSystem::NavigationSystem(World& world) : world_(world) {
  filter_.setIncludeFlags(kWalkFlag);
  filter_.setExcludeFlags(0);
}

NavigationSystem::~NavigationSystem() {
  for (AgentState& s : agents_)
    if (s.agent && detail::Resolve(s.agent->Id())) s.agent->slot_ = -1;
  for (NavMeshObstacle* o : obstacles_)
    if (detail::Resolve(o->Id())) o->ref_ = 0;
  Clear();
}

// The crowd and the query point into the mesh, so they are freed before it. Crowd indices and
// obstacle references belong to the freed objects and are reset along with them, while the lists
// themselves are kept for the next build. The free functions accept null, so clearing twice does
// no harm.
void NavigationSystem::Clear() {
  for (AgentState& s : agents_) s.crowdIndex = -1;
  for (NavMeshObstacle* o : obstacles_) o->ref_ = 0;
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  dtFreeNavMeshQuery(query_);
  query_ = nullptr;
  dtFreeTileCache(tileCache_);
  tileCache_ = nullptr;
  dtFreeNavMesh(navMesh_);
  navMesh_ = nullptr;
  polygonCount_ = 0;
  floor_.Clear();
}

namespace {

// The buffers come from Detour's allocator and are not freed with this struct. Whoever receives it
// must hand each one to the cache or call dtFree on it.
struct TileLayers {
  std::vector<std::pair<unsigned char*, int>> layers;
};

// Voxelises the triangles over one tile (plus its border) into height layers for the cache.
bool RasterizeTile(const NavGeometry& geo, const std::vector<int>& tris, const rcConfig& base, int tx, int tz,
                   dtTileCacheCompressor& comp, TileLayers& out, rcContext& ctx) {
  // Tile bounds on the floor plan, then widened by the border; the height range stays that of the
  // whole geometry. With 64 cells of 0.25 m, tile 2 covers 32 to 48 m from the origin, and a
  // border of 5 cells widens that to 30.75 to 49.25 m.
  rcConfig cfg = base;
  const float tcs = cfg.tileSize * cfg.cs;
  cfg.bmin[0] = base.bmin[0] + tx * tcs;
  cfg.bmin[2] = base.bmin[2] + tz * tcs;
  cfg.bmax[0] = cfg.bmin[0] + tcs;
  cfg.bmax[2] = cfg.bmin[2] + tcs;
  cfg.bmin[0] -= cfg.borderSize * cfg.cs;
  cfg.bmin[2] -= cfg.borderSize * cfg.cs;
  cfg.bmax[0] += cfg.borderSize * cfg.cs;
  cfg.bmax[2] += cfg.borderSize * cfg.cs;

  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* chf = nullptr;
  rcHeightfieldLayerSet* lset = nullptr;
  bool ok = false;
  // Runs once; the loop exists so that a failing step can break to the cleanup below, where the
  // pointers not yet allocated are null.
  do {
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) break;
    std::vector<int> local;
    for (int t : tris) {
      // Index 0 is x and index 1 is z. The test compares bounding rectangles, so a triangle that
      // merely passes near a corner of the tile is kept, which costs time but does no harm.
      float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
      for (int k = 0; k < 3; ++k) {
        const float* v = &geo.vertices[static_cast<size_t>(geo.triangles[static_cast<size_t>(t * 3 + k)]) * 3];
        lo[0] = std::min(lo[0], v[0]);
        hi[0] = std::max(hi[0], v[0]);
        lo[1] = std::min(lo[1], v[2]);
        hi[1] = std::max(hi[1], v[2]);
      }
      if (hi[0] < cfg.bmin[0] || lo[0] > cfg.bmax[0] || hi[1] < cfg.bmin[2] || lo[1] > cfg.bmax[2]) continue;
      // The indices still refer to the full vertex array, which is why that array is passed whole
      // to Recast below.
      local.insert(local.end(), geo.triangles.begin() + t * 3, geo.triangles.begin() + t * 3 + 3);
    }
    // A tile with nothing over it is a success with no layers, not an error.
    if (local.empty()) {
      ok = true;
      break;
    }
    const int nt = static_cast<int>(local.size() / 3);
    // Zero means not walkable. Marking raises just the triangles within the slope limit; steeper
    // ones are still rasterised, since they block the way and limit headroom.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    const int nv = static_cast<int>(geo.vertices.size() / 3);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geo.vertices.data(), nv, local.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, geo.vertices.data(), nv, local.data(), areas.data(), nt, *solid, cfg.walkableClimb))
      break;
    // This filter comes first because it can make a span walkable when it lies within climbing
    // height above a walkable one. Run after the other two, it could bring back spans they had
    // just ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    chf = rcAllocCompactHeightfield();
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) break;
    // Pulls the walkable area back from walls and edges by the agent's radius, so the mesh
    // describes where an agent's centre may be. The border supplies the cells beyond the tile's
    // edge; without them the seams between tiles would be eroded as well.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) break;
    lset = rcAllocHeightfieldLayerSet();
    if (!rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset)) break;
    ok = true;
    // Layers beyond the limit are left out, since the cache and mesh are sized for no more.
    for (int i = 0; i < std::min(lset->nlayers, kLayersPerTile); ++i) {
      const rcHeightfieldLayer& layer = lset->layers[i];
      dtTileCacheLayerHeader header;
      header.magic = DT_TILECACHE_MAGIC;
      header.version = DT_TILECACHE_VERSION;
      header.tx = tx;
      // Detour's tile y runs along the world's z.
      header.ty = tz;
      header.tlayer = i;
      dtVcopy(header.bmin, layer.bmin);
      dtVcopy(header.bmax, layer.bmax);
      // These fields are single bytes. The layer has had its border removed, so its sides equal
      // the tile size, which Build holds to 200 at most; 256 would wrap to 0.
      header.width = static_cast<unsigned char>(layer.width);
      header.height = static_cast<unsigned char>(layer.height);
      header.minx = static_cast<unsigned char>(layer.minx);
      header.maxx = static_cast<unsigned char>(layer.maxx);
      header.miny = static_cast<unsigned char>(layer.miny);
      header.maxy = static_cast<unsigned char>(layer.maxy);
      header.hmin = static_cast<unsigned short>(layer.hmin);
      header.hmax = static_cast<unsigned short>(layer.hmax);
      unsigned char* data = nullptr;
      int size = 0;
      // Layers made before a failure stay in the output, so the caller must deal with them even
      // when the result is false.
      if (dtStatusFailed(dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas, layer.cons, &data, &size))) {
        ok = false;
        break;
      }
      out.layers.emplace_back(data, size);
    }
  } while (false);
  rcFreeHeightfieldLayerSet(lset);
  rcFreeCompactHeightfield(chf);
  rcFreeHeightField(solid);
  return ok;
}

// Adds the tiles of a baked mesh to the cache when the file is whole and made for this geometry.
NavigationSystem::Baked LoadBaked(const std::string& file, const BakeHeader& expected, const dtTileCacheParams& params,
                                  dtTileCache& cache, std::string& problem) {
  using Baked = NavigationSystem::Baked;
  // Opened at the end so that the position gives the file's size.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return Baked::Missing;
  const auto size = static_cast<uint64_t>(in.tellg());
  in.seekg(0);
  BakeHeader stored;
  if (size < sizeof(stored) || !in.read(reinterpret_cast<char*>(&stored), sizeof(stored)) || stored.magic != kBakeMagic) {
    problem = "not a baked navigation mesh";
    return Baked::Damaged;
  }
  // Checked before the remaining fields, because another format version may lay those out
  // differently. Stale is an ordinary outcome after the scene changed, so no problem text is
  // given.
  if (stored.version != kBakeVersion || stored.key != expected.key) return Baked::Stale;
  // The payload length must equal what really follows the header. This bounds the allocation below
  // by the true size of the file, whatever the header claims.
  if (stored.tilesX != expected.tilesX || stored.tilesZ != expected.tilesZ || stored.tileCount < 0 ||
      stored.tileCount > params.maxTiles || stored.reserved != 0 || stored.payloadBytes != size - sizeof(stored)) {
    problem = "its size does not match its header";
    return Baked::Damaged;
  }
  std::vector<unsigned char> payload(static_cast<size_t>(stored.payloadBytes));
  if (!in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(payload.size()))) {
    problem = "it could not be read";
    return Baked::Damaged;
  }
  // Tiles are checked against the payload hash before any reaches Detour.
  Hasher h;
  // Offset and size of each tile within the payload. Nothing is added to the cache until the whole
  // payload has been checked.
  std::vector<std::pair<size_t, int32_t>> tiles;
  size_t at = 0;
  for (int i = 0; i < stored.tileCount; ++i) {
    int32_t tileSize = 0;
    // The offset never passes the end of the payload, so this unsigned subtraction cannot wrap;
    // both checks in the loop keep that true.
    if (payload.size() - at < sizeof(tileSize)) break;
    std::memcpy(&tileSize, payload.data() + at, sizeof(tileSize));
    at += sizeof(tileSize);
    if (tileSize <= 0 || static_cast<size_t>(tileSize) > payload.size() - at) break;
    h.Add(tileSize);
    h.Add(payload.data() + at, static_cast<size_t>(tileSize));
    tiles.emplace_back(at, tileSize);
    at += static_cast<size_t>(tileSize);
  }
  // The offset must land exactly on the end: bytes left over after the last tile count as damage
  // too.
  if (tiles.size() != static_cast<size_t>(stored.tileCount) || at != payload.size() || h.value() != stored.payloadHash) {
    problem = "its tiles do not match their checksum";
    return Baked::Damaged;
  }
  for (auto [offset, tileSize] : tiles) {
    // The cache frees accepted tiles with dtFree, so each needs its own block from dtAlloc and
    // cannot point into the payload. A refused tile still belongs to this function.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(tileSize), DT_ALLOC_PERM));
    std::memcpy(data, payload.data() + offset, static_cast<size_t>(tileSize));
    if (dtStatusFailed(cache.addTile(data, tileSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
      dtFree(data);
      problem = "a tile was refused";
      return Baked::Damaged;
    }
  }
  return Baked::Loaded;
}

}  // namespace

// Replaces whatever mesh there was and returns true when the new one has at least one polygon
// after carving. On the failure paths the old mesh is gone too, and the agents stay registered but
// unplaced.
bool NavigationSystem::Build(const NavGeometry& geo, const Settings& s, const BakeFiles& files, Baked* baked,
                             std::string* problem) {
  if (baked) *baked = Baked::NotAsked;
  Clear();
  settings_ = s;
  if (geo.empty()) {
    Log::Warning("Navigation mesh: the scene has no walkable geometry");
    RebuildCrowd();
    return false;
  }
  // The lower limits keep the divisions below away from zero or tiny cells.
  const float cs = std::max(0.02f, s.cellSize), ch = std::max(0.01f, s.cellHeight);
  const int tileSize = std::clamp(s.tileSize, 16, 200);
  // The size of the world is checked before anything is allocated: a world too wide would ask
  // for more tiles than a mesh can address (and its grid size would overflow an int).
  const double width = static_cast<double>(geo.bmax[0]) - geo.bmin[0], depth = static_cast<double>(geo.bmax[2]) - geo.bmin[2];
  const double height = static_cast<double>(geo.bmax[1]) - geo.bmin[1];
  // The finite test is needed on its own: a comparison with NaN is false, so a NaN extent would
  // slip past the size limit.
  if (!std::isfinite(width) || !std::isfinite(depth) || !std::isfinite(height) ||
      std::max({width, depth, height}) > static_cast<double>(s.maxWorldSize)) {
    Log::Error("Navigation mesh: the walkable geometry spans ", static_cast<float>(width), " x ", static_cast<float>(height),
               " x ", static_cast<float>(depth), " m, more than the ", s.maxWorldSize, " m a mesh is built for: no mesh");
    RebuildCrowd();
    return false;
  }
  const double tileMetres = static_cast<double>(tileSize) * cs;
  // The small addition makes a flat or zero extent count as one tile and an exact multiple as one
  // more: 32 m in tiles of 16 m counts 3. The estimate errs towards refusing, which suits a limit.
  const double tileCount = std::ceil(width / tileMetres + 1e-9) * std::ceil(depth / tileMetres + 1e-9);
  // 16384 tile slots at 8 layers each allow 2048 places on the floor plan. The limit matches the
  // cap of 14 tile bits further down.
  if (tileCount * kLayersPerTile > static_cast<double>(1 << 14)) {
    Log::Error("Navigation mesh: ", width, " x ", depth, " m in tiles of ", tileMetres, " m needs ", tileCount,
               " tiles, more than a mesh holds: no mesh (use larger tiles or cells)");
    RebuildCrowd();
    return false;
  }

  rcConfig cfg{};
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = std::clamp(s.agentMaxSlope, 0.0f, 89.0f);
  // Sizes in cells are rounded to the strict side: height and radius up, climb down. A height of
  // 1.75 m in cells of 0.2 m needs 9, a climb of 0.5 m allows 2, and a radius of 0.4 m in cells of
  // 0.25 m takes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = tileSize;
  // Erosion reaches in by the radius, and three more cells give the filters neighbours to look at.
  // For a radius of 2 cells and tiles of 64, the border is 5 and the grid 74 cells wide.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = cs * 6;
  cfg.detailSampleMaxError = ch;
  rcVcopy(cfg.bmin, geo.bmin);
  rcVcopy(cfg.bmax, geo.bmax);
  // Rasterising clips to these bounds, so they get a metre below the lowest floor and standing
  // room above the highest. A flat scene would otherwise have no height at all.
  cfg.bmin[1] -= 1;
  cfg.bmax[1] += s.agentHeight + 1;
  int gw = 0, gh = 0;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cs, &gw, &gh);
  // Rounded up so the last partial tile is covered: 130 cells in tiles of 64 take 3.
  const int tw = (gw + tileSize - 1) / tileSize, th = (gh + tileSize - 1) / tileSize;

  // Origin, cell size and tile size must agree with the mesh parameters below, or the tile
  // coordinates of cache and mesh would mean different places. The agent's sizes are in metres
  // here, not in cells as in rcConfig.
  dtTileCacheParams tcp{};
  rcVcopy(tcp.orig, cfg.bmin);
  tcp.cs = cs;
  tcp.ch = ch;
  tcp.width = tileSize;
  tcp.height = tileSize;
  tcp.walkableHeight = s.agentHeight;
  tcp.walkableRadius = s.agentRadius;
  tcp.walkableClimb = s.agentClimb;
  tcp.maxSimplificationError = cfg.maxSimplificationError;
  tcp.maxTiles = tw * th * kLayersPerTile;
  tcp.maxObstacles = kMaxObstacles;

  // The cache keeps plain pointers to these three helpers, so they are members and must outlive
  // it. Replacing them is possible here because Clear has already freed the previous cache.
  alloc_ = std::make_unique<dtTileCacheAlloc>();
  compressor_ = std::make_unique<PlainCompressor>();
  process_ = std::make_unique<WalkableProcess>();
  tileCache_ = dtAllocTileCache();
  if (!tileCache_ || dtStatusFailed(tileCache_->init(&tcp, alloc_.get(), compressor_.get(), process_.get()))) {
    Log::Error("Navigation mesh: could not set up the tile cache");
    Clear();
    return false;
  }
  dtNavMeshParams nmp{};
  rcVcopy(nmp.orig, cfg.bmin);
  nmp.tileWidth = tileSize * cs;
  nmp.tileHeight = tileSize * cs;
  // Tiles and polygons share 22 bits of a 32-bit polygon reference; the other 10 tell a rebuilt
  // tile from its predecessor. For 5 x 4 tiles, 160 slots round up to 256: 8 bits for tiles,
  // leaving 14, or 16384 polygons per tile.
  const int tileBits = std::min(Log2(NextPow2(tw * th * kLayersPerTile)), 14);
  nmp.maxTiles = 1 << tileBits;
  nmp.maxPolys = 1 << (22 - tileBits);
  navMesh_ = dtAllocNavMesh();
  if (!navMesh_ || dtStatusFailed(navMesh_->init(&nmp))) {
    Log::Error("Navigation mesh: could not set up the mesh for ", tw, " x ", th, " tiles");
    Clear();
    return false;
  }

  // Used twice: as what a baked file has to match, and as the header of a newly written one.
  BakeHeader header;
  header.key = BakeKey(geo, s);
  header.tilesX = tw;
  header.tilesZ = th;
  bool loaded = false;
  if (!files.read.empty()) {
    std::string why;
    const Baked outcome = LoadBaked(files.read, header, tcp, *tileCache_, why);
    loaded = outcome == Baked::Loaded;
    if (baked) *baked = outcome;
    if (problem) *problem = why;
    if (!loaded) {
      // Whatever a damaged file managed to add goes; the build starts from an empty cache.
      dtFreeTileCache(tileCache_);
      tileCache_ = dtAllocTileCache();
      if (!tileCache_ || dtStatusFailed(tileCache_->init(&tcp, alloc_.get(), compressor_.get(), process_.get()))) {
        Log::Error("Navigation mesh: could not set up the tile cache again");
        Clear();
        return false;
      }
    }
  }

  if (!loaded) {
    // The false turns off Recast's logging and timing.
    rcContext ctx(false);
    // Each tile is given all the triangles and picks out its own, so the work grows with tiles
    // times triangles.
    std::vector<int> all(geo.triangles.size() / 3);
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    std::vector<std::pair<unsigned char*, int>> tiles;
    for (int z = 0; z < th; ++z)
      for (int x = 0; x < tw; ++x) {
        TileLayers layers;
        // A failed tile leaves a gap and the build goes on with the others; any layers it did
        // produce are still used.
        if (!RasterizeTile(geo, all, cfg, x, z, *compressor_, layers, ctx))
          Log::Warning("Navigation mesh: tile ", x, ",", z, " could not be built");
        for (auto& l : layers.layers) {
          // Once accepted, the buffer belongs to the cache. A refused one is freed here and left
          // out of the baked file.
          if (dtStatusFailed(tileCache_->addTile(l.first, l.second, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(l.first);
            continue;
          }
          tiles.push_back(l);
        }
      }
    // The cache now owns these buffers but keeps them in place, so they can still be read. They
    // hold the floor before any carving, so a baked file does not depend on where obstacles stood.
    if (!files.write.empty()) WriteBaked(files.write, header, tiles);
  }
  // Needed for loaded tiles as well: the file stores height layers, and the polygons are made from
  // them here.
  for (int z = 0; z < th; ++z)
    for (int x = 0; x < tw; ++x) tileCache_->buildNavMeshTilesAt(x, z, navMesh_);

  query_ = dtAllocNavMeshQuery();
  // The number of search nodes. A search that uses them all up ends with a path to the nearest
  // place it reached.
  if (!query_ || dtStatusFailed(query_->init(navMesh_, 4096))) {
    Log::Error("Navigation mesh: could not set up path queries");
    Clear();
    return false;
  }
  CountPolygons();
  // Taken from the triangles rather than the tiles, so it is built the same way whether or not a
  // baked file was loaded.
  floor_.Build(geo, s.agentMaxSlope);
  // Obstacles that were waiting for a mesh carve it now.
  for (NavMeshObstacle* o : obstacles_) CarveObstacle(*o);
  // Carving is finished before the crowd is rebuilt, so agents are placed on the final polygons.
  FlushObstacles();
  RebuildCrowd();
  return polygonCount_ > 0;
}

void NavigationSystem::CountPolygons() {
  polygonCount_ = 0;
  if (!navMesh_) return;
  // The const pointer is needed: Detour's non-const getTile is private.
  const dtNavMesh* nm = navMesh_;
  for (int i = 0; i < nm->getMaxTiles(); ++i) {
    const dtMeshTile* t = nm->getTile(i);
    // Slots without a tile have no header.
    if (t && t->header) polygonCount_ += static_cast<size_t>(t->header->polyCount);
  }
}

// Makes a new crowd for the current mesh and seats the registered agents in it. Paths are lost in
// the process, because placing an agent resets them; one that finds no mesh nearby is tried again
// in AfterUpdate.
void NavigationSystem::RebuildCrowd() {
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  for (AgentState& s : agents_) s.crowdIndex = -1;
  if (!navMesh_) return;
  crowd_ = dtAllocCrowd();
  if (!crowd_) return;
  float maxRadius = settings_.agentRadius;
  for (AgentState& s : agents_)
    if (s.agent) maxRadius = std::max(maxRadius, s.agent->_radius);
  // Sized for the largest agent known now: radii of 0.3 and 0.5 give 1.0. A bigger agent added
  // later does not change it until the next rebuild.
  if (!crowd_->init(kMaxAgents, std::max(maxRadius, 0.1f) * 2, navMesh_)) {
    Log::Error("Navigation mesh: could not set up the agents' crowd");
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    return;
  }
  // Set 0 is the one Place selects for the agents, so these adjustments reach all of them.
  dtObstacleAvoidanceParams params = *crowd_->getObstacleAvoidanceParams(0);
  params.adaptiveDivs = 5;
  params.adaptiveRings = 2;
  params.adaptiveDepth = 2;
  crowd_->setObstacleAvoidanceParams(0, &params);
  for (AgentState& s : agents_)
    if (s.agent) Place(s, s.agent->transform().position() - Vec3(0, s.agent->_baseOffset, 0));
}

Vec3 NavigationSystem::OnFloor(Vec3 p) const {
  // The mesh lies within a height cell of the floor, and within a step of the stairs it crosses;
  // the face looked for is the highest in that reach, never one over an agent's head.
  const float ch = std::max(0.01f, settings_.cellHeight);
  // With cells 0.1 m high, a climb of 0.4 m and a height of 1.8 m, the search spans 0.4 m both
  // ways. An agent 0.5 m tall looks up by just 0.3 m, so a low ceiling's upper side is not
  // mistaken for its floor.
  const float reach = std::max(2 * ch, settings_.agentClimb);
  const float above = std::min(reach, std::max(ch, settings_.agentHeight - 2 * ch));
  // With no face in reach the point on the mesh is kept as it is.
  if (const std::optional<float> y = floor_.Under(p, above, reach)) p.y = *y;
  return p;
}

// ---- Queries -----------------------------------------------------------------------------------

bool NavigationSystem::Snap(Vec3 p, Vec3 halfExtents, dtPolyRef& ref, Vec3& onMesh) {
  // Finding nothing is not an error to Detour: the call succeeds and leaves the reference at 0, so
  // both are tested. Pending carving is applied first, since it could replace the polygon just
  // found.
  ref = 0;
  if (!query_) return false;
  FlushObstacles();
  float nearest[3];
  if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, &filter_, &ref, nearest)) || !ref) return false;
  onMesh = V(nearest);
  return true;
}

bool NavigationSystem::CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path) {
  path.Clear();
  const Vec3 snap(NavMesh::kSnapHorizontal, NavMesh::kSnapVertical, NavMesh::kSnapHorizontal);
  dtPolyRef startRef, endRef;
  Vec3 start, end;
  // The first Snap applies any pending carving, so the second has nothing left to flush and
  // startRef stays valid.
  if (!Snap(from, snap, startRef, start) || !Snap(to, snap, endRef, end)) return false;
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  const dtStatus st = query_->findPath(startRef, endRef, &start.x, &end.x, &filter_, polys, &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return false;
  const bool complete = polys[npolys - 1] == endRef && !dtStatusDetail(st, DT_PARTIAL_RESULT);
  // The goal was out of reach, so the path ends at the point of the last polygon that is closest
  // to it.
  if (!complete) {
    float closest[3];
    if (dtStatusSucceed(query_->closestPointOnPoly(polys[npolys - 1], &end.x, closest, nullptr))) end = V(closest);
  }
  float straight[kMaxCorners * 3];
  int n = 0;
  query_->findStraightPath(&start.x, &end.x, polys, npolys, straight, nullptr, nullptr, &n, kMaxCorners);
  for (int i = 0; i < n; ++i) path.corners.push_back(V(&straight[i * 3]));
  // If no corners came back, the straight line between the two ends stands in, so a successful
  // path has corners.
  if (path.corners.empty()) path.corners = {start, end};
  path.status = complete ? NavMeshPathStatus::Complete : NavMeshPathStatus::Partial;
  return true;
}

bool NavigationSystem::SamplePosition(Vec3 source, float maxDistance, NavMeshHit& hit) {
  hit = {};
  dtPolyRef ref;
  Vec3 p;
  // Written as a negation so that NaN is refused along with zero and negative distances.
  if (!(maxDistance > 0) || !Snap(source, Vec3(maxDistance), ref, p)) return false;
  const float d = glm::length(p - source);
  // The search covers a box, whose corners are farther away than its sides. With a distance of 1,
  // a point at (0.9, 0, 0.9) is in the box but 1.27 away, and is refused here.
  if (d > maxDistance) return false;
  hit = {p, d, true};
  return true;
}

// Returns true when a wall of the mesh stops the ray. A clear way returns false, with the target
// and its distance in the hit; a source off the mesh returns false with an empty hit.
bool NavigationSystem::Raycast(Vec3 source, Vec3 target, NavMeshHit& hit) {
  hit = {};
  dtPolyRef ref;
  Vec3 start;
  if (!Snap(source, Vec3(NavMesh::kSnapHorizontal, NavMesh::kSnapVertical, NavMesh::kSnapHorizontal), ref, start))
    return false;
  float t = 0, normal[3];
  dtPolyRef polys[kMaxPathPolys];
  int n = 0;
  if (dtStatusFailed(query_->raycast(ref, &start.x, &target.x, &filter_, &t, normal, polys, &n, kMaxPathPolys)))
    return false;
  if (t >= 1.0f) {
    hit = {target, glm::length(target - start), false};
    return false;
  }
  // t is the fraction of the way: from x = 2 to x = 10 with t = 0.25, the wall is at x = 4.
  const Vec3 p = start + (target - start) * t;
  hit = {p, glm::length(p - start), true};
  return true;
}

// ---- Agents ------------------------------------------------------------------------------------

NavigationSystem::AgentState* NavigationSystem::StateOf(const NavMeshAgent& a) {
  // Agents hold an index because the vector may move when it grows. For the same reason, do not
  // keep the returned pointer across AddAgent.
  return a.slot_ >= 0 ? &agents_[static_cast<size_t>(a.slot_)] : nullptr;
}
const NavigationSystem::AgentState* NavigationSystem::StateOf(const NavMeshAgent& a) const {
  return a.slot_ >= 0 ? &agents_[static_cast<size_t>(a.slot_)] : nullptr;
}

// Takes the first vacant slot or adds one. The agent is registered even if placing it fails, and
// AfterUpdate then keeps trying.
void NavigationSystem::AddAgent(NavMeshAgent& a) {
  if (a.slot_ >= 0) return;
  size_t slot = 0;
  while (slot < agents_.size() && agents_[slot].agent) ++slot;
  if (slot == agents_.size()) agents_.emplace_back();
  agents_[slot] = AgentState{};
  agents_[slot].agent = &a;
  a.slot_ = static_cast<int>(slot);
  // The crowd works with the point on the ground, and the transform sits _baseOffset above it. The
  // offset is taken off on the way in and added on the way out.
  Place(agents_[slot], a.transform().position() - Vec3(0, a._baseOffset, 0));
}

// The slot is emptied, not erased, so the indices held by other agents stay right.
void NavigationSystem::RemoveAgent(NavMeshAgent& a) {
  AgentState* s = StateOf(a);
  if (!s) return;
  Unplace(*s);
  *s = AgentState{};
  a.slot_ = -1;
}

// Gives the agent a fresh seat at the nearest mesh point. The old seat and path go first, even if
// this then fails, so callers that want to keep a destination must set it again.
bool NavigationSystem::Place(AgentState& s, Vec3 position) {
  Unplace(s);
  if (!crowd_) return false;
  dtPolyRef ref;
  Vec3 p;
  const NavMeshAgent& a = *s.agent;
  // The horizontal search grows with the radius, so a wide agent whose centre is farther from the
  // eroded mesh is still found a place.
  if (!Snap(position, Vec3(std::max(a._radius, NavMesh::kSnapHorizontal), NavMesh::kSnapVertical,
                           std::max(a._radius, NavMesh::kSnapHorizontal)),
            ref, p))
    return false;
  dtCrowdAgentParams params{};
  params.radius = std::max(0.05f, a._radius);
  params.height = std::max(0.1f, a._height);
  params.maxAcceleration = std::max(0.0f, a._acceleration);
  params.maxSpeed = std::max(0.0f, a._speed);
  params.collisionQueryRange = params.radius * 12;
  params.pathOptimizationRange = params.radius * 30;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
  if (a._obstacleAvoidance) params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  params.obstacleAvoidanceType = 0;
  // The push away from neighbours (within the query range, 12 radii) is at most this many metres a
  // second: less than any walk, so an agent standing in a passage slows a walker past it and never
  // holds it off for good.
  params.separationWeight = 0.5f;
  s.crowdIndex = crowd_->addAgent(&p.x, &params);
  if (s.crowdIndex < 0) {
    Log::Warning("Navigation: no room for the agent on \"", a.gameObject().name(), "\" (", kMaxAgents, " at most)");
    return false;
  }
  // Copies of what the crowd was told, for UpdateParams to compare against.
  s.speed = a._speed;
  s.accel = a._acceleration;
  s.radius = a._radius;
  s.height = a._height;
  s.priority = a._avoidancePriority;
  // Zero marks a transform not yet written by this system, so AfterUpdate does not take the first
  // difference for a script's move.
  s.transformVersion = 0;
  s.stallFrom = p;
  s.stalledFor = 0;
  s.steerFreeFor = 0;
  return true;
}

void NavigationSystem::Unplace(AgentState& s) {
  if (s.crowdIndex >= 0 && crowd_) crowd_->removeAgent(s.crowdIndex);
  s.crowdIndex = -1;
  s.hasPath = false;
  s.arrived = false;
  s.status = NavMeshPathStatus::Invalid;
}

// Passes changed agent settings on to the crowd. The agent must have a seat.
void NavigationSystem::UpdateParams(AgentState& s, bool force) {
  const NavMeshAgent& a = *s.agent;
  if (!force && s.speed == a._speed && s.accel == a._acceleration && s.radius == a._radius && s.height == a._height &&
      s.priority == a._avoidancePriority)
    return;
  // Starts from the live parameters so that the update flags survive; SteerFreeWhenStalled may
  // have switched avoidance off in them.
  dtCrowdAgentParams params = crowd_->getAgent(s.crowdIndex)->params;
  params.maxSpeed = std::max(0.0f, a._speed);
  params.maxAcceleration = std::max(0.0f, a._acceleration);
  params.radius = std::max(0.05f, a._radius);
  params.height = std::max(0.1f, a._height);
  crowd_->updateAgentParameters(s.crowdIndex, &params);
  s.speed = a._speed;
  s.accel = a._acceleration;
  s.radius = a._radius;
  s.height = a._height;
  s.priority = a._avoidancePriority;
}

// Plans the whole path now and writes it into the crowd agent. A false result leaves the previous
// path in place, as nothing is changed before the search has succeeded.
bool NavigationSystem::SetDestination(NavMeshAgent& a, Vec3 target) {
  AgentState* s = StateOf(a);
  if (!s || s->crowdIndex < 0) return false;
  FlushObstacles();
  dtCrowdAgent* ag = crowd_->getEditableAgent(s->crowdIndex);
  const Vec3 snap(NavMesh::kSnapHorizontal, NavMesh::kSnapVertical, NavMesh::kSnapHorizontal);
  dtPolyRef endRef;
  Vec3 end;
  if (!Snap(target, snap, endRef, end)) return false;
  dtPolyRef startRef = ag->corridor.getFirstPoly();
  // The tile under the agent was built again (an obstacle came or went) since the crowd last
  // moved it: its polygon is found again where it stands.
  Vec3 at;
  if (!navMesh_->isValidPolyRef(startRef) && !Snap(V(ag->npos), snap, startRef, at)) return false;
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  const dtStatus st = query_->findPath(startRef, endRef, ag->npos, &end.x, &filter_, polys, &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return false;
  const bool complete = polys[npolys - 1] == endRef && !dtStatusDetail(st, DT_PARTIAL_RESULT);
  if (!complete) {
    float closest[3];
    if (dtStatusSucceed(query_->closestPointOnPoly(polys[npolys - 1], &end.x, closest, nullptr))) end = V(closest);
  }
  // Plan at once rather than through the crowd's queue, so the path is known on this frame.
  crowd_->requestMoveTarget(s->crowdIndex, polys[npolys - 1], &end.x);
  // The request above records the target but also marks it as waiting to be planned. Setting the
  // corridor and the valid state afterwards overrides that, so this order matters.
  ag->corridor.setCorridor(&end.x, polys, npolys);
  // The stored wall segments may come from the old path or from a tile since rebuilt.
  ag->boundary.reset();
  ag->partial = !complete;
  ag->targetState = DT_CROWDAGENT_TARGET_VALID;
  ag->targetReplanTime = 0;
  s->hasPath = true;
  s->arrived = false;
  s->status = complete ? NavMeshPathStatus::Complete : NavMeshPathStatus::Partial;
  s->pathEnd = end;
  // A stopped agent keeps its path in this state but gives the crowd no target. SetStopped plans
  // again from a.destination_ when it is released.
  if (a.isStopped()) crowd_->resetMoveTarget(s->crowdIndex);
  return true;
}

bool NavigationSystem::SetPath(NavMeshAgent& a, const NavMeshPath& path) {
  if (path.status == NavMeshPathStatus::Invalid || path.corners.empty()) return false;
  // Only the last corner is used: the way there is planned again, and the corners in between are
  // not followed as given.
  if (!SetDestination(a, path.corners.back())) return false;
  // The end of a partial path may be fully reachable, so the new plan would say complete; the
  // status keeps saying that the original goal was not reached.
  if (AgentState* s = StateOf(a); s && path.status == NavMeshPathStatus::Partial) s->status = NavMeshPathStatus::Partial;
  return true;
}

void NavigationSystem::ResetPath(NavMeshAgent& a) {
  AgentState* s = StateOf(a);
  if (!s || s->crowdIndex < 0) return;
  crowd_->resetMoveTarget(s->crowdIndex);
  s->hasPath = false;
  s->arrived = false;
  s->status = NavMeshPathStatus::Invalid;
}

// Ends with the agent on the mesh point nearest to the request and without a path. If none is
// near, the transform stays where it was but the agent has lost its seat.
bool NavigationSystem::Warp(NavMeshAgent& a, Vec3 position) {
  AgentState* s = StateOf(a);
  if (!s || !Place(*s, position - Vec3(0, a._baseOffset, 0))) return false;
  const float* p = crowd_->getAgent(s->crowdIndex)->npos;
  a.transform().SetPosition(OnFloor(V(p)) + Vec3(0, a._baseOffset, 0));
  // Recorded so that AfterUpdate does not see this move as one made by a script.
  s->transformVersion = a.transform().version();
  s->placedPosition = a.transform().position();
  return true;
}

// Stopping keeps hasPath, so the path still counts as present. Going on plans anew from where the
// agent stands, which also allows for obstacles carved meanwhile.
void NavigationSystem::SetStopped(NavMeshAgent& a, bool stopped) {
  AgentState* s = StateOf(a);
  if (!s || s->crowdIndex < 0) return;
  if (stopped)
    crowd_->resetMoveTarget(s->crowdIndex);
  else if (s->hasPath && !s->arrived)
    SetDestination(a, a.destination_);
}

bool NavigationSystem::HasPath(const NavMeshAgent& a) const {
  const AgentState* s = StateOf(a);
  return s && s->crowdIndex >= 0 && s->hasPath;
}

NavMeshPathStatus NavigationSystem::PathStatus(const NavMeshAgent& a) const {
  const AgentState* s = StateOf(a);
  return s && s->crowdIndex >= 0 && s->hasPath ? s->status : NavMeshPathStatus::Invalid;
}

float NavigationSystem::RemainingDistance(const NavMeshAgent& a) {
  AgentState* s = StateOf(a);
  if (!s || s->crowdIndex < 0 || !s->hasPath) return 0;
  const dtCrowdAgent* ag = crowd_->getAgent(s->crowdIndex);
  // On arrival the crowd's target was reset, so the straight distance to the end is used.
  if (s->arrived) return glm::length(V(ag->npos) - s->pathEnd);
  float corners[kMaxCorners * 3];
  unsigned char flags[kMaxCorners];
  dtPolyRef refs[kMaxCorners];
  dtCrowdAgent* editable = crowd_->getEditableAgent(s->crowdIndex);
  const int n = editable->corridor.findCorners(corners, flags, refs, kMaxCorners, query_, &filter_);
  float total = 0;
  Vec3 at = V(ag->npos);
  for (int i = 0; i < n; ++i) {
    total += glm::length(V(&corners[i * 3]) - at);
    at = V(&corners[i * 3]);
  }
  // When the corners stop short of the path's end, the rest is added as a straight line. Corners 3
  // m and then 4 m on, with the end another 2 m away, give 9.
  if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) total += glm::length(s->pathEnd - at);
  return total;
}

Vec3 NavigationSystem::Velocity(const NavMeshAgent& a) const {
  const AgentState* s = StateOf(a);
  return s && s->crowdIndex >= 0 ? V(crowd_->getAgent(s->crowdIndex)->vel) : Vec3(0);
}

Vec3 NavigationSystem::DesiredVelocity(const NavMeshAgent& a) const {
  const AgentState* s = StateOf(a);
  return s && s->crowdIndex >= 0 ? V(crowd_->getAgent(s->crowdIndex)->dvel) : Vec3(0);
}

Vec3 NavigationSystem::SteeringTarget(const NavMeshAgent& a) const {
  const AgentState* s = StateOf(a);
  if (!s || s->crowdIndex < 0) return a.transform().position();
  const dtCrowdAgent* ag = crowd_->getAgent(s->crowdIndex);
  // Without a corner ahead the agent's own position is returned, so the direction to it is zero.
  return ag->ncorners > 0 ? V(ag->cornerVerts) : V(ag->npos);
}

void NavigationSystem::AfterUpdate() {
  FlushObstacles();
  // Obstacles follow their objects, re-carving once they have moved far enough.
  for (NavMeshObstacle* o : obstacles_) {
    const Transform& t = o->transform();
    // An obstacle with no reference tries again each time unless its last attempt failed; then it
    // waits until it has moved or turned far enough.
    if ((!o->ref_ && o->_carving && !o->carveFailed_) ||
        glm::length(t.position() - o->carvedPosition_) > o->_carvingMoveThreshold ||
        AngleBetween(t.rotation(), o->carvedRotation_) > 5.0f)
      CarveObstacle(*o);
  }
  FlushObstacles();
  if (!crowd_) return;
  const float dt = world_.time().deltaTime;
  for (AgentState& s : agents_) {
    if (!s.agent) continue;
    NavMeshAgent& a = *s.agent;
    // No seat yet: the mesh may have been missing, too far away, or the crowd full. Its settings
    // were just read by Place, so nothing more is needed.
    if (s.crowdIndex < 0) {
      Place(s, a.transform().position() - Vec3(0, a._baseOffset, 0));
      continue;
    }
    // Moved by a script: the agent goes with it and keeps its destination. Only a new position
    // counts: a script that turns the body (the agent's rotation off) leaves the walk alone.
    if (s.transformVersion != 0 && a.transform().version() != s.transformVersion &&
        glm::length(a.transform().position() - s.placedPosition) > 1e-4f) {
      // Read before Place, which clears the path.
      const bool had = s.hasPath && !s.arrived;
      Place(s, a.transform().position() - Vec3(0, a._baseOffset, 0));
      if (s.crowdIndex < 0) continue;
      if (had) SetDestination(a, a.destination_);
    }
    UpdateParams(s, false);
  }
  // With time standing still, script moves and obstacles above are still handled, but the crowd is
  // not stepped.
  if (dt <= 0) return;
  crowd_->update(dt, nullptr);
  for (AgentState& s : agents_) {
    if (!s.agent || s.crowdIndex < 0) continue;
    NavMeshAgent& a = *s.agent;
    const dtCrowdAgent* ag = crowd_->getAgent(s.crowdIndex);
    if (s.hasPath && !s.arrived && !a.isStopped()) {
      // The lower limit lets an agent with a stopping distance of zero arrive, as it would hardly
      // ever hit the end exactly.
      if (RemainingDistance(a) <= std::max(a._stoppingDistance, 0.05f)) {
        s.arrived = true;
        crowd_->resetMoveTarget(s.crowdIndex);
        dtCrowdAgent* e = crowd_->getEditableAgent(s.crowdIndex);
        if (a._autoBraking) dtVset(e->vel, 0, 0, 0);
      }
    }
    SteerFreeWhenStalled(s, dt);
    Transform& t = a.transform();
    if (a._updatePosition) t.SetPosition(OnFloor(V(ag->npos)) + Vec3(0, a._baseOffset, 0));
    const Vec3 v(ag->vel[0], 0, ag->vel[2]);
    // The speed threshold also keeps normalize away from a zero vector, and an agent nearly at
    // rest from turning about.
    if (a._updateRotation && glm::length(v) > 0.05f)
      t.SetRotation(RotateTowards(t.rotation(), LookRotation(glm::normalize(v)), a._angularSpeed * dt));
    // Taken after the writes above; otherwise the next call would take them for a script's move.
    s.transformVersion = t.version();
    s.placedPosition = t.position();
  }
}

void NavigationSystem::SteerFreeWhenStalled(AgentState& s, float dt) {
  // Steering sees the walls of the floor plan only: at the foot of a flight of stairs that turns
  // back over the floor below, the walls under the flight stand across the way up, and an agent
  // pressing on along its path can stall there for good, jittering on the spot. One that has made
  // no headway for a while, with no other agent about, follows its path without steering until
  // it is clear.
  constexpr float kStallSeconds = 0.5f, kFreeSeconds = 1.5f;
  const dtCrowdAgent* ag = crowd_->getAgent(s.crowdIndex);
  const Vec3 at = V(ag->npos);
  // While the free time runs, the method just counts it down. When it is over, or the path has
  // ended, avoidance is restored if the agent still wants it, and headway is measured afresh from
  // here.
  if (s.steerFreeFor > 0) {
    s.steerFreeFor -= dt;
    if (s.steerFreeFor > 0 && s.hasPath && !s.arrived) return;
    s.steerFreeFor = 0;
    dtCrowdAgentParams params = ag->params;
    if (s.agent->_obstacleAvoidance) params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    crowd_->updateAgentParameters(s.crowdIndex, &params);
    s.stallFrom = at;
    return;
  }
  // The desired velocity is the one before avoidance, so it stays high while avoidance holds the
  // agent back. That difference is what reveals the stall.
  const float wanted = glm::length(Vec3(ag->dvel[0], 0, ag->dvel[2]));
  // An agent with neighbours may just be waiting its turn, and one slowing down towards its goal
  // wants little speed; neither counts as stalled.
  const bool pressing = s.hasPath && !s.arrived && !s.agent->isStopped() && s.agent->_obstacleAvoidance &&
                        ag->nneis == 0 && wanted > 0.25f * ag->params.maxSpeed;
  // Headway: a quarter of the way it wanted to go in the time.
  if (!pressing || glm::length(Vec3(at.x - s.stallFrom.x, 0, at.z - s.stallFrom.z)) > 0.25f * wanted * kStallSeconds) {
    // Enough headway moves the reference point and restarts the clock. An agent wanting 4 m/s
    // would cover 2 m in the half second, so 0.5 m from the reference point is enough.
    s.stallFrom = at;
    s.stalledFor = 0;
    return;
  }
  s.stalledFor += dt;
  if (s.stalledFor < kStallSeconds) return;
  s.stalledFor = 0;
  s.steerFreeFor = kFreeSeconds;
  dtCrowdAgentParams params = ag->params;
  // Clears the one bit; separation and path optimisation go on.
  params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
  crowd_->updateAgentParameters(s.crowdIndex, &params);
}

// ---- Obstacles ---------------------------------------------------------------------------------

void NavigationSystem::AddObstacle(NavMeshObstacle& o) {
  // Listed once however often it is added, and listed even without a mesh, so that Build can carve
  // it later.
  if (std::find(obstacles_.begin(), obstacles_.end(), &o) == obstacles_.end()) obstacles_.push_back(&o);
  CarveObstacle(o);
}

void NavigationSystem::RemoveObstacle(NavMeshObstacle& o) {
  std::erase(obstacles_, &o);
  if (o.ref_ && tileCache_) {
    // Queued here; the hole closes at the next flush.
    tileCache_->removeObstacle(o.ref_);
    obstaclesPending_ = true;
  }
  o.ref_ = 0;
}

void NavigationSystem::CarveObstacle(NavMeshObstacle& o) {
  if (!tileCache_) return;
  if (o.ref_) {
    tileCache_->removeObstacle(o.ref_);
    o.ref_ = 0;
    obstaclesPending_ = true;
    // The cache takes one request per obstacle and update: apply the removal first.
    FlushObstacles();
  }
  const Transform& t = o.transform();
  // Noted before the test for carving, so an obstacle that does not carve is not sent here again
  // on each update after it has moved once.
  o.carvedPosition_ = t.position();
  o.carvedRotation_ = t.rotation();
  if (!o._carving) return;
  // A mirrored scale is negative, but the extents must not be.
  const Vec3 scale = glm::abs(t.lossyScale());
  const Vec3 centre = t.TransformPoint(o._center);
  auto add = [&](dtObstacleRef* ref) {
    if (o._shape == NavMeshObstacleShape::Box) {
      const Vec3 half = glm::abs(o._size) * scale * 0.5f;
      const Vec3 right = t.rotation() * kRight;
      // Only the turn about the vertical axis is passed on; a tilt is not carved. A right axis of
      // (0, 0, -1) gives atan2(1, 0), a quarter turn.
      return tileCache_->addBoxObstacle(&centre.x, &half.x, std::atan2(-right.z, right.x), ref);
    }
    // The cylinder stays round, so the larger horizontal scale is used and the carved hole is not
    // narrower than the obstacle.
    const float r = std::abs(o._radius) * std::max(scale.x, scale.z);
    const float h = std::abs(o._height) * scale.y;
    // The cache wants the centre of the base, and _center is the middle of the body: for a height
    // of 2 m the base is 1 m lower.
    const Vec3 bottom = centre - Vec3(0, h * 0.5f, 0);
    return tileCache_->addObstacle(&bottom.x, r, h, ref);
  };
  dtObstacleRef ref = 0;
  if (dtStatusFailed(add(&ref))) {
    // The request queue is full: apply what is queued and try once more.
    obstaclesPending_ = true;
    FlushObstacles();
    if (dtStatusFailed(add(&ref))) {
      Log::Warning("Navigation: the obstacle on \"", o.gameObject().name(), "\" could not carve the mesh (",
                   kMaxObstacles, " obstacles at most)");
      // Stops AfterUpdate from trying, and warning, each time while nothing has changed. A later
      // success clears it.
      o.carveFailed_ = true;
      return;
    }
  }
  o.ref_ = ref;
  o.carveFailed_ = false;
  obstaclesPending_ = true;
}

void NavigationSystem::FlushObstacles() {
  if (!obstaclesPending_ || !tileCache_) return;
  obstaclesPending_ = false;
  bool upToDate = false;
  // An update rebuilds at most one tile, so it is repeated until the cache reports that it is
  // done, within a fixed number of rounds. Polygon references into the rebuilt tiles are no longer
  // valid after this.
  for (int i = 0; i < 256 && !upToDate; ++i) tileCache_->update(0, navMesh_, &upToDate);
  CountPolygons();
}

}  // namespace np
