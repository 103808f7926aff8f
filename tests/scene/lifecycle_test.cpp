/*
 * These tests build scenes with SceneWithCubes and drive the scene store's lifecycle calls. Each
 * scene has a fixed system prefix of 3 objects, 12 polygons and 16 vertices, followed by unit
 * cubes of 6 polygons and 8 vertices each. AllObjects appends, or refreshes and returns, a single
 * container record that spans every user object. DeleteSceneObject removes a user object, a group
 * together with its members, and renumbers everything after it; DuplicateObject appends a copy.
 * Object index 0 resolves to the last object, and the tests check counts, ranges and renumbering
 * with worked numbers.
 */
#include <gtest/gtest.h>

#include "scene/lifecycle.h"
#include "scene/transforms.h"
#include "scene_fixtures.h"

namespace {

// A prefix of 3 objects, 12 polygons, 16 vertices, then the given number of user cubes.
std::unique_ptr<Scene> SceneWithCubes(int cubes) {
  auto s = NewScene();
  AddPrefixGroup(*s);
  MarkSystemPrefix(*s);
  // Cube i sits at x = 10 * i and becomes object 4 + i, adding 6 polygons and 8 vertices.
  for (int i = 0; i < cubes; ++i) AddCube(*s, static_cast<float>(10 * i), 0, 0);
  return s;
}

TEST(AllObjects, EmptySceneHasNone) {
  auto s = SceneWithCubes(0);
  EXPECT_EQ(s->SystemObjectCount, 3);
  EXPECT_EQ(s->SystemPolygonCount, 12);
  EXPECT_EQ(s->SystemVertexCount, 16);
  // With no user objects, AllObjects appends nothing and returns 0, so ObjectCount stays at the
  // prefix's 3.
  EXPECT_EQ(AllObjects(*s), 0);
  EXPECT_EQ(s->ObjectCount, 3);
  const auto sel = NewestObjectSelection(*s);
  EXPECT_EQ(sel, (std::array<int32_t, 4>{0, 0, 0, 0}));
}

TEST(AllObjects, AppendsOnceThenReuses) {
  auto s = SceneWithCubes(3);  // objects 4..6
  EXPECT_EQ(NewestObjectSelection(*s), (std::array<int32_t, 4>{0, 0, 6, KindMesh}));
  const int32_t a = AllObjects(*s);
  ASSERT_EQ(a, 7);
  const SceneObject& r = s->ObjectTable[a];
  EXPECT_EQ(r.Kind, KindAllObjects);
  // Worked: the container spans objects 4..7, itself included; polygons 13..30 are 12 + 3 * 6, and
  // vertices 17..40 are 16 + 3 * 8.
  EXPECT_EQ(r.FirstObject, 4);
  EXPECT_EQ(r.LastObject, 7);
  EXPECT_EQ(r.FirstPolygon, 13);
  EXPECT_EQ(r.LastPolygon, 30);
  EXPECT_EQ(r.FirstVertex, 17);
  EXPECT_EQ(r.LastVertex, 40);
  EXPECT_FLOAT_EQ(r.Centre[0], 10.0f);  // mean of the cubes at x = 0, 10, 20
  // A second call finds the existing container and returns it, so no record is added.
  EXPECT_EQ(AllObjects(*s), 7);
  EXPECT_EQ(s->ObjectCount, 7);
}

TEST(AllObjects, OnlyTheContainerLeftCountsAsEmpty) {
  auto s = SceneWithCubes(1);
  ASSERT_EQ(AllObjects(*s), 5);
  // Deleting the only cube leaves the prefix and the container; the container alone then counts as
  // empty, so AllObjects returns 0.
  DeleteSceneObject(*s, 4);
  EXPECT_EQ(s->ObjectCount, 4);
  EXPECT_EQ(AllObjects(*s), 0);
}

TEST(DeleteSceneObject, DeletingTheContainerEmptiesTheScene) {
  auto s = SceneWithCubes(3);
  const int32_t a = AllObjects(*s);
  // TableOverflow is set by hand to show that deleting the container clears it while dropping
  // every user object.
  s->TableOverflow = 1;
  DeleteSceneObject(*s, a);
  EXPECT_EQ(s->ObjectCount, 3);
  EXPECT_EQ(s->PolygonCount, 12);
  EXPECT_EQ(s->VertexCount, 16);
  EXPECT_EQ(s->TableOverflow, 0);
}

TEST(DeleteSceneObject, RenumbersLaterObjects) {
  auto s = SceneWithCubes(3);
  AllObjects(*s);  // object 7
  const MeshPolygon lastPolygon = s->PolygonTable[30];
  // Worked: removing cube 4 drops 1 object, 6 polygons and 8 vertices, so the counts go 7→6, 30→24
  // and 40→32. The cube that was object 5 becomes object 4 from polygon 13 and vertex 17, and its
  // first corner is at x = 10 - 0.5 = 9.5.
  DeleteSceneObject(*s, 4);
  EXPECT_EQ(s->ObjectCount, 6);
  EXPECT_EQ(s->PolygonCount, 24);
  EXPECT_EQ(s->VertexCount, 32);
  const SceneObject& moved = s->ObjectTable[4];
  EXPECT_EQ(moved.FirstObject, 4);
  EXPECT_EQ(moved.FirstPolygon, 13);
  EXPECT_EQ(moved.FirstVertex, 17);
  EXPECT_FLOAT_EQ(s->VertexTable[17].Position[0], 9.5f);  // the cube at x = 10 moved down
  const MeshPolygon& p = s->PolygonTable[24];
  // The old polygon 30 is now 24, with an owner one lower and corner indices 8 lower.
  EXPECT_EQ(p.Owner, lastPolygon.Owner - 1);
  EXPECT_EQ(p.V1, lastPolygon.V1 - 8);
  EXPECT_EQ(p.V4, lastPolygon.V4 - 8);
  const SceneObject& all = s->ObjectTable[6];
  EXPECT_EQ(all.Kind, KindAllObjects);
  EXPECT_EQ(all.FirstObject, 4);
  EXPECT_EQ(all.LastObject, 6);
  EXPECT_EQ(all.LastPolygon, 24);
  EXPECT_EQ(all.LastVertex, 32);
}

TEST(DeleteSceneObject, GroupGoesWithMembersAndLinksIntoItAreCleared) {
  auto s = SceneWithCubes(1);  // object 4
  BeginObject(*s, KindGroup, 1);  // 5
  AddCube(*s);                    // 6
  AddCube(*s);                    // 7
  EndObject(*s, KindGroup, 0);
  BeginObject(*s, KindGroup, 1);  // 8
  AddCube(*s);                    // 9
  EndObject(*s, KindGroup, 0);
  // Deleting group 5 removes objects 5, 6 and 7, leaving 6 objects. Group 8 moves to 5, and its
  // member moves from 9 to 6 with its GroupLink renumbered to 5.
  DeleteSceneObject(*s, 5);
  EXPECT_EQ(s->ObjectCount, 6);
  EXPECT_EQ(s->ObjectTable[5].Kind, KindGroup);
  EXPECT_EQ(s->ObjectTable[5].LastObject, 6);
  EXPECT_EQ(s->ObjectTable[6].GroupLink, 5);
}

TEST(DeleteSceneObject, RefusesGroupMembersAndThePrefix) {
  auto s = SceneWithCubes(0);
  BeginObject(*s, KindGroup, 1);
  AddCube(*s);
  EndObject(*s, KindGroup, 0);
  // Here the group is object 4 and its cube is 5. Members, prefix objects and indices past
  // ObjectCount are all refused without any change.
  DeleteSceneObject(*s, 5);  // a member
  DeleteSceneObject(*s, 2);  // inside the prefix
  DeleteSceneObject(*s, 9);  // no such object
  EXPECT_EQ(s->ObjectCount, 5);
  DeleteSceneObject(*s, 0);  // 0 is the last object: a member too
  EXPECT_EQ(s->ObjectCount, 5);
  // Deleting the group takes its member with it, so the count goes 5→3.
  DeleteSceneObject(*s, 4);
  EXPECT_EQ(s->ObjectCount, 3);
}

TEST(DuplicateObject, CopiesGeometryColoursAndFrame) {
  auto s = SceneWithCubes(1);
  SetPolygonColour(*s, 13, 1, 2, 3);
  RotateObject(*s, 4, 30, 0, 0, 1, 0);
  SetObjectCentre(*s, 4, 1, 2, 3);
  SetObjectKind(*s, 4, KindJointLink);
  // The copy is appended as object 5 and keeps the source's kind, centre and axes.
  ASSERT_EQ(DuplicateObject(*s, 4), 1);
  ASSERT_EQ(s->ObjectCount, 5);
  const SceneObject& src = s->ObjectTable[4];
  const SceneObject& dst = s->ObjectTable[5];
  EXPECT_EQ(dst.Kind, KindJointLink);
  EXPECT_EQ(dst.FirstVertex, src.LastVertex + 1);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(dst.Centre[k], src.Centre[k]);
    EXPECT_EQ(dst.AxisC[k], src.AxisC[k]);
  }
  for (int32_t v = 0; v < 8; ++v)
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(s->VertexTable[dst.FirstVertex + v].Position[k],
                s->VertexTable[src.FirstVertex + v].Position[k]);
  // The copy's first polygon is 13 + 6 = 19, and its corners are 8 higher because the copy's
  // vertices follow the source's.
  EXPECT_EQ(s->PolygonTable[19].Red, 1);
  EXPECT_EQ(s->PolygonTable[19].V1 - 8, s->PolygonTable[13].V1);
}

