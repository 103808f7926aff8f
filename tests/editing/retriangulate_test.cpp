// Cut-polygon retriangulation: circumcircle insertion of crossing points into a polygon's triangles.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "editing/retriangulate.h"

namespace {

using P3 = std::array<float, 3>;

// Cut lists for one polygon: the crossing points, then the corners (slot n + 4 empty for a
// triangle), seeded with the polygon's own triangles.
std::unique_ptr<CutWorkLists> Seed(const std::vector<P3>& cuts, const std::vector<P3>& corners) {
  auto w = std::make_unique<CutWorkLists>();
  const int32_t n = static_cast<int32_t>(cuts.size());
  for (int32_t i = 0; i < n; ++i) w->CutPointList[i + 1] = {0, cuts[i][0], cuts[i][1], cuts[i][2]};
  for (size_t k = 0; k < corners.size(); ++k)
    w->CutPointList[n + 1 + k] = {static_cast<int32_t>(k + 1), corners[k][0], corners[k][1], corners[k][2]};
  w->PointCount = n + 4;
  w->TriangleList[1] = {0, n + 1, n + 2, n + 3};
  w->TriangleCount = 1;
  if (corners.size() == 4) w->TriangleList[++w->TriangleCount] = {0, n + 3, n + 4, n + 1};
  return w;
}

P3 At(const CutWorkLists& w, int32_t i) {
  const CutPoint& p = w.CutPointList[i];
  return {p.x, p.y, p.z};
}

// ((Pc - Pa) x (Pb - Pa)) . N, twice the signed area in the polygon's winding.
double WindingArea(const CutWorkLists& w, const CutTriangle& t, const P3& n) {
  const P3 a = At(w, t.a), b = At(w, t.b), c = At(w, t.c);
  const double u[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
  const double v[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
  return (u[1] * v[2] - u[2] * v[1]) * n[0] + (u[2] * v[0] - u[0] * v[2]) * n[1] +
         (u[0] * v[1] - u[1] * v[0]) * n[2];
}

std::vector<CutTriangle> Live(const CutWorkLists& w) {
  std::vector<CutTriangle> live;
  for (int32_t j = 1; j <= w.TriangleCount; ++j)
    if (w.TriangleList[j].Dead == 0) live.push_back(w.TriangleList[j]);
  return live;
}

bool UsesPoint(const CutTriangle& t, int32_t i) { return t.a == i || t.b == i || t.c == i; }

// The square -1..1 in z = 0, corners clockwise seen from +z: its normal is +z.
const std::vector<P3> Square = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
const P3 Up = {0, 0, 1};

TEST(RetriangulateWithCutPoints, InteriorPointOfSquareGivesFourTrianglesAroundIt) {
  auto w = Seed({{0.2f, 0.3f, 0}}, Square);
  RetriangulateWithCutPoints(*w, Up.data());
  EXPECT_EQ(w->TriangleList[1].Dead, 1);
  EXPECT_EQ(w->TriangleList[2].Dead, 1);
  const auto live = Live(*w);
  ASSERT_EQ(live.size(), 4u);
  double area = 0;
  for (const CutTriangle& t : live) {
    EXPECT_TRUE(UsesPoint(t, 1));
    EXPECT_GT(WindingArea(*w, t, Up), 0.0);
    area += WindingArea(*w, t, Up) / 2;
  }
  EXPECT_NEAR(area, 4.0, 1e-5);
  // The shared diagonal (corners 2 and 4 of the square: points 4 and 2) is not refilled.
  for (const CutTriangle& t : live) EXPECT_FALSE(UsesPoint(t, 2) && UsesPoint(t, 4));
}

// The whole triangle list after one insertion: removed triangles stay in place marked dead, and
// the fill fans the point to the hole's border edges in the order their triangles were scanned.
struct ListCase {
  const char* Name;
  P3 Point;
  std::vector<std::array<int32_t, 4>> Triangles;  // dead flag, a, b, c
};

class RetriangulateList : public ::testing::TestWithParam<ListCase> {};

TEST_P(RetriangulateList, GivesTheTrianglesInScanOrder) {
  auto w = Seed({GetParam().Point}, Square);  // corners are points 2..5
  RetriangulateWithCutPoints(*w, Up.data());
  std::vector<std::array<int32_t, 4>> got;
  for (int32_t j = 1; j <= w->TriangleCount; ++j) {
    const CutTriangle& t = w->TriangleList[j];
    got.push_back({t.Dead, t.a, t.b, t.c});
  }
  EXPECT_EQ(got, GetParam().Triangles);
}

INSTANTIATE_TEST_SUITE_P(
    Points, RetriangulateList,
    ::testing::Values(
        // Both halves die; the diagonal (4, 2) is met twice and left out of the fill.
        ListCase{"Interior", {0.2f, 0.3f, 0}, {{1, 2, 3, 4}, {1, 4, 5, 2}, {0, 2, 3, 1}, {0, 3, 4, 1}, {0, 4, 5, 1}, {0, 5, 2, 1}}},
        // Just above the top edge, inside both circumcircles: the triangle on the top edge would be
        // turned the wrong way and is not made.
        ListCase{"BeyondAnEdge", {0, 1.2f, 0}, {{1, 2, 3, 4}, {1, 4, 5, 2}, {0, 2, 3, 1}, {0, 4, 5, 1}, {0, 5, 2, 1}}},
        // On the left edge: the triangle along that edge would have no area and is not made.
        ListCase{"OnTheLeftEdge", {-1, 0.25f, 0}, {{1, 2, 3, 4}, {1, 4, 5, 2}, {0, 3, 4, 1}, {0, 4, 5, 1}, {0, 5, 2, 1}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A point within float rounding of the margin: the circumcentre is the numerator determinants
// divided by the determinant, and here that puts the point inside by more than the margin.
TEST(RetriangulateWithCutPoints, CircumcentreIsTheDeterminantQuotient) {
  auto w = Seed({{-1193.0f / 1024, -10783.0f / 1024, 0}}, {{0.375f, -3.875f, 0}, {-4.5f, -9.125f, 0}, {1.375f, -9, 0}});
  RetriangulateWithCutPoints(*w, Up.data());
  EXPECT_EQ(w->TriangleList[1].Dead, 1);
}

// Points that must leave the seeded triangles exactly as they were.
struct UnchangedCase {
  const char* Name;
  P3 Point;
};

class RetriangulateUnchanged : public ::testing::TestWithParam<UnchangedCase> {};

TEST_P(RetriangulateUnchanged, KeepsTheSeedTriangles) {
  auto w = Seed({GetParam().Point}, Square);
  RetriangulateWithCutPoints(*w, Up.data());
  ASSERT_EQ(w->TriangleCount, 2);
  EXPECT_EQ(w->TriangleList[1].Dead, 0);
  EXPECT_EQ(w->TriangleList[2].Dead, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Points, RetriangulateUnchanged,
    ::testing::Values(UnchangedCase{"OnACorner", {-1, -1, 0}}, UnchangedCase{"OnAnotherCorner", {1, 1, 0}},
                      UnchangedCase{"OutsideEveryCircumcircle", {5, 5, 0}},
                      UnchangedCase{"WithinTheMarginOfTheCircle", {1.41421f, 0, 0}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RetriangulateWithCutPoints, PointOnAnEdgeSplitsWithoutADegenerateTriangle) {
  auto w = Seed({{-1, 0.25f, 0}}, Square);
  RetriangulateWithCutPoints(*w, Up.data());
  const auto live = Live(*w);
  ASSERT_EQ(live.size(), 3u);
  double area = 0;
  for (const CutTriangle& t : live) {
    EXPECT_GT(WindingArea(*w, t, Up), 1e-6);
    area += WindingArea(*w, t, Up) / 2;
  }
  EXPECT_NEAR(area, 4.0, 1e-5);
}

TEST(RetriangulateWithCutPoints, DegenerateTriangleIsRemovedWithoutFill) {
  auto w = Seed({{0.5f, 0.5f, 0}}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  RetriangulateWithCutPoints(*w, Up.data());
  EXPECT_EQ(w->TriangleList[1].Dead, 1);
  EXPECT_EQ(w->TriangleCount, 1);
  EXPECT_TRUE(Live(*w).empty());
}

// A triangle in a tilted plane, corners clockwise seen along its normal.
TEST(RetriangulateWithCutPoints, KeepsTheWindingInATiltedPlane) {
  const float k = 1.0f / std::sqrt(2.0f);
  const P3 n = {0, k, k};  // plane y + z = 0
  auto w = Seed({{0.1f, 0.2f, -0.2f}, {-0.3f, -0.1f, 0.1f}}, {{-1, -1, 1}, {0, 1, -1}, {1, -1, 1}});
  ASSERT_GT(WindingArea(*w, w->TriangleList[1], n), 0.0);
  RetriangulateWithCutPoints(*w, n.data());
  const auto live = Live(*w);
  ASSERT_EQ(live.size(), 5u);  // two interior points: 1 + 2 + 2 triangles
  for (const CutTriangle& t : live) EXPECT_GT(WindingArea(*w, t, n), 0.0);
}

TEST(RetriangulateWithCutPoints, ManyPointsCoverThePolygonWithEveryPointACorner) {
  std::vector<P3> cuts;
  for (int i = 0; i < 40; ++i)  // a deterministic scatter inside the square
    cuts.push_back({std::fmod(i * 0.618034f, 1.0f) * 1.8f - 0.9f, std::fmod(i * 0.414214f, 1.0f) * 1.8f - 0.9f, 0});
  auto w = Seed(cuts, Square);
  RetriangulateWithCutPoints(*w, Up.data());
  const auto live = Live(*w);
  double area = 0;
  for (const CutTriangle& t : live) {
    EXPECT_GT(WindingArea(*w, t, Up), 0.0);
    area += WindingArea(*w, t, Up) / 2;
  }
  EXPECT_NEAR(area, 4.0, 1e-4);
  for (int32_t i = 1; i <= 40; ++i) {
    bool corner = false;
    for (const CutTriangle& t : live) corner = corner || UsesPoint(t, i);
    EXPECT_TRUE(corner) << "point " << i;
  }
}

TEST(RetriangulateWithCutPoints, FullTriangleListStopsFillingAndStaysInBounds) {
  std::vector<P3> cuts;
  for (int i = 0; i < 2000; ++i)
    cuts.push_back({std::fmod(i * 0.618034f, 1.0f) * 1.9f - 0.95f, std::fmod(i * 0.7548777f, 1.0f) * 1.9f - 0.95f, 0});
  auto w = Seed(cuts, Square);
  RetriangulateWithCutPoints(*w, Up.data());
  EXPECT_EQ(w->TriangleCount, TriangleCapacity);
  EXPECT_LE(w->CavityEdgeCount, CavityEdgeCapacity);
  EXPECT_EQ(w->PointCount, 2004);
  for (int32_t j = 1; j <= w->TriangleCount; ++j) {
    const CutTriangle& t = w->TriangleList[j];
    for (int32_t i : {t.a, t.b, t.c}) {
      EXPECT_GE(i, 1);
      EXPECT_LE(i, w->PointCount);
    }
  }
}

}  // namespace
