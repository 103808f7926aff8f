// What a drag frame costs the real window besides RenderScene, measured while a user (or xdotool)
// drags: the 51-sphere scene in the editor's main window on the display, with a platform that
// times each present of the viewport during a drag and the paint and flush Qt then does for it.
// drag_in_window.sh starts it under Xvfb and drives the drag; run alone it waits for a drag.
//
//   drag_probe MODE FRAMES      MODE 2 flat, 3 Gouraud, 4 Phong (bench_scenes.h)
//
// Prints "press X Y" (screen coordinates of a point on a sphere) once the window is up, then
// after FRAMES drag frames the median and spread of, per frame:
//   present   the Editor's PresentRect of the viewport (RenderScene has just returned)
//   paint     handling the update request that paints the viewport and flushes it to the display
//   outside   both together: the frame's time outside RenderScene
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "app/editor.h"
#include "app/resources.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "render/bench_scenes.h"
#include "render/camera.h"
#include "render/renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The frames of the drag so far; `presented` is set from a viewport present to its paint.
struct Frames {
  std::vector<double> present, paint, outside;
  bool presented = false;
  size_t wanted = 0;
};

Frames TheFrames;

class TimedPlatform : public QtPlatform {
 public:
  void Watch(const Editor& editor) { editor_ = &editor; }
  void PresentRect(const ClientRect& rect) override {
    const bool frame = editor_ != nullptr && editor_->DragTimerActive == 1 &&
                       rect.Left == ViewportLeft && rect.Right - rect.Left == editor_->View.ViewportWidth;
    const Clock::time_point start = Clock::now();
    QtPlatform::PresentRect(rect);
    if (!frame || TheFrames.presented) return;
    TheFrames.present.push_back(Microseconds(Clock::now() - start));
    TheFrames.presented = true;
  }

 private:
  const Editor* editor_ = nullptr;
};

class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::UpdateRequest || !TheFrames.presented)
      return QApplication::notify(receiver, event);
    const Clock::time_point start = Clock::now();
    const bool done = QApplication::notify(receiver, event);
    const double paint = Microseconds(Clock::now() - start);
    TheFrames.paint.push_back(paint);
    TheFrames.outside.push_back(paint + TheFrames.present.back());
    TheFrames.presented = false;
    // exit, not quit: quit would close the window, and the Editor would ask about saving.
    if (TheFrames.outside.size() == TheFrames.wanted) exit(0);
    return done;
  }
};

void Report(const char* name, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const auto at = [&](double q) { return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))]; };
  std::printf("%-8s median %7.1f us   10%% %7.1f   90%% %7.1f   min %7.1f   max %7.1f   (%zu frames)\n",
              name, at(0.5), at(0.1), at(0.9), v.front(), v.back(), v.size());
}

// A client point on a sphere: the lit pixel nearest the middle of the viewport.
QPoint PointOnSphere(const Editor& e) {
  const Image& view = e.View.ViewportBitmap;
  for (int32_t radius = 0; radius < view.Height / 2; ++radius)
    for (int32_t y = view.Height / 2 - radius; y <= view.Height / 2 + radius; ++y)
      for (int32_t x = view.Width / 2 - radius; x <= view.Width / 2 + radius; ++x)
        if (view.GetPixel(x, y) != 0) return QPoint(ViewportLeft + x, ViewportTop + y);
  return QPoint(ViewportLeft + view.Width / 2, ViewportTop + view.Height / 2);
}

}  // namespace

int main(int argc, char** argv) {
  TimedApplication application(argc, argv);
  const int32_t mode = argc > 1 ? std::atoi(argv[1]) : 2;
  TheFrames.wanted = argc > 2 ? static_cast<size_t>(std::atoi(argv[2])) : 300;
  if (mode < 2 || mode > 4 || TheFrames.wanted == 0) {
    std::fprintf(stderr, "usage: drag_probe MODE(2..4) FRAMES\n");
    return 1;
  }
  TimedPlatform platform;
  Editor editor(platform);
  MainWindow window(editor);
  platform.Attach(editor, window);
  platform.Watch(editor);
  editor.Create();
  if (editor.Closed) return 1;
  window.move(0, 0);
  window.show();
  bench::AddSpheres(editor.Model, bench::LargeSphereCount);
  SetProjection(editor.View, bench::Modes[mode].projection);
  SetRenderMode(editor.View, editor.Model, bench::Modes[mode].mode);
  RedrawView(editor);
  QTimer::singleShot(500, [&] {
    const QPoint at = window.Client()->mapToGlobal(PointOnSphere(editor));
    std::printf("press %d %d\n", at.x(), at.y());
    std::fflush(stdout);
  });
  application.exec();
  Report("present", TheFrames.present);
  Report("paint", TheFrames.paint);
  Report("outside", TheFrames.outside);
  return 0;
}