TEST(DuplicateObject, GroupCopyLinksMembersToTheNewGroup) {
  auto s = SceneWithCubes(0);
  BeginObject(*s, KindGroup, 1);  // 4
  AddCube(*s);                    // 5
  AddCube(*s, 3, 0, 0);           // 6
  // Index 0 is the last object, cube 6, so it turns into a joint link before the group closes.
  SetObjectKind(*s, 0, KindJointLink);
  EndObject(*s, KindGroup, 0);
  SetObjectCentre(*s, 4, 7, 7, 7);
  ASSERT_EQ(DuplicateObject(*s, 4), 1);
  // Copying group 4 with members 5 and 6 appends objects 7, 8 and 9, and the copy leaves no group
  // open.
  EXPECT_EQ(s->ObjectCount, 9);
  EXPECT_EQ(s->ObjectTable[7].Kind, KindGroup);
  EXPECT_EQ(s->ObjectTable[7].LastObject, 9);
  EXPECT_EQ(s->ObjectTable[7].Centre[0], 7.0f);
  EXPECT_EQ(s->OpenGroup, 0);
  EXPECT_EQ(NewestObjectSelection(*s), (std::array<int32_t, 4>{7, 0, 9, KindJointLink}));
}

TEST(DuplicateObject, CopyThatDoesNotFitChangesNothing) {
  auto s = SceneWithCubes(1);
  // The table is 4 vertices short of the 8 a cube needs, so the copy is refused before anything is
  // written.
  s->VertexCount = VertexCapacity - 4;  // the cube needs 8 more
  const int32_t objects = s->ObjectCount, polygons = s->PolygonCount;
  EXPECT_EQ(DuplicateObject(*s, 4), 0);
  EXPECT_EQ(s->TableOverflow, 1);
  EXPECT_EQ(s->ObjectCount, objects);
  EXPECT_EQ(s->PolygonCount, polygons);
  EXPECT_EQ(s->OpenGroup, 0);
  EXPECT_EQ(DuplicateObject(*s, 99), 0);
}

