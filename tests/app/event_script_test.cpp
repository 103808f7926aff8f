// Event scripts: the unit tests of the parser and the replay of every script under tests/scripts.
//
// A script states what it expects in comment lines "#> TEXT" placed after a `state` line: the
// JSON line printed by the nearest `state` above must contain TEXT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/event_script.h"

namespace fs = std::filesystem;

namespace {

// The result of one replay: the status RunEventScript returned, each line it wrote to the output
// stream as one entry, and all of its error text. The tests read 0 as a full run and 2 as a stop
// at a bad line.
struct ScriptRun {
  int32_t Status;
  std::vector<std::string> States;
  std::string Errors;
};

// Runs the script through string streams and splits the output by lines, so that States[i] is the
// i-th printed line, which the tests read as the JSON of the i-th `state`.
ScriptRun Replay(const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  // A braced initialiser evaluates left to right, so err.str() is read only after RunEventScript
  // has finished writing to it.
  ScriptRun run{RunEventScript(in, out, err), {}, err.str()};
  std::istringstream lines(out.str());
  // getline gives no empty last entry for the final newline, so "{...}\n" yields exactly one
  // state.
  for (std::string line; std::getline(lines, line);) run.States.push_back(line);
  return run;
}

// Runs in a fresh temporary folder, so that scripts can save and drop files by plain names.
class InTempFolder {
 public:
  // The process id in the folder name keeps test processes that run at the same time out of each
  // other's folders. A leftover folder of the same name is removed before it is made again.
  explicit InTempFolder(const std::string& name)
      : previous_(fs::current_path()), folder_(fs::temp_directory_path() /
                ("kelvane-script-" + name + "-" + std::to_string(getpid()))) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::current_path(folder_);
  }
  // The working directory is restored before the folder is removed, so the process never stands in
  // a deleted folder.
  ~InTempFolder() {
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

 private:
  // previous_ is declared first, so it is initialised first and captures the working directory
  // before the constructor changes it.
  fs::path previous_, folder_;
};

}  // namespace

// [SECTION] Parser

TEST(EventScript, StateIsOneJsonLineWithTheStartUpValues) {
  // The comment line and the blank line print nothing, so the one `state` gives exactly one line.
  const ScriptRun run = Replay("# start-up\n\nstate\n");
  ASSERT_EQ(run.Status, 0);
  ASSERT_EQ(run.States.size(), 1u);
  const std::string& s = run.States[0];
  EXPECT_EQ(s.front(), '{');
  EXPECT_EQ(s.back(), '}');
  for (const char* field :
       {"\"mode\":1714", "\"status\":\"Select\"", "\"selection\":[0,0,0,0]", "\"allSelected\":0",
        "\"modified\":0", "\"undoEnabled\":false", "\"highlight\":1", "\"renderMode\":101",
        "\"projection\":1", "\"currentColour\":[255,255,255]", "\"light\":[255,206.5,1000]",
        "\"counts\":[11,132,182]", "\"dragTimer\":0", "\"closed\":false", "\"messages\":[]",
        "\"popups\":[]", "\"objectList\":[]"})
    EXPECT_NE(s.find(field), std::string::npos) << field;
}

// A script that must fail, and the 1-based line it must fail on.
struct BadLine {
  const char* Script;
  int32_t Line;
};

// Names the case by its script text rather than by the pointer's bytes.
void PrintTo(const BadLine& b, std::ostream* os) { *os << ::testing::PrintToString(std::string(b.Script)); }

class EventScriptBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(EventScriptBadLine, StopsWithStatus2AndTheLineNumber) {
  const ScriptRun run = Replay(GetParam().Script);
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Errors.find("line " + std::to_string(GetParam().Line) + ":"), std::string::npos)
      << run.Errors;
}

// The cases are an unknown word, too few or too many arguments, numbers with trailing text,
// unknown modifiers or answers, a colour part of 256, and coordinates outside -32768..32767 or not
// finite.
INSTANTIATE_TEST_SUITE_P(
    Lines, EventScriptBadLine,
    ::testing::Values(BadLine{"jump\n", 1}, BadLine{"state\n# fine\npress up 1 2\n", 3},
                      BadLine{"press left 1\n", 1}, BadLine{"press left 1 2x\n", 1},
                      BadLine{"release left 1 2 holding left\n", 1},
                      BadLine{"move 1 2 up\n", 1}, BadLine{"move 1 2 ctrl shift\n", 1},
                      BadLine{"tick -1\n", 1}, BadLine{"command\n", 1},
                      BadLine{"answer message maybe\n", 1}, BadLine{"answer color 1 2\n", 1},
                      BadLine{"answer color 1 2 256\n", 1}, BadLine{"answer popup x\n", 1},
                      BadLine{"drop\n", 1}, BadLine{"state now\n", 1}, BadLine{"key\n", 1},
                      // Coordinates no mouse can deliver.
                      BadLine{"move 1e30 5\n", 1}, BadLine{"press left 5 -1e30\n", 1},
                      BadLine{"release right 32768 5\n", 1}, BadLine{"move 5 -32769\n", 1},
                      BadLine{"move nan 5\n", 1}, BadLine{"move 5 inf\n", 1}));

