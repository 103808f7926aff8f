// A started editor with helpers to find objects and dial handles on the screen and to drag.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

#include "app/editor.h"
#include "app/panel.h"
#include "app/resources.h"
#include "app/scripted_platform.h"
#include "app_fixtures.h"
#include "editing/manipulation.h"
#include "render/picking.h"
#include "scene/transforms.h"

class EditingTest : public EditorTest {
 protected:
  // A client point over object o (or a member of group o) as the viewport shows it now.
  ClientPoint PointOn(int32_t o) {
    const std::optional<ClientPoint> at = FindPoint(o, 0);
    EXPECT_TRUE(at.has_value()) << "object " << o << " is not on the screen";
    return at.value_or(ClientPoint{-1, -1});
  }

  // A client point on gizmo part k (2..11) as the dial shows it now.
  ClientPoint DialPointOn(int32_t k) {
    const std::optional<ClientPoint> at = FindPoint(k, 1);
    EXPECT_TRUE(at.has_value()) << "dial part " << k << " cannot be pressed";
    return at.value_or(ClientPoint{-1, -1});
  }

  // Inserts a cube (centre (75, 206.5, 0), size 100) and returns its object index.
  int32_t InsertCube() {
    Insert(1300);
    return E().Selection.group;
  }

  // Press at `from`, one move to `to` with the button held, release there.
  void Drag(int32_t button, ClientPoint from, ClientPoint to) {
    const uint32_t held = button == ButtonLeft ? MK_LBUTTON : MK_RBUTTON;
    E().MouseDown(button, static_cast<float>(from.X), static_cast<float>(from.Y));
    E().MouseMove(static_cast<float>(to.X), static_cast<float>(to.Y), held);
    E().MouseUp(button, static_cast<float>(to.X), static_cast<float>(to.Y), 0);
  }

  void Ticks(int32_t n) {
    for (int32_t i = 0; i < n; ++i) E().Timer(DragTimer);
  }

  Vec4 Axis(int32_t o, int32_t which) { return ObjectAxis(E().Model, o, which); }
  Vec4 Centre(int32_t o) { return ObjectCentre(E().Model, o); }

 private:
  std::optional<ClientPoint> FindPoint(int32_t o, int32_t dial) {
    Scene& s = E().Model;
    const SceneObject& object = s.ObjectTable[o];
    for (int32_t p = object.FirstPolygon; p <= object.LastPolygon; ++p) {
      const MeshPolygon& q = s.PolygonTable[p];
      if (q.Visible != 1) continue;
      const int32_t n = q.V4 != 0 ? 4 : 3;
      const int32_t v[4] = {q.V1, q.V2, q.V3, q.V4};
      float x = 0, y = 0;
      for (int32_t k = 0; k < n; ++k) {
        x += static_cast<float>(s.VertexTable[v[k]].ScreenX) / static_cast<float>(n);
        y += static_cast<float>(s.VertexTable[v[k]].ScreenY) / static_cast<float>(n);
      }
      // The polygon's centre, then points halfway from it towards each corner.
      for (int32_t k = -1; k < n; ++k) {
        const float tx = k < 0 ? x : (x + static_cast<float>(s.VertexTable[v[k]].ScreenX)) / 2;
        const float ty = k < 0 ? y : (y + static_cast<float>(s.VertexTable[v[k]].ScreenY)) / 2;
        const ClientPoint at{static_cast<int32_t>(tx), static_cast<int32_t>(ty)};
        const float px = static_cast<float>(at.X), py = static_cast<float>(at.Y);
        const PickResult hit = PickPolygon(E().View, s, px, py, dial);
        const bool onIt = hit.Object == o || hit.Group == o;
        if (dial == 1 && onIt && std::hypot(px - 47.0f, py - 163.0f) <= 30.0f) return at;
        if (dial == 0 && onIt) return ClientPoint{at.X + ViewportLeft, at.Y + ViewportTop};
      }
    }
    return std::nullopt;
  }
};

// Angle in degrees between two unit vectors.
inline float AngleBetween(const Vec4& a, const Vec4& b) {
  const float d = a.x * b.x + a.y * b.y + a.z * b.z;
  return std::acos(std::fmin(1.0f, std::fmax(-1.0f, d))) * 57.2957795f;
}
