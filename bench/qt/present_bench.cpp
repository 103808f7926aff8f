// What a drag frame costs in the real window besides drawing it: the 51-sphere scene in the
// editor's main window, one sphere moved by a pixel and RenderScene run as a drag tick runs it,
// then timed alone: the copy into the window image, the present, and the paint and flush to the
// display that Qt's event loop then does. Needs a display; under Xvfb:
//
//   xvfb-run -s "-screen 0 1024x768x24" build/bench/qt/present_bench
//
//   BM_PresentDragFrame/mode   time outside RenderScene per frame (manual time)
//   BM_RenderDragFrame/mode    RenderScene of the same frame, for scale
//
// Modes: 2 flat, 3 Gouraud, 4 Phong (bench_scenes.h).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <QApplication>

#include "app/editor.h"
#include "app/resources.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "render/bench_scenes.h"
#include "render/renderer.h"
#include "scene/transforms.h"

namespace {

using Clock = std::chrono::steady_clock;

// One window for all rows, shown and painted once before any is timed.
struct Window {
  QtPlatform platform;
  Editor editor{platform};
  MainWindow window{editor};
  Window() {
    platform.Attach(editor, window);
    editor.Create();
    window.show();
    bench::AddSpheres(editor.Model, bench::LargeSphereCount);
    RedrawView(editor);
    for (int k = 0; k < 50; ++k) QCoreApplication::processEvents();
  }
};

// Made by the first row that needs it, gone before the application.
std::unique_ptr<Window> TheWindowHeld;

Window& TheWindow() {
  if (TheWindowHeld == nullptr) TheWindowHeld = std::make_unique<Window>();
  return *TheWindowHeld;
}

// A drag step: the middle sphere one pixel over, then RenderScene.
void MoveAndRender(Editor& e, float& step) {
  TranslateObject(e.Model, e.Model.SystemObjectCount + bench::LargeSphereCount / 2 + 1, step, 0, 0);
  step = -step;
  RenderScene(e.View, e.Model, e.Selection.group, e.HighlightSelection);
}

// Until the paint the present asked for has been done and flushed.
void PaintNow() { QCoreApplication::processEvents(); }

void BM_PresentDragFrame(benchmark::State& state) {
  Window& w = TheWindow();
  Editor& e = w.editor;
  SetRenderMode(e.View, e.Model, bench::Modes[state.range(0)].mode);
  float step = 1.0f;
  for (auto _ : state) {
    MoveAndRender(e, step);
    const Clock::time_point start = Clock::now();
    PresentViewport(e);
    PaintNow();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

void BM_RenderDragFrame(benchmark::State& state) {
  Window& w = TheWindow();
  Editor& e = w.editor;
  SetRenderMode(e.View, e.Model, bench::Modes[state.range(0)].mode);
  float step = 1.0f;
  for (auto _ : state) MoveAndRender(e, step);
}

// Only the copy and present, without the paint.
void BM_CopyOnly(benchmark::State& state) {
  Window& w = TheWindow();
  Editor& e = w.editor;
  for (auto _ : state) {
    PresentViewport(e);
    PaintNow();
  }
}
BENCHMARK(BM_CopyOnly)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PresentDragFrame)->DenseRange(2, 4)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderDragFrame)->DenseRange(2, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheWindowHeld.reset();
  return 0;
}