// The 16-bit range the desktop delivers is taken up to its ends.
TEST(EventScript, CoordinatesAtTheEndsOfTheMouseRangeAreTaken) {
  // Both ends of the signed 16-bit range are used on both axes, and neither is refused.
  const ScriptRun run = Replay("move 32767 -32768\npress left -32768 32767\nstate\n");
  EXPECT_EQ(run.Status, 0) << run.Errors;
  EXPECT_EQ(run.States.size(), 1u);
}

TEST(EventScript, BadLineStopsTheRunThere) {
  const ScriptRun run = Replay("state\nbogus\nstate\n");
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.States.size(), 1u);
}

TEST(EventScript, MessagesAndPopupsAreListedOnceSinceThePreviousState) {
  // The command posts one message. The first state reports it, and the second, with nothing new
  // since, reports an empty list.
  const ScriptRun run = Replay("command 40021\nstate\nstate\n");
  ASSERT_EQ(run.States.size(), 2u);
  EXPECT_NE(run.States[0].find("\"messages\":[{\"caption\":\"Kelvane\",\"text\":\"Please see the "
                               "HTML-based documentation for help topics.\"}]"),
            std::string::npos);
  EXPECT_NE(run.States[1].find("\"messages\":[]"), std::string::npos);
}

TEST(EventScript, TicksReachTheEditorOnlyWhileTheirTimerRuns) {
  // No DragTimer runs: ticks are dropped; with Position Light a press starts it.
  const ScriptRun run = Replay(
      "tick 5\ncommand 40013\npress left 300 200\nstate\nrelease left 300 200\nstate\n");
  // The first state is taken while the button is held and the second after the release.
  ASSERT_EQ(run.States.size(), 2u);
  EXPECT_NE(run.States[0].find("\"dragTimer\":1"), std::string::npos);
  EXPECT_NE(run.States[1].find("\"dragTimer\":0"), std::string::npos);
}

TEST(EventScript, CliRunReportsABadLine) {
  InTempFolder folder("cli-run");
  std::ofstream("bad.kvs") << "state\nfly away\n";
  // The output goes to files in the temporary folder so that the error text can be read back.
  const std::string command = std::string(KELVANE_CLI) + " run bad.kvs >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  // On POSIX std::system returns a wait status. WIFEXITED rules out a signal before WEXITSTATUS is
  // read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream err("err.txt");
  std::string message;
  std::getline(err, message);
  EXPECT_NE(message.find("line 2"), std::string::npos);
}

// [SECTION] Scripts under tests/scripts

class ScriptFile : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptFile, ReplaysWithTheExpectedStates) {
  const fs::path path = fs::path(KELVANE_TEST_DATA) / "scripts" / GetParam();
  std::ifstream file(path);
  ASSERT_TRUE(file) << path;
  std::stringstream text;
  text << file.rdbuf();

  // Expectations: "#> TEXT" applies to the last `state` line above it.
  std::vector<std::pair<size_t, std::string>> expected;
  size_t states = 0;
  std::istringstream lines(text.str());
  for (std::string line; std::getline(lines, line);) {
    // rfind at position 0 is a starts-with test. An expectation line begins with '#' and so is
    // never counted as a `state`.
    if (line.rfind("#>", 0) == 0) {
      ASSERT_GT(states, 0u) << "expectation before any state: " << line;
      // states - 1 is the 0-based index of the latest state. Spaces after "#>" are skipped, so "#>
      // \"closed\":true" expects "\"closed\":true".
      expected.emplace_back(states - 1, line.substr(line.find_first_not_of(' ', 2)));
    } else if (line.rfind("state", 0) == 0) {
      ++states;
    }
  }
  ASSERT_FALSE(expected.empty()) << "a script test must expect something";

  // Each script gets its own folder named after its file stem, so the files it saves stay apart
  // and are removed when the test ends.
  InTempFolder folder(fs::path(GetParam()).stem().string());
  const ScriptRun run = Replay(text.str());
  ASSERT_EQ(run.Status, 0) << run.Errors;
  // The number of printed lines must equal the number of `state` lines. This assertion returns
  // early on a mismatch, so every stored index is in range below.
  ASSERT_EQ(run.States.size(), states);
  for (const auto& [index, fragment] : expected)
    EXPECT_NE(run.States[index].find(fragment), std::string::npos)
        << "state " << index + 1 << " lacks " << fragment << "\n" << run.States[index];
}

// Called when the suite is instantiated, before any test runs. Sorting gives a fixed order
// whatever order the directory listing has.
std::vector<std::string> ScriptNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(KELVANE_TEST_DATA) / "scripts"))
    if (entry.path().extension() == ".kvs") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptFile, ::testing::ValuesIn(ScriptNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // Test names may hold only letters, digits and '_', so "drag-light.kvs"
                           // becomes "drag_light".
                           std::string name = fs::path(info.param).stem().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });
