/*
 * Checks that saving a file either replaces it whole or leaves the old one as it was. Failures are
 * produced by putting a writer of the test's own in place of the system's write through
 * SetFileWriter: FailAfter lets a set number of bytes through, then fails, and TWriterSeam puts
 * the normal writer back. After each save the tests read the file and list its folder, so a
 * temporary file left behind shows up as an extra name. The same failures are checked in both
 * forms, as an exception with a Russian message and as an errno value.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/FileUtils.h"
#include "common/TextFile.h"
#include "common/Utf.h"
#include "tests/common/TempDir.h"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using testing::TTempDir;

std::string ReadBytes(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

std::vector<std::string> Names(const TTempDir& Dir) {
  std::vector<std::string> Out;
  for (const auto& Entry : fs::directory_iterator(Dir.Path())) Out.push_back(Entry.path().filename().string());
  // The order of a directory listing is unspecified, so the names are sorted before they are
  // compared.
  std::sort(Out.begin(), Out.end());
  return Out;
}

// Replaces the system's write for the life of the object.
class TWriterSeam {
 public:
  explicit TWriterSeam(TFileWriter Writer) { SetFileWriter(std::move(Writer)); }
  ~TWriterSeam() { SetFileWriter({}); }
};

// A writer that writes the first Half bytes of whatever it is given, then
// fails with Error (0: writes nothing more, as a device that takes no byte).
TFileWriter FailAfter(std::size_t Half, int Error) {
  // The count is shared because the writer may be copied when it is stored; copies with counts of
  // their own could let more than Half bytes through.
  auto Written = std::make_shared<std::size_t>(0);
  return [=](int Fd, const char* Data, std::size_t Size) -> ssize_t {
    if (*Written >= Half) {
      if (Error == 0) return 0;
      errno = Error;
      return -1;
    }
    // Writes a short piece when the limit falls inside the block, so the caller sees a partial
    // write first and the failure on its next call.
    const std::size_t Now = std::min(Size, Half - *Written);
    const ssize_t N = ::write(Fd, Data, Now);
    if (N > 0) *Written += static_cast<std::size_t>(N);
    return N;
  };
}

TEST(AtomicSave, AFailedSaveLeavesTheOldFileAndNoTemporary) {
  const std::string Old = "old report\r\nline 2\r\n";
  const std::vector<std::u16string> Lines(2000, u"Новый отчёт, строка");
  // The size is measured rather than written down, so that half of it falls inside the new content
  // whatever the text above is.
  const std::size_t NewSize = EncodeTextLines(Lines).size();
  const struct {
    const char* Name;
    std::size_t Half;
    int Error;
    const char16_t* Reason;
  } Cases[] = {
      {"disk full after half the bytes", NewSize / 2, ENOSPC, u"Нет места на устройстве"},
      {"device takes no more bytes", NewSize / 2, 0, u"Нет места на устройстве"},
      {"input/output error at once", 0, EIO, u"Ошибка ввода-вывода"},
      {"quota after one byte", 1, EDQUOT, u"Превышена дисковая квота"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTempDir Dir;
    const std::string File = Dir.Write("report.txt", Old);
    TWriterSeam Seam(FailAfter(Case.Half, Case.Error));
    try {
      SaveLinesToFile(File, Lines);
      ADD_FAILURE() << "no error";
    } catch (const EFCreateError& E) {
      // A device that takes no byte sets no errno, yet the message must give a reason: it is
      // reported as a full disk.
      EXPECT_EQ(E.Message(), u"Ошибка записи в файл \"" + FromUtf8(File) + u"\". " + Case.Reason);
    }
    // Holds only if the new bytes go to another file that takes this name after the last
    // successful write.
    EXPECT_EQ(ReadBytes(File), Old);
    EXPECT_EQ(Names(Dir), std::vector<std::string>{"report.txt"});
    // The call that does not raise says the same by its result.
    SetFileWriter(FailAfter(std::min<std::size_t>(Case.Half, 1), Case.Error));
    EXPECT_EQ(TryWriteFileAtomically(File, "new"), Case.Error == 0 ? ENOSPC : Case.Error);
    EXPECT_EQ(ReadBytes(File), Old);
    EXPECT_EQ(Names(Dir), std::vector<std::string>{"report.txt"});
  }
}

TEST(AtomicSave, ReplacesTheContentKeepingPermissionsAndLinks) {
  TTempDir Dir;
  // Much longer than the new content, so that overwriting in place without truncation would leave
  // old bytes at the end.
  const std::string File = Dir.Write("a.txt", std::string(100000, 'o'));
  ::chmod(File.c_str(), 0640);
  WriteFileAtomically(File, "new");
  EXPECT_EQ(ReadBytes(File), "new");
  struct stat Info {};
  ASSERT_EQ(::stat(File.c_str(), &Info), 0);
  // 0640 differs from what a new file gets under the usual mask, so the mode must have been
  // carried over from the old file.
  EXPECT_EQ(Info.st_mode & 07777, 0640u);
  // A new file gets the usual permissions.
  const mode_t Mask = ::umask(022);
  WriteFileAtomically(Dir.File("fresh.txt"), "");
  ::umask(Mask);
  ASSERT_EQ(::stat(Dir.File("fresh.txt").c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 07777, 0644u);
  EXPECT_EQ(ReadBytes(Dir.File("fresh.txt")), "");
  // Saving through a link replaces the file it points at; the link stays.
  fs::create_symlink("a.txt", Dir.File("link.txt"));
  WriteFileAtomically(Dir.File("link.txt"), "through the link");
  // A rename onto the link's own name would have replaced the link and left a.txt unchanged.
  EXPECT_TRUE(fs::is_symlink(Dir.File("link.txt")));
  EXPECT_EQ(ReadBytes(File), "through the link");
  EXPECT_EQ(Names(Dir), (std::vector<std::string>{"a.txt", "fresh.txt", "link.txt"}));
}

TEST(AtomicSave, AFileThatCannotBeCreatedIsReportedInRussian) {
  TTempDir Dir;
  const std::string Plain = Dir.Write("plain", "x");
  const struct {
    std::string Name;
    const char16_t* Reason;
    int Error;
  } Cases[] = {
      {Dir.File("missing/report.txt"), u"Нет такого файла или каталога", ENOENT},
      {Plain + "/report.txt", u"Часть пути не является каталогом", ENOTDIR},
  };
  for (const auto& Case : Cases) {
    try {
      SaveTextToFile(Case.Name, u"x");
      ADD_FAILURE() << "no error for " << Case.Name;
    } catch (const ETextFileError& E) {
      EXPECT_EQ(E.Message(), u"Не удалось создать файл \"" + FromUtf8(Case.Name) + u"\". " + Case.Reason);
    }
    // The call without exceptions returns the errno value itself, not just a sign of failure.
    EXPECT_EQ(TryWriteFileAtomically(Case.Name, "x"), Case.Error);
  }
  // A folder in the way: the temporary file is written, the rename fails.
  fs::create_directory(Dir.File("folder"));
  EXPECT_THROW(WriteFileAtomically(Dir.File("folder"), "x"), EFCreateError);
  // The temporary file had already been written when the rename failed, so it has to be removed on
  // that path too.
  EXPECT_EQ(Names(Dir), (std::vector<std::string>{"folder", "plain"}));
  EXPECT_EQ(ReadBytes(Plain), "x");
}

}  // namespace
}  // namespace velmor