// Duplicate with everything selected: each object once, groups with their members, and no second
// container.
TEST(DuplicateObject, AllObjectsCopiesEveryObjectOnce) {
  auto s = SceneWithCubes(1);     // 4
  BeginObject(*s, KindGroup, 1);  // 5
  AddCube(*s, 3, 0, 0);           // 6
  AddCube(*s, 6, 0, 0);           // 7
  SetObjectKind(*s, 0, KindJointLink);
  EndObject(*s, KindGroup, 0);
  const int32_t a = AllObjects(*s);  // 8
  ASSERT_EQ(a, 8);
  // Worked: user objects 4..7 are copied once each as 9..12, and the container is not copied; each
  // side holds 18 polygons and 24 vertices.
  ASSERT_EQ(DuplicateObject(*s, a), 1);
  EXPECT_EQ(s->ObjectCount, 12);
  EXPECT_EQ(s->PolygonCount, 12 + 2 * 18);
  EXPECT_EQ(s->VertexCount, 16 + 2 * 24);
  const int32_t kinds[4] = {KindMesh, KindGroup, KindMesh, KindJointLink};
  const int32_t links[4] = {0, 0, 10, 10};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s->ObjectTable[9 + i].Kind, kinds[i]) << "object " << 9 + i;
    EXPECT_EQ(s->ObjectTable[9 + i].GroupLink, links[i]) << "object " << 9 + i;
  }
  EXPECT_EQ(s->ObjectTable[10].LastObject, 12);
  // The group copy's polygons are 37..48: 12 prefix + 18 originals + 6 for copied cube 9 puts its
  // first at 37.
  EXPECT_EQ(s->ObjectTable[10].FirstPolygon, 37);
  EXPECT_EQ(s->ObjectTable[10].LastPolygon, 48);
  EXPECT_FLOAT_EQ(s->VertexTable[s->ObjectTable[12].FirstVertex].Position[0], 5.5f);
  EXPECT_EQ(s->OpenGroup, 0);
  // Refreshing the container now spans both copies; there is still only one.
  EXPECT_EQ(AllObjects(*s), a);
  EXPECT_EQ(s->ObjectTable[a].LastObject, 12);
}

TEST(DuplicateObject, SystemObjectsAreNeverCopied) {
  auto s = SceneWithCubes(0);
  EXPECT_EQ(DuplicateObject(*s, 1), 0);
  // System objects are refused; here index 0 resolves to object 3, which is inside the prefix.
  EXPECT_EQ(DuplicateObject(*s, 0), 0);  // the last object is still inside the prefix
  EXPECT_EQ(s->ObjectCount, 3);
  EXPECT_EQ(s->VertexCount, 16);
}

TEST(AllObjects, AlwaysFindsRoomForItsRecord) {
  auto s = SceneWithCubes(0);
  // AddCube stops at ObjectCapacity - 1, leaving the one slot that AllObjects then takes.
  while (AddCube(*s) != 0) {
  }
  EXPECT_EQ(s->ObjectCount, ObjectCapacity - 1);
  EXPECT_EQ(AllObjects(*s), ObjectCapacity);
  // With the container present the scene may use the last slot too, through a duplicate.
  DeleteSceneObject(*s, 4);
  EXPECT_EQ(s->ObjectCount, ObjectCapacity - 1);
  EXPECT_EQ(DuplicateObject(*s, 4), 1);
  EXPECT_EQ(s->ObjectCount, ObjectCapacity);
  EXPECT_EQ(AllObjects(*s), ObjectCapacity - 1);
}

}  // namespace
