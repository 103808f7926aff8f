#include "primitives/system_objects.h"

#include <array>

#include "primitives/builders.h"
#include "scene/lifecycle.h"
#include "scene/transforms.h"

namespace {

// Cross-section of a ring: a flat band of triangular section between radii 0.4 and 0.5.
constexpr std::array<LathePoint, 3> RingProfile = {{{0.4f, 0.06f}, {0.5f, 0.0f}, {0.4f, -0.06f}}};

// One arrow head: turned to point out along its axis, then moved out to the end of that axis.
struct HeadPose {
  float Degrees;
  float AxisX, AxisY, AxisZ;
  float MoveX, MoveY, MoveZ;
};
constexpr std::array<HeadPose, 6> Heads = {{
    {90, 0, 1, 0, 0.575f, 0, 0},    // +A
    {-90, 0, 1, 0, -0.575f, 0, 0},  // -A
    {-90, 1, 0, 0, 0, 0.575f, 0},   // +B
    {90, 1, 0, 0, 0, -0.575f, 0},   // -B
    {0, 0, 0, 0, 0, 0, 0.575f},     // +C: a fresh pyramid already points along +z
    {180, 0, 1, 0, 0, 0, -0.575f},  // -C
}};

}  // namespace

void BuildSystemObjects(Scene& s) {
  BeginObject(s, KindGroup, 1);

  SetBuildColour(s, 0, 128, 128);
  BuildLathe(s, RingProfile, 3, 16, 0);  // ring about A
  RotateObject(s, 0, 90, 0, 1, 0, 0);
  RotateObject(s, 0, 90, 0, 0, 1, 0);
  BuildLathe(s, RingProfile, 3, 16, 0);  // ring about B
  BuildLathe(s, RingProfile, 3, 16, 0);  // ring about C
  RotateObject(s, 0, 90, 0, 1, 0, 0);

  SetBuildColour(s, 239, 175, 143);
  BuildCube(s);
  ScaleObject(s, 0, 0.5f, 0.5f, 0.5f);

  SetBuildColour(s, 255, 255, 0);
  for (const HeadPose& h : Heads) {
    BuildPyramid(s);
    ScaleObject(s, 0, 0.15f, 0.15f, 0.15f);
    RotateObject(s, 0, h.Degrees, 0, h.AxisX, h.AxisY, h.AxisZ);  // a zero angle turns nothing
    TranslateObject(s, 0, h.MoveX, h.MoveY, h.MoveZ);
  }

  EndObject(s, KindGroup, 0);
  ScaleObject(s, 1, 48, 48, 48);
  TranslateObject(s, 1, 255.0f, 206.5f, 0);
}

void BuildStartupScene(Scene& s) {
  BuildSystemObjects(s);
  MarkSystemPrefix(s);
  SetBuildColour(s, 255, 255, 255);
}
