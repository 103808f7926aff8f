// Mutation fuzzing of the project reader over files the editor itself saved.
//
// Every mutant that the reader accepts must open in the editor, render in every mode, survive a
// random editing session (picks, Select All, Delete, Duplicate, the three Booleans, every render
// mode), save, and open again with the same counts. Run under the sanitizers, any read or write
// outside the tables that an accepted file leads to stops the test.
//
// Sized for CI by default. For a longer run set KELVANE_MUTATION_ITERATIONS (mutants per corpus
// file) and, to explore other mutants, KELVANE_MUTATION_SEED.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/editor.h"
#include "app/resources.h"
#include "app/scripted_platform.h"
#include "files/project_file.h"
#include "primitives/system_objects.h"
#include "render/picking.h"
#include "support/file_fixtures.h"

namespace fs = std::filesystem;

namespace {

uint32_t EnvironmentNumber(const char* name, uint32_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

// One editor on a scripted desktop, driven only through the entry points the window has.
class Session {
 public:
  Session() : editor_(std::make_unique<Editor>(platform_)) { editor_->Create(); }

  Editor& E() { return *editor_; }
  ScriptedPlatform& Platform() { return platform_; }

  // The client point at the middle of a visible user polygon of o (or of a member of group o)
  // that a press there picks, if any.
  bool PointOn(int32_t o, float& x, float& y) {
    Scene& s = E().Model;
    if (o <= s.SystemObjectCount || o > s.ObjectCount) return false;
    const SceneObject& r = s.ObjectTable[o];
    for (int32_t p = r.FirstPolygon; p <= r.LastPolygon && p <= s.PolygonCount; ++p) {
      if (p <= s.SystemPolygonCount || s.PolygonTable[p].Visible != 1) continue;
      if (PolygonMiddle(p, x, y)) {
        const PickResult hit = PickPolygon(E().View, s, x, y, 0);
        if (hit.Object == o || hit.Group == o) {
          x += static_cast<float>(ViewportLeft);
          return true;
        }
      }
    }
    return false;
  }

  // A left click on a random visible user polygon; false when nothing can be clicked.
  bool ClickRandomPolygon(std::mt19937& random) {
    Scene& s = E().Model;
    const int32_t users = s.PolygonCount - s.SystemPolygonCount;
    if (users <= 0) return false;
    for (int attempt = 0; attempt < 8; ++attempt) {
      const int32_t p = s.SystemPolygonCount + 1 + static_cast<int32_t>(random() % users);
      float x = 0, y = 0;
      if (s.PolygonTable[p].Visible != 1 || !PolygonMiddle(p, x, y)) continue;
      Click(x + static_cast<float>(ViewportLeft), y);
      return true;
    }
    return false;
  }

  void Click(float x, float y) {
    E().MouseDown(ButtonLeft, x, y);
    E().MouseUp(ButtonLeft, x, y, 0);
  }

  // Saves through Save As; the messages the flow showed are returned.
  std::vector<ShownMessage> SaveAs(const std::string& path) {
    platform_.Messages.clear();
    platform_.SaveAnswers.push_back(path);
    E().Command(CmdSaveAs);
    return platform_.Messages;
  }

  // Drops one file on the window (after a modified scene, the save question is answered No).
  std::vector<ShownMessage> Drop(const std::string& path) {
    platform_.Messages.clear();
    platform_.MessageAnswers.push_back(AnswerNo);
    E().DropFiles({path});
    platform_.MessageAnswers.clear();
    return platform_.Messages;
  }

 private:
  // Middle of polygon p on the viewport, inside the viewport.
  bool PolygonMiddle(int32_t p, float& x, float& y) {
    const Scene& s = E().Model;
    const MeshPolygon& q = s.PolygonTable[p];
    const int32_t n = q.V4 != 0 ? 4 : 3;
    const int32_t v[4] = {q.V1, q.V2, q.V3, q.V4};
    double sx = 0, sy = 0;
    for (int32_t k = 0; k < n; ++k) {
      sx += s.VertexTable[v[k]].ScreenX;
      sy += s.VertexTable[v[k]].ScreenY;
    }
    sx /= n, sy /= n;
    if (!(sx >= 0 && sx < ViewportRight - ViewportLeft && sy >= 0 && sy <= ViewportBottom))
      return false;
    x = static_cast<float>(static_cast<int32_t>(sx));
    y = static_cast<float>(static_cast<int32_t>(sy));
    return true;
  }

  ScriptedPlatform platform_;
  std::unique_ptr<Editor> editor_;
};

constexpr int32_t RenderCommands[] = {CmdWireframeOrthogonal, CmdWireframePerspective,
                                      CmdFlatShading, CmdGouraudShading, CmdPhongShading};

// [SECTION] Corpus: real files saved by the editor after the kinds of editing it offers.

// Operand B of a Boolean picked on the screen, operand A being the current selection.
void BooleanWith(Session& s, int32_t command, int32_t b) {
  float x = 0, y = 0;
  s.E().Command(command);
  if (s.PointOn(b, x, y)) s.Click(x, y);
}

void SelectObject(Session& s, int32_t o) {
  float x = 0, y = 0;
  if (s.PointOn(o, x, y)) s.Click(x, y);
}

std::vector<std::vector<uint8_t>> SaveCorpus(const ScratchFolder& folder) {
  std::vector<std::vector<uint8_t>> corpus;
  const auto save = [&](Session& s, const char* name) {
    const std::string path = folder.File(name);
    EXPECT_TRUE(s.SaveAs(path).empty()) << name;
    corpus.push_back(ReadBytes(path));
  };
  {
    // Few enough polygons for Phong shadows: a cube and a tetrahedron.
    Session s;
    s.E().Command(1300);
    s.E().Command(1103);
    s.E().Command(CmdPhongShading);
    save(s, "small.kvx");
  }
  {
    // A joint, a duplicated joint, a Boolean difference and a deletion, in flat shading.
    Session s;
    s.E().Command(1300);
    s.E().Command(1102);  // an octahedron on the cube: operands of the difference
    const int32_t octahedron = s.E().Model.ObjectCount;
    SelectObject(s, octahedron - 1);
    BooleanWith(s, CmdBooleanDifference, octahedron);
    s.E().Command(900);
    s.E().Command(CmdDuplicate);
    s.E().Command(1201);
    s.E().Command(901);
    SelectObject(s, s.E().Model.ObjectCount - 7);
    s.E().KeyDown(VirtualKeyDelete);
    save(s, "edited.kvx");
  }
  {
    // Select All, Duplicate, a union in Gouraud shading and a save in wireframe.
    Session s;
    s.E().Command(CmdGouraudShading);
    s.E().Command(1201);
    s.E().Command(1100);
    const int32_t second = s.E().Model.ObjectCount;
    SelectObject(s, second - 1);
    BooleanWith(s, CmdBooleanUnion, second);
    s.E().Command(901);
    s.E().Command(CmdSelectAll);
    s.E().Command(CmdDuplicate);
    s.E().Command(CmdWireframePerspective);
    save(s, "duplicated.kvx");
  }
  return corpus;
}

// [SECTION] Mutations

int32_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
  int32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

void SetWord(std::vector<uint8_t>& bytes, size_t at, int32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

void SetFloatWord(std::vector<uint8_t>& bytes, size_t at, float v) { std::memcpy(bytes.data() + at, &v, 4); }

// One small change of the kinds that damage files: a byte, an index nudged or replaced by another
// index of the file, a float made extreme, a word copied from elsewhere, a header count changed.
void Mutate(std::vector<uint8_t>& bytes, std::mt19937& random) {
  const size_t words = bytes.size() / 4;
  const size_t at = 4 * (random() % words);
  switch (random() % 6) {
    case 0: bytes[random() % bytes.size()] = static_cast<uint8_t>(random()); break;
    case 1: {
      // Nudged by -2..2, wrapping like the unsigned bytes it is.
      const uint32_t nudged = static_cast<uint32_t>(WordAt(bytes, at)) + random() % 5 - 2;
      SetWord(bytes, at, static_cast<int32_t>(nudged));
      break;
    }
    case 2: SetWord(bytes, at, WordAt(bytes, 4 * (random() % words))); break;
    case 3: {
      static constexpr float Extremes[] = {0.0f, -1.0f, 1e6f, -1e12f, 1e30f, -3.4e38f,
                                           std::numeric_limits<float>::max(),
                                           std::numeric_limits<float>::denorm_min(),
                                           std::numeric_limits<float>::infinity(),
                                           std::numeric_limits<float>::quiet_NaN()};
      SetFloatWord(bytes, at, Extremes[random() % std::size(Extremes)]);
      break;
    }
    case 4: {
      static constexpr int32_t Extremes[] = {0, 1, -1, 200, 201, 202, 203, INT32_MAX, INT32_MIN};
      SetWord(bytes, at, Extremes[random() % std::size(Extremes)]);
      break;
    }
    case 5: SetWord(bytes, 12 + 4 * (random() % 3), WordAt(bytes, at)); break;
  }
}

// [SECTION] The session an accepted file goes through

void RandomStep(Session& s, std::mt19937& random) {
  Editor& e = s.E();
  switch (random() % 7) {
    case 0: e.Command(RenderCommands[random() % std::size(RenderCommands)]); break;
    case 1: s.ClickRandomPolygon(random); break;
    case 2: e.Command(CmdSelectAll); break;
    case 3:
      s.Platform().MessageAnswers.push_back(AnswerYes);  // "Delete everything?" after Select All
      e.KeyDown(VirtualKeyDelete);
      s.Platform().MessageAnswers.clear();
      break;
    case 4: e.Command(CmdDuplicate); break;
    case 5:
      e.Command(CmdBooleanDifference + static_cast<int32_t>(random() % 3));
      s.ClickRandomPolygon(random);
      break;
    case 6: e.Command(CmdSelectAll), e.Command(CmdDeselectAll); break;
  }
  s.Platform().Messages.clear();
  s.Platform().Popups.clear();
}

bool HasMessage(const std::vector<ShownMessage>& messages, int32_t id) {
  for (const ShownMessage& m : messages)
    if (m.Text == LoadString(id)) return true;
  return false;
}

// Opens an accepted mutant, renders it in every mode, edits it at random, saves and reopens it.
void ExerciseAcceptedFile(const ScratchFolder& folder, const std::string& path,
                          std::mt19937& random) {
  Session s;
  ASSERT_TRUE(s.Drop(path).empty()) << "an accepted file did not open";
  for (int32_t mode : RenderCommands) s.E().Command(mode);
  const int32_t steps = 4 + static_cast<int32_t>(random() % 8);
  for (int32_t k = 0; k < steps; ++k) RandomStep(s, random);
  s.E().Command(RenderCommands[random() % std::size(RenderCommands)]);

  const Scene& m = s.E().Model;
  const bool hasObjects = m.ObjectCount > m.SystemObjectCount;
  const std::string again = folder.File("again.kvx");
  fs::remove(again);
  const std::vector<ShownMessage> saved = s.SaveAs(again);
  // A scene without a user polygon or vertex has nothing a project can hold; that refusal is the
  // only one allowed.
  const bool writable = m.PolygonCount > m.SystemPolygonCount && m.VertexCount > m.SystemVertexCount;
  if (!hasObjects || !writable) {
    EXPECT_FALSE(fs::exists(again));
    return;
  }
  ASSERT_FALSE(HasMessage(saved, StrSaveFailed)) << "the edited scene could not be saved";
  const std::array<int32_t, 3> counts = {m.ObjectCount, m.PolygonCount, m.VertexCount};
  Session reopened;
  if (!reopened.Drop(again).empty())
    fs::copy_file(again, fs::temp_directory_path() / "kelvane-failing-resave.kvx",
                  fs::copy_options::overwrite_existing);
  ASSERT_TRUE(reopened.Platform().Messages.empty()) << "a file the editor saved did not open again";
  const Scene& r = reopened.E().Model;
  EXPECT_EQ(counts, (std::array<int32_t, 3>{r.ObjectCount, r.PolygonCount, r.VertexCount}));
  for (int32_t mode : RenderCommands) reopened.E().Command(mode);
}

TEST(ProjectMutation, EveryAcceptedFileRendersEditsSavesAndOpensAgain) {
  const ScratchFolder folder;
  const std::vector<std::vector<uint8_t>> corpus = SaveCorpus(folder);
  ASSERT_EQ(corpus.size(), 3u);
  const uint32_t iterations = EnvironmentNumber("KELVANE_MUTATION_ITERATIONS", 60);
  std::mt19937 random(EnvironmentNumber("KELVANE_MUTATION_SEED", 11));

  auto check = std::make_unique<Scene>();
  BuildStartupScene(*check);
  const std::string mutantPath = folder.File("mutant.kvx");
  uint32_t accepted = 0, refused = 0;
  for (const std::vector<uint8_t>& original : corpus) {
    for (uint32_t i = 0; i < iterations; ++i) {
      std::vector<uint8_t> mutant = original;
      const uint32_t changes = 1 + random() % 3;
      for (uint32_t k = 0; k < changes; ++k) Mutate(mutant, random);
      if (!CheckProjectBytes(*check, mutant)) {
        ++refused;
        continue;
      }
      ++accepted;
      WriteBytes(mutantPath, mutant);
      SCOPED_TRACE("mutant " + std::to_string(i) + " of a " + std::to_string(original.size()) +
                   "-byte file");
      ExerciseAcceptedFile(folder, mutantPath, random);
      if (::testing::Test::HasFatalFailure()) {
        WriteBytes(fs::temp_directory_path() / "kelvane-failing-mutant.kvx", mutant);
        return;
      }
    }
  }
  RecordProperty("accepted", static_cast<int>(accepted));
  RecordProperty("refused", static_cast<int>(refused));
  // Both outcomes must occur, or the mutations test nothing.
  EXPECT_GT(accepted, iterations / 4);
  EXPECT_GT(refused, iterations / 4);
}

}  // namespace
