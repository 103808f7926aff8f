// Saving and opening like a careful desktop program: what a save may replace and how, and what an
// open refuses at once. Permission cases go by the mode bits, so they hold when the tests run as
// root too; cases that need root (device nodes, other owners) skip without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/bitmap_file.h"
#include "files/project_file.h"
#include "files/wavefront_file.h"
#include "files_fixtures.h"
#include "render/image.h"

namespace fs = std::filesystem;

namespace {

constexpr float kLight[3] = {255.0f, 206.5f, 1000.0f};
const std::vector<uint8_t> kOldBytes = {'o', 'l', 'd'};

std::unique_ptr<Scene> SampleScene() {
  auto s = NewScene();
  AddTestPrefix(*s);
  AddSampleUserScene(*s);
  return s;
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(0, lstat(path.c_str(), &st)) << path;
  return st.st_mode;
}

// A copy of /dev/null under another name: needs the right to make device nodes.
bool MakeNullDevice(const std::string& path) {
  return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// A listening Unix socket bound at path; its descriptor, or -1.
int MakeSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof address.sun_path) return -1;
  std::strcpy(address.sun_path, path.c_str());
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Runs body in a child process and returns its exit status, or -signal when a signal ended it.
// The alarm turns a hang into a failure instead of a stuck test.
int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(10);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// [SECTION] Saves

enum class Writer { Project, Bitmap, Wavefront };

const char* WriterName(Writer w) {
  return w == Writer::Project ? "Project" : w == Writer::Bitmap ? "Bitmap" : "Wavefront";
}

int32_t Save(Writer w, const std::string& path) {
  static const std::unique_ptr<Scene> scene = SampleScene();
  static const Image image(511, 414);
  switch (w) {
    case Writer::Project: return WriteProjectFile(*scene, path, kLight);
    case Writer::Bitmap: return WriteBitmapFile(image, path);
    case Writer::Wavefront: return WriteWavefrontFile(*scene, path);
  }
  return 0;
}

// One kind of target: how it is prepared, which path the save goes to, and what must hold after.
struct TargetCase {
  const char* Name;
  Writer Saver;
  // Prepares the folder; false skips the case (a right the test process lacks).
  std::function<bool(const ScratchFolder&)> Prepare;
  const char* SavePath;
  bool Saved;
  std::function<void(const ScratchFolder&)> Check;
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.Name; }

class SaveTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(SaveTarget, IsReplacedOnlyAsACarefulProgramWould) {
  const TargetCase& c = GetParam();
  const ScratchFolder folder;
  if (!c.Prepare(folder)) GTEST_SKIP() << "needs rights this process lacks";
  std::vector<std::string> before = folder.Entries();
  EXPECT_EQ(c.Saved ? 1 : 0, Save(c.Saver, folder.File(c.SavePath))) << WriterName(c.Saver);
  c.Check(folder);
  // No temporary is ever left behind; a refused save adds nothing at all.
  for (const std::string& name : folder.Entries())
    EXPECT_EQ(std::string::npos, name.find(".tmp")) << name;
  if (!c.Saved) {
    std::vector<std::string> after = folder.Entries();
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
  }
}

bool OldFile(const ScratchFolder& f, const char* name, mode_t mode) {
  WriteBytes(f.File(name), kOldBytes);
  return chmod(f.File(name).c_str(), mode) == 0;
}

void OldBytesKept(const ScratchFolder& f, const char* name) { EXPECT_EQ(kOldBytes, ReadBytes(f.File(name))); }

void NewBytesWith(const ScratchFolder& f, const char* name, mode_t mode) {
  EXPECT_NE(kOldBytes, ReadBytes(f.File(name)));
  EXPECT_TRUE(S_ISREG(ModeOf(f.File(name))));
  EXPECT_EQ(mode, ModeOf(f.File(name)) & 07777);
}

const TargetCase kTargets[] = {
    // Permission bits: a file its owner may not write is refused; otherwise its bits stay.
    {"ReadOnlyProjectRefused", Writer::Project, [](auto& f) { return OldFile(f, "a.kvx", 0444); },
     "a.kvx", false, [](auto& f) { OldBytesKept(f, "a.kvx"); }},
    {"OwnerWriteBitClearedRefused", Writer::Project, [](auto& f) { return OldFile(f, "a.kvx", 0066); },
     "a.kvx", false, [](auto& f) { OldBytesKept(f, "a.kvx"); }},
    {"ReadOnlyBitmapRefused", Writer::Bitmap, [](auto& f) { return OldFile(f, "a.bmp", 0400); },
     "a.bmp", false, [](auto& f) { OldBytesKept(f, "a.bmp"); }},
    {"ReadOnlyWavefrontRefused", Writer::Wavefront, [](auto& f) { return OldFile(f, "a.obj", 0444); },
     "a.obj", false, [](auto& f) { OldBytesKept(f, "a.obj"); }},
    {"PrivateProjectStaysPrivate", Writer::Project, [](auto& f) { return OldFile(f, "a.kvx", 0600); },
     "a.kvx", true, [](auto& f) { NewBytesWith(f, "a.kvx", 0600); }},
    {"GroupWritableProjectStaysSo", Writer::Project, [](auto& f) { return OldFile(f, "a.kvx", 0664); },
     "a.kvx", true, [](auto& f) { NewBytesWith(f, "a.kvx", 0664); }},
    {"PrivateBitmapStaysPrivate", Writer::Bitmap, [](auto& f) { return OldFile(f, "a.bmp", 0640); },
     "a.bmp", true, [](auto& f) { NewBytesWith(f, "a.bmp", 0640); }},
    // Symbolic links are followed; the link stays a link and its target gets the new contents.
    {"LinkToAProjectReplacesItsTarget", Writer::Project,
     [](auto& f) { return OldFile(f, "real.kvx", 0600) && symlink("real.kvx", f.File("link.kvx").c_str()) == 0; },
     "link.kvx", true,
     [](auto& f) {
       EXPECT_TRUE(S_ISLNK(ModeOf(f.File("link.kvx"))));
       NewBytesWith(f, "real.kvx", 0600);
     }},
    {"LinkIntoAnotherFolder", Writer::Wavefront,
     [](auto& f) {
       fs::create_directory(f.File("sub"));
       return OldFile(f, "sub/real.obj", 0644) &&
              symlink("sub/real.obj", f.File("link.obj").c_str()) == 0;
     },
     "link.obj", true,
     [](auto& f) {
       EXPECT_TRUE(S_ISLNK(ModeOf(f.File("link.obj"))));
       NewBytesWith(f, "sub/real.obj", 0644);
       EXPECT_EQ(1, std::distance(fs::directory_iterator(f.File("sub")), fs::directory_iterator()));
     }},
    {"DanglingLinkCreatesItsTarget", Writer::Project,
     [](auto& f) { return symlink("made.kvx", f.File("link.kvx").c_str()) == 0; }, "link.kvx", true,
     [](auto& f) {
       EXPECT_TRUE(S_ISLNK(ModeOf(f.File("link.kvx"))));
       EXPECT_TRUE(S_ISREG(ModeOf(f.File("made.kvx"))));
     }},
    {"LinkLoopRefused", Writer::Project,
     [](auto& f) {
       return symlink("b.kvx", f.File("a.kvx").c_str()) == 0 &&
              symlink("a.kvx", f.File("b.kvx").c_str()) == 0;
     },
     "a.kvx", false, [](auto& f) { EXPECT_TRUE(S_ISLNK(ModeOf(f.File("a.kvx")))); }},
    {"LinkToAReadOnlyFileRefused", Writer::Project,
     [](auto& f) { return OldFile(f, "real.kvx", 0444) && symlink("real.kvx", f.File("link.kvx").c_str()) == 0; },
     "link.kvx", false, [](auto& f) { OldBytesKept(f, "real.kvx"); }},
    // Targets that are not regular files.
    {"FifoRefusedForAProject", Writer::Project, [](auto& f) { return mkfifo(f.File("p.kvx").c_str(), 0644) == 0; },
     "p.kvx", false, [](auto& f) { EXPECT_TRUE(S_ISFIFO(ModeOf(f.File("p.kvx")))); }},
    {"FifoRefusedForAnExport", Writer::Bitmap, [](auto& f) { return mkfifo(f.File("p.bmp").c_str(), 0644) == 0; },
     "p.bmp", false, [](auto& f) { EXPECT_TRUE(S_ISFIFO(ModeOf(f.File("p.bmp")))); }},
    {"FolderRefusedForAnExport", Writer::Wavefront, [](auto& f) { return fs::create_directory(f.File("d.obj")); },
     "d.obj", false, [](auto& f) { EXPECT_TRUE(S_ISDIR(ModeOf(f.File("d.obj")))); }},
    {"DeviceRefusedForAProject", Writer::Project, [](auto& f) { return MakeNullDevice(f.File("null")); },
     "null", false, [](auto& f) { EXPECT_TRUE(S_ISCHR(ModeOf(f.File("null")))); }},
    {"DeviceTakesABitmapDirectly", Writer::Bitmap, [](auto& f) { return MakeNullDevice(f.File("null")); },
     "null", true, [](auto& f) { EXPECT_TRUE(S_ISCHR(ModeOf(f.File("null")))); }},
    {"DeviceTakesAWavefrontFileDirectly", Writer::Wavefront,
     [](auto& f) { return MakeNullDevice(f.File("null")); }, "null", true,
     [](auto& f) { EXPECT_TRUE(S_ISCHR(ModeOf(f.File("null")))); }},
    {"LinkToADeviceTakesAnExport", Writer::Wavefront,
     [](auto& f) { return MakeNullDevice(f.File("null")) && symlink("null", f.File("out.obj").c_str()) == 0; },
     "out.obj", true, [](auto& f) { EXPECT_TRUE(S_ISCHR(ModeOf(f.File("null")))); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, SaveTarget, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.Name); });

// A socket cannot be made by a preparing lambda alone (its descriptor must stay open).
TEST(SaveTargetSocket, IsRefusedForAProjectAndAnExport) {
  const ScratchFolder folder;
  const int fd = MakeSocket(folder.File("s"));
  if (fd < 0) GTEST_SKIP() << "no Unix socket can be bound here";
  EXPECT_EQ(0, Save(Writer::Project, folder.File("s")));
  EXPECT_EQ(0, Save(Writer::Bitmap, folder.File("s")));
  EXPECT_TRUE(S_ISSOCK(ModeOf(folder.File("s"))));
  EXPECT_EQ(std::vector<std::string>{"s"}, folder.Entries());
  close(fd);
}

// Another user's file keeps its owner and group; only a privileged process can give them back.
TEST(SaveTargetOwner, AnotherUsersFileKeepsItsOwnerOrIsRefused) {
  const ScratchFolder folder;
  const std::string path = folder.File("theirs.kvx");
  WriteBytes(path, kOldBytes);
  if (chown(path.c_str(), 4321, 4321) != 0) GTEST_SKIP() << "files cannot be given away here";
  ASSERT_EQ(1, Save(Writer::Project, path));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(4321u, st.st_uid);
  EXPECT_EQ(4321u, st.st_gid);
}

// A file-size limit shortens the write: the save fails, the program lives on, the old file stays
// and no temporary is left.
TEST(SaveFileSizeLimit, ShortWriteFailsTheSaveWithoutKillingTheProgram) {
  for (Writer w : {Writer::Project, Writer::Bitmap, Writer::Wavefront}) {
    const ScratchFolder folder;
    const std::string path = folder.File("limited");
    WriteBytes(path, kOldBytes);
    const int status = InChild([&] {
      const rlimit limit{100, 100};  // smaller than any of the three files
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
      return Save(w, path) == 0 ? 0 : 1;
    });
    EXPECT_EQ(0, status) << WriterName(w) << (status == -SIGXFSZ ? ": killed by SIGXFSZ" : "");
    EXPECT_EQ(kOldBytes, ReadBytes(path)) << WriterName(w);
    EXPECT_EQ(std::vector<std::string>{"limited"}, folder.Entries()) << WriterName(w);
  }
}

// [SECTION] Opens

// A saved project behind each kind of path an open may be given.
struct OpenCase {
  const char* Name;
  std::function<std::string(const ScratchFolder&)> Prepare;  // the path to open; "" skips
  bool Opens;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.Name; }

class OpenTarget : public ::testing::TestWithParam<OpenCase> {};

// Runs in a child with an alarm, so an open that waits for a writer fails instead of hanging.
TEST_P(OpenTarget, OpensOnlyRegularFilesAndNeverWaits) {
  const ScratchFolder folder;
  ASSERT_EQ(1, Save(Writer::Project, folder.File("good.kvx")));
  const std::string path = GetParam().Prepare(folder);
  if (path.empty()) GTEST_SKIP() << "needs rights this process lacks";
  const int status = InChild([&] {
    auto s = NewScene();
    AddTestPrefix(*s);
    float light[3];
    return ReadProjectFile(*s, path, light) == 1 ? 1 : 0;
  });
  EXPECT_EQ(GetParam().Opens ? 1 : 0, status) << (status == -SIGALRM ? "the open hung" : "");
}

const OpenCase kOpens[] = {
    {"RegularFile", [](auto& f) { return f.File("good.kvx"); }, true},
    {"LinkToAProject",
     [](auto& f) { return symlink("good.kvx", f.File("link.kvx").c_str()) == 0 ? f.File("link.kvx") : ""; },
     true},
    {"ReadOnlyProject",
     [](auto& f) { return chmod(f.File("good.kvx").c_str(), 0444) == 0 ? f.File("good.kvx") : ""; }, true},
    {"FifoWithoutWriter",
     [](auto& f) { return mkfifo(f.File("p.kvx").c_str(), 0644) == 0 ? f.File("p.kvx") : ""; }, false},
    {"Folder", [](auto& f) { return f.File(""); }, false},
    {"EndlessDevice", [](auto&) { return std::string("/dev/zero"); }, false},
    {"NullDevice", [](auto&) { return std::string("/dev/null"); }, false},
    {"DanglingLink",
     [](auto& f) { return symlink("none.kvx", f.File("link.kvx").c_str()) == 0 ? f.File("link.kvx") : ""; },
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, OpenTarget, ::testing::ValuesIn(kOpens),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(OpenTargetSocket, IsRefused) {
  const ScratchFolder folder;
  const int fd = MakeSocket(folder.File("s"));
  if (fd < 0) GTEST_SKIP() << "no Unix socket can be bound here";
  auto s = NewScene();
  AddTestPrefix(*s);
  float light[3];
  EXPECT_EQ(0, ReadProjectFile(*s, folder.File("s"), light));
  close(fd);
}

// [SECTION] Leftovers of killed saves

// One entry beside the target before a save: how it is made, and whether the save removes it.
struct LeftoverCase {
  const char* Name;
  // Makes the entry and gives its name; false skips the case.
  std::function<bool(const ScratchFolder&, std::string&)> Make;
  bool Held;     // a live save holds it (its lock is taken) while the next save runs
  bool Removed;
};

void PrintTo(const LeftoverCase& c, std::ostream* os) { *os << c.Name; }

class SaveLeftover : public ::testing::TestWithParam<LeftoverCase> {};

// A descriptor holding an exclusive lock on `path`, as a save in progress holds its temporary.
int HoldLikeALiveSave(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0 && flock(fd, LOCK_EX) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

TEST_P(SaveLeftover, NextSaveRemovesOnlyItsOwnUnheldTemporaries) {
  const LeftoverCase& c = GetParam();
  const ScratchFolder folder;
  WriteBytes(folder.File("a.kvx"), kOldBytes);
  std::string name;
  if (!c.Make(folder, name)) GTEST_SKIP() << "needs rights this process lacks";
  const int held = c.Held ? HoldLikeALiveSave(folder.File(name)) : -1;
  ASSERT_EQ(c.Held, held >= 0);
  ASSERT_EQ(1, Save(Writer::Project, folder.File("a.kvx")));
  struct stat st;
  EXPECT_EQ(c.Removed, lstat(folder.File(name).c_str(), &st) != 0) << name;
  EXPECT_NE(kOldBytes, ReadBytes(folder.File("a.kvx")));
  if (held >= 0) close(held);
}

bool LeftoverFile(const ScratchFolder& f, std::string& name, const char* as) {
  name = as;
  WriteBytes(f.File(name), std::vector<uint8_t>(4096, 'x'));
  return true;
}

const LeftoverCase kLeftovers[] = {
    {"KilledSavesTemporary", [](auto& f, auto& n) { return LeftoverFile(f, n, "a.kvx.0123abcd.tmp"); }, false, true},
    {"HeldByALiveSave", [](auto& f, auto& n) { return LeftoverFile(f, n, "a.kvx.89abcdef.tmp"); }, true, false},
    {"AnotherTargetsTemporary", [](auto& f, auto& n) { return LeftoverFile(f, n, "b.kvx.0123abcd.tmp"); }, false, false},
    {"UpperCaseDigits", [](auto& f, auto& n) { return LeftoverFile(f, n, "a.kvx.0123ABCD.tmp"); }, false, false},
    {"SevenDigits", [](auto& f, auto& n) { return LeftoverFile(f, n, "a.kvx.0123abc.tmp"); }, false, false},
    {"NineDigits", [](auto& f, auto& n) { return LeftoverFile(f, n, "a.kvx.0123abcde.tmp"); }, false, false},
    {"OtherEnding", [](auto& f, auto& n) { return LeftoverFile(f, n, "a.kvx.0123abcd.bak"); }, false, false},
    {"LongerTargetName", [](auto& f, auto& n) { return LeftoverFile(f, n, "xa.kvx.0123abcd.tmp"); }, false, false},
    {"LinkWithTheName",
     [](auto& f, auto& n) {
       n = "a.kvx.00000000.tmp";
       WriteBytes(f.File("kept"), kOldBytes);
       return symlink("kept", f.File(n).c_str()) == 0;
     },
     false, false},
    {"FolderWithTheName",
     [](auto& f, auto& n) {
       n = "a.kvx.11111111.tmp";
       return fs::create_directory(f.File(n));
     },
     false, false},
    {"AnotherUsersTemporary",
     [](auto& f, auto& n) {
       LeftoverFile(f, n, "a.kvx.22222222.tmp");
       return chown(f.File(n).c_str(), 4321, 4321) == 0;
     },
     false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SaveLeftover, ::testing::ValuesIn(kLeftovers),
                         [](const auto& info) { return std::string(info.param.Name); });

// Saves killed at random moments (seeded) never spoil the target, and whatever they leave is gone
// after the next save that completes. The figures go to the test's output.
TEST(SaveKilled, NextSaveLeavesOnlyTheWholeTarget) {
  const ScratchFolder folder;
  const std::string path = folder.File("big.kvx");
  // A large scene, so that a save takes long enough to be killed in the middle.
  auto scene = NewScene();
  AddTestPrefix(*scene);
  for (int k = 0; k < 2000; ++k) AddTestCube(*scene, static_cast<float>(k), 0, 0);
  AllObjects(*scene);
  ASSERT_EQ(1, WriteProjectFile(*scene, path, kLight));
  const std::vector<uint8_t> whole = ReadBytes(path);
  std::mt19937 random(2025);
  int leftovers = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t pid = fork();
    if (pid == 0) {
      for (;;) WriteProjectFile(*scene, path, kLight);
    }
    usleep(std::uniform_int_distribution<useconds_t>(100, 20000)(random));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(whole, ReadBytes(path)) << "round " << round;
    leftovers += static_cast<int>(folder.Entries().size()) - 1;
  }
  ASSERT_EQ(1, WriteProjectFile(*scene, path, kLight));
  EXPECT_EQ(std::vector<std::string>{"big.kvx"}, folder.Entries());
  std::printf("40 killed saves left %d temporaries; the next save left none\n", leftovers);
}

// [SECTION] Streams

// Runs body in a child whose standard output is `fd`.
int WithStandardOutput(int fd, const std::function<int()>& body) {
  return InChild([&] {
    if (dup2(fd, STDOUT_FILENO) < 0) return 9;
    return body();
  });
}

// The bytes a writer saves into a fresh regular file, to compare what a stream received.
std::vector<uint8_t> SavedBytes(Writer w) {
  const ScratchFolder folder;
  EXPECT_EQ(1, Save(w, folder.File("plain")));
  return ReadBytes(folder.File("plain"));
}

// "program >> log" with /dev/stdout as the target: the log keeps its lines and gains the file,
// for every writer; the log stays the same file (it was not replaced).
TEST(SaveStream, StandardOutputAppendedToALogKeepsItsLines) {
  for (Writer w : {Writer::Project, Writer::Bitmap, Writer::Wavefront}) {
    for (const char* target : {"/dev/stdout", "/proc/self/fd/1", "/dev/fd/1"}) {
      const ScratchFolder folder;
      const std::string log = folder.File("log.txt");
      WriteBytes(log, kOldBytes);
      struct stat before;
      ASSERT_EQ(0, stat(log.c_str(), &before));
      const int fd = open(log.c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(fd, 0);
      EXPECT_EQ(0, WithStandardOutput(fd, [&] { return Save(w, target) == 1 ? 0 : 1; }))
          << WriterName(w) << " " << target;
      close(fd);
      std::vector<uint8_t> expected = kOldBytes;
      const std::vector<uint8_t> file = SavedBytes(w);
      expected.insert(expected.end(), file.begin(), file.end());
      EXPECT_EQ(expected, ReadBytes(log)) << WriterName(w) << " " << target;
      struct stat after;
      ASSERT_EQ(0, stat(log.c_str(), &after));
      EXPECT_EQ(before.st_ino, after.st_ino) << "the log was replaced";
      EXPECT_EQ(std::vector<std::string>{"log.txt"}, folder.Entries());
    }
  }
}

// A pipe named by its descriptor takes the bytes as they come; nothing is made anywhere.
TEST(SaveStream, PipeNamedByItsDescriptorIsWrittenThrough) {
  for (Writer w : {Writer::Project, Writer::Wavefront}) {  // both fit a pipe's buffer
    int ends[2];
    ASSERT_EQ(0, pipe(ends));
    EXPECT_EQ(1, Save(w, "/proc/self/fd/" + std::to_string(ends[1]))) << WriterName(w);
    close(ends[1]);
    std::vector<uint8_t> got;
    uint8_t block[4096];
    for (ssize_t n; (n = read(ends[0], block, sizeof block)) > 0;) got.insert(got.end(), block, block + n);
    close(ends[0]);
    EXPECT_EQ(SavedBytes(w), got) << WriterName(w);
  }
}

// A FIFO that someone reads takes an export directly; a project is never saved into one.
TEST(SaveStream, FifoWithAReaderTakesAnExport) {
  const ScratchFolder folder;
  const std::string fifo = folder.File("p.obj");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(0, Save(Writer::Project, fifo));
  EXPECT_EQ(1, Save(Writer::Wavefront, fifo));
  std::vector<uint8_t> got;
  uint8_t block[4096];
  for (ssize_t n; (n = read(reader, block, sizeof block)) > 0;) got.insert(got.end(), block, block + n);
  close(reader);
  EXPECT_EQ(SavedBytes(Writer::Wavefront), got);
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
}

// A descriptor open for reading only cannot take a save; the file behind it stays as it was.
TEST(SaveStream, DescriptorOpenForReadingIsRefused) {
  const ScratchFolder folder;
  WriteBytes(folder.File("r"), kOldBytes);
  const int fd = open(folder.File("r").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(0, Save(Writer::Wavefront, "/proc/self/fd/" + std::to_string(fd)));
  close(fd);
  EXPECT_EQ(kOldBytes, ReadBytes(folder.File("r")));
  EXPECT_EQ(std::vector<std::string>{"r"}, folder.Entries());
}

}  // namespace
