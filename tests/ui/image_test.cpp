// What images put in the draw list: sprites and atlas regions, nine-slice panels and fills.
#include <filesystem>
#include <fstream>

#include "engine/render/texture.hpp"
#include "engine/ui/image.hpp"
#include "ui/ui_fixture.hpp"

namespace np {
namespace {

// Draws one image per test and checks the triangles it leaves in the shared draw list. MakeImage
// places the image, a test changes its fill or sprite, and Drawn steps the world before reading
// the list, since the geometry is taken from the frame just built. Bounds and Area then reduce the
// triangles to a rectangle and a covered surface to compare with the expected share.
class ImageTest : public test::UiTest {
 protected:
  // One image of 400 x 200 screen pixels at (760, 440) on the reference screen.
  Image* MakeImage() {
    RectTransform* r = MakeBox(*MakeCanvas(), "Image", {0, 0}, {400, 200});
    return r->gameObject().AddComponent<Image>();
  }
  // The triangles of the frame's only command, as (position, uv) corners.
  std::vector<UiVertex> Drawn() {
    world.Step();
    const auto& list = UiDrawList::Current();
    EXPECT_EQ(list.commands().size(), 1u);
    std::vector<UiVertex> out;
    if (list.commands().empty()) return out;
    const auto& c = list.commands()[0];
    // Expands the indices, so each three entries in a row form one triangle, which Area relies on.
    for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) out.push_back(list.vertices()[list.indices()[i]]);
    return out;
  }
  // Sums half the cross product of two edges per triangle, so winding does not matter. Overlapping
  // triangles count twice and gaps count as nothing, which a check of the bounds alone would miss.
  static float Area(const std::vector<UiVertex>& tris) {
    float a = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      const Vec2 u = tris[i + 1].position - tris[i].position, v = tris[i + 2].position - tris[i].position;
      a += std::abs(u.x * v.y - u.y * v.x) / 2;
    }
    return a;
  }
  static UiRect Bounds(const std::vector<UiVertex>& tris) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (const auto& v : tris) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
};

TEST_F(ImageTest, FillsCoverTheirShareOfTheRectangle) {
  Image* img = MakeImage();
  img->SetType(ImageType::Filled);
  struct Case {
    FillMethod method;
    FillOrigin origin;
    bool clockwise;
    float amount;
    UiRect bounds;
  };
  const Case cases[] = {
      {FillMethod::Horizontal, FillOrigin::Left, true, 0.25f, {760, 440, 100, 200}},
      {FillMethod::Horizontal, FillOrigin::Right, true, 0.25f, {1060, 440, 100, 200}},
      {FillMethod::Vertical, FillOrigin::Bottom, true, 0.5f, {760, 440, 400, 100}},
      {FillMethod::Vertical, FillOrigin::Top, true, 0.5f, {760, 540, 400, 100}},
      // Half a turn from the top, clockwise: the right half; anticlockwise: the left half.
      {FillMethod::Radial360, FillOrigin::Top, true, 0.5f, {960, 440, 200, 200}},
      {FillMethod::Radial360, FillOrigin::Top, false, 0.5f, {760, 440, 200, 200}},
      {FillMethod::Radial360, FillOrigin::Bottom, true, 0.25f, {760, 440, 200, 100}},
  };
  // One image serves all cases, so each sets method, origin, direction and amount afresh. For the
  // second, a quarter of 400 is 100 units, starting at 760 + 400 - 100 = 1060, with an area of
  // 20000.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.method) * 100 + static_cast<int>(c.origin) * 10 + c.clockwise);
    img->SetFillMethod(c.method, c.origin);
    img->_fillClockwise = c.clockwise;
    img->SetFillAmount(c.amount);
    const auto tris = Drawn();
    test::ExpectRect(Bounds(tris), c.bounds, 0.01f);
    EXPECT_NEAR(Area(tris), 400 * 200 * c.amount, 1.0f);
  }
  // A negative amount is clamped to 0, and an empty fill must add no command at all. Drawn is not
  // used here because it expects exactly one.
  img->SetFillAmount(-3);
  EXPECT_EQ(img->fillAmount(), 0);
  world.Step();
  EXPECT_TRUE(UiDrawList::Current().empty());
}

TEST_F(ImageTest, NineSliceKeepsItsCornersAndAtlasRegionsMapTheirTexels) {
  Image* img = MakeImage();
  Sprite s = Sprite::FromTexture(Texture::Create(64, 32));
  s.rect = {32, 0, 32, 32};  // the right half of the texture
  s.border = {8, 8, 8, 8};
  img->SetSprite(s);
  img->SetType(ImageType::Sliced);
  const auto tris = Drawn();
  // Nine patches of two triangles, three corners each: 9 * 2 * 3 = 54.
  ASSERT_EQ(tris.size(), 54u);
  test::ExpectRect(Bounds(tris), {760, 440, 400, 200});
  float cornerX = 0;
  for (const auto& v : tris) {
    EXPECT_GE(v.uv.x, 0.5f - 1e-6f);
    EXPECT_LE(v.uv.x, 1.0f + 1e-6f);
    // The left border ends at texel 32 + 8 = 40 of 64, so u is 0.625 there. If no vertex has that
    // u, cornerX stays 0 and the check below fails.
    if (std::abs(v.uv.x - (40.0f / 64)) < 1e-5f) cornerX = v.position.x;
  }
  EXPECT_FLOAT_EQ(cornerX, 768) << "an 8-pixel border stays 8 units wide";

  // A named region of an atlas file.
  const std::string dir = test::GeneratedDir() + "/test-atlas";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/atlas.json") << R"({ "texture": "procedural:checker@64", "sprites": {
      "knob": { "rect": [16, 16, 32, 16], "border": [4, 4, 4, 4] } } })";
  Assets::SetRoots({test::AssetDir(), dir});
  const Sprite knob = Sprite::FromAtlas("atlas.json", "knob");
  // The roots are restored before the first ASSERT, which would leave the test early and let later
  // tests run with these roots.
  Assets::SetDefaultRootsFromEnvironment();
  ASSERT_TRUE(knob);
  EXPECT_EQ(knob.size(), Vec2(32, 16));
  EXPECT_EQ(knob.uv(), Vec4(0.25f, 0.25f, 0.75f, 0.5f));
  EXPECT_TRUE(knob.hasBorder());
  EXPECT_FALSE(Sprite::FromAtlas("no/such/atlas.json", "knob"));
  EXPECT_TRUE(Log::Contains("Sprite atlas \"no/such/atlas.json\" not found"));
}

}  // namespace
}  // namespace np
