// Interface costs: a canvas of 200 widgets (50 of them texts) laid out and drawn each frame when
// nothing changes, and a text whose content changes every frame.
#include <benchmark/benchmark.h>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

namespace {

// Only determinism is set here; frame length and seed keep the defaults of WorldConfig.
np::WorldConfig Deterministic() {
  np::WorldConfig c;
  c.deterministic = true;
  return c;
}

// Makes an object under the parent's transform and gives it its RectTransform first, so the caller
// can chain further components onto the returned pointer. Nobody here deletes that pointer.
np::RectTransform* Child(np::World& w, np::Component& parent, const char* name, np::Vec2 pos, np::Vec2 size) {
  np::GameObject* g = w.CreateObject(name, &parent.transform());
  auto* rt = g->AddComponent<np::RectTransform>();
  rt->SetAnchoredPosition(pos);
  rt->SetSizeDelta(size);
  return rt;
}

// 10 panels in a grid; each has a background, 9 buttons (image + button), 4 icons and 5 labels:
// 200 widgets, 50 texts.
np::Canvas* BuildMenu(np::World& w, std::vector<np::Text*>& texts) {
  np::GameObject* root = w.CreateObject("Canvas");
  root->AddComponent<np::RectTransform>();
  auto* canvas = root->AddComponent<np::Canvas>();
  const char* words[] = {"Play", "Настройки", "الإعدادات", "Langue", "Schwierigkeit"};
  for (int p = 0; p < 10; ++p) {
    // The integer division picks the row and the remainder the column. Panel 7 gets column 2, row
    // 1: x = 2 * 380 - 760 = 0 and y = 500 - 250 = 250. Steps of 380 by 500 leave 20 units between
    // panels of 360 by 480.
    np::RectTransform* panel = Child(w, *canvas, "Panel", {(p % 5) * 380.0f - 760, (p / 5) * 500.0f - 250}, {360, 480});
    panel->gameObject().AddComponent<np::Image>()->SetColor({0.1f, 0.1f, 0.1f, 0.9f});
    // The widgets below are created without a position, since placing them is this group's job.
    auto* grid = panel->gameObject().AddComponent<np::GridLayoutGroup>();
    grid->_cellSize = {100, 80};
    grid->_spacing = {10, 10};
    for (int b = 0; b < 9; ++b) {
      np::RectTransform* button = Child(w, *panel, "Button", {}, {100, 80});
      button->gameObject().AddComponent<np::Image>();
      button->gameObject().AddComponent<np::Button>();
    }
    for (int i = 0; i < 4; ++i) Child(w, *panel, "Icon", {}, {40, 40})->gameObject().AddComponent<np::Image>();
    // The bound must not exceed the number of entries in words. Labels are appended panel by
    // panel, so label t of panel p is texts[p * 5 + t].
    for (int t = 0; t < 5; ++t) {
      auto* text = Child(w, *panel, "Label", {}, {100, 80})->gameObject().AddComponent<np::Text>();
      text->SetText(words[t]);
      text->SetFontSize(28);
      texts.push_back(text);
    }
  }
  return canvas;
}

// Times layout and drawing alone: the world is not stepped inside the loop.
void BM_StillCanvasLayoutAndDraw(benchmark::State& state) {
  np::Log::SetEcho(false);
  np::World world(Deterministic());
  world.GetSystem<np::InputSystem>().FeedScreenSize({1920, 1080});
  std::vector<np::Text*> texts;
  BuildMenu(world, texts);
  world.Step();  // shapes the texts and fills the glyph atlas once
  auto& ui = world.GetSystem<np::UiSystem>();
  np::UiDrawList list;
  for (auto _ : state) {
    // Each pass starts from an empty list, so the counters after the loop describe one frame, not
    // the sum of all passes.
    list.Clear();
    ui.LayoutAndDraw(&list);
    benchmark::DoNotOptimize(list.vertices().data());
  }
  state.counters["commands"] = static_cast<double>(list.commands().size());
  state.counters["vertices"] = static_cast<double>(list.vertices().size());
}
BENCHMARK(BM_StillCanvasLayoutAndDraw)->Unit(benchmark::kMicrosecond);

// The same menu, timed through the full world step.
void BM_StillCanvasWholeFrame(benchmark::State& state) {
  np::Log::SetEcho(false);
  np::World world(Deterministic());
  world.GetSystem<np::InputSystem>().FeedScreenSize({1920, 1080});
  std::vector<np::Text*> texts;
  BuildMenu(world, texts);
  // Keeps the first frame's one-time work out of the timing.
  world.Step();
  for (auto _ : state) world.Step();
}
BENCHMARK(BM_StillCanvasWholeFrame)->Unit(benchmark::kMicrosecond);

// A counter label changing every frame (the frame-rate display): shaped anew each time.
void BM_ChangingText(benchmark::State& state) {
  np::Log::SetEcho(false);
  np::World world(Deterministic());
  world.GetSystem<np::InputSystem>().FeedScreenSize({1920, 1080});
  std::vector<np::Text*> texts;
  BuildMenu(world, texts);
  world.Step();
  auto& ui = world.GetSystem<np::UiSystem>();
  np::UiDrawList list;
  int n = 0;
  for (auto _ : state) {
    // The number differs from the previous pass, so the text really changes; the remainder keeps
    // it to five digits, with 0 following 99999. Building the string is part of the measured time,
    // and the other 49 texts stay still.
    texts[0]->SetText("FPS " + std::to_string(n++ % 100000));
    list.Clear();
    ui.LayoutAndDraw(&list);
  }
}
BENCHMARK(BM_ChangingText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
