/*
 * Tests the path, file and INI helpers on real temporary folders, one for each test that touches
 * the disk. They pin down Windows habits on a file system that tells cases apart, and what remains
 * on disk when a write fails or the process dies. While a TempHostFolder exists, relative paths
 * resolve inside it.
 */
#include "platform/files/files.h"

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/files/ini_file.h"
#include "tests/support/folders.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(Paths, AreReadAsOnWindows) {
  const test::TempHostFolder host;
  const std::string file = host.Write("Templates/Ginfes/Lote.xml", "x");
  // A leading separator still means the host's folder, and "Esquemas" need not exist for the ".."
  // after it to work.
  for (const std::string& path :
       {std::string("templates\\GINFES\\lote.XML"), std::string("\\Templates/Ginfes/Lote.xml"),
        host.Path("Esquemas\\..\\TEMPLATES\\Ginfes\\Lote.xml")}) {
    EXPECT_EQ(ResolvePath(path), file);
  }
  // The part that exists takes its spelling from the disk, and the missing part keeps the one
  // given.
  EXPECT_EQ(ResolvePath("templates\\Novo\\"), host.Path("Templates/Novo/"));
  // For output, the folders are matched but the file name stays as given, although Lote.xml
  // exists.
  EXPECT_EQ(ResolveOutputPath("templates\\GINFES\\lote.XML"), host.Path("Templates/Ginfes/lote.XML"));
}

TEST(Paths, WhatIsKeptOfAFolderOrAnIniFileFollowsItsChanges) {
  const test::TempHostFolder host;
  host.Write("a.ini", "[S]\nK=1");
  IniCache cache;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // Nothing is kept of a fresh file.
  // Asked before the file is written, so that a remembered miss would show up in the second check.
  EXPECT_FALSE(FileExists("LOTE.xml"));
  EXPECT_EQ(cache.Read("a.ini").ReadString("S", "K"), "1");

  host.Write("Lote.xml", "x");
  EXPECT_TRUE(FileExists("LOTE.xml"));
  for (const std::string value : {"2", "3"}) {  // In place, at the same size, and within one clock tick.
    std::ofstream(host.Path("a.ini")) << "[S]\nK=" << value;
    EXPECT_EQ(cache.Read("a.ini").ReadString("S", "K"), value);
  }
}

TEST(Paths, OutsideTextBecomesAPlainName) {
  EXPECT_EQ(PlainName("../a\\b:c\n"), "..abc");
  // Without the slash ".." is left, which would name the parent folder, so the result is empty.
  EXPECT_EQ(PlainName("./."), "");
}

TEST(Files, AFailedReplacementLeavesNothingBehind) {
  const test::TempFolder folder;
  // A folder that is not empty cannot be replaced by a file, so the replacement fails.
  folder.Write("a/inside", "x");
  EXPECT_THROW(ReplaceFile(folder.Path("a"), "y"), FileError);
  EXPECT_THAT(ListFiles(folder.Path()), testing::IsEmpty());
}

TEST(IniFileDeathTest, AProcessThatDiesWhileSavingLeavesTheOldFileAndNothingElse) {
  const test::TempFolder folder;
  IniFile ini(folder.Write("a.ini", "[A]\nk=1\n"));
  ini.WriteString("A", "k", "longer than the limit");
  const auto save = [&] {
    // The new text has 28 bytes, so writing it crosses the limit of 12 and the kernel sends
    // SIGXFSZ.
    const rlimit tiny{12, 12};
    setrlimit(RLIMIT_CORE, &tiny);
    setrlimit(RLIMIT_FSIZE, &tiny);
    ini.Save();
  };
  // The save runs in a child process, so neither the limits nor the signal touch this one, which
  // then inspects the folder they share.
  EXPECT_EXIT(save(), testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_THAT(ListFiles(folder.Path()), testing::ElementsAre("a.ini"));
  EXPECT_EQ(ReadBytes(ini.Path()), "[A]\nk=1\n");
}

TEST(Files, ANewFileNeverOverwritesAndMayBePrivate) {
  const test::TempFolder folder;
  EXPECT_TRUE(CreateNewFile(folder.Path("log"), "first", Access::kOwnerOnly));
  EXPECT_FALSE(CreateNewFile(folder.Path("LOG"), "second"));
  EXPECT_EQ(ReadBytes(folder.Path("log")), "first");
  // Asks for no access, yet the file must stay private.
  ReplaceFile(folder.Path("log"), "third");
  EXPECT_EQ(fs::status(folder.Path("log")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(IniFile, ReadsAsWindowsDoes) {
  // The value is split off at the first "=", the first of two equal keys wins, and the later [a]
  // continues [ A ]. The "x" before any section belongs to none.
  const IniFile ini = IniFile::FromText("x=0\n[ A ]\n;k=comment\n K = a=b \nk=second\nn=2\nb=sim\nempty=\n[a]\nlate=1");
  EXPECT_EQ(ini.ReadString("a", "k"), "a=b");
  EXPECT_TRUE(ini.ReadBool("a", "n", false));
  EXPECT_TRUE(ini.ReadBool("a", "b", true));
  EXPECT_EQ(ini.ReadString("a", "empty", "fallback"), "");
  EXPECT_EQ(ini.ReadInt("a", "late", 0), 1);
  EXPECT_FALSE(ini.Find("a", "x"));
}

TEST(IniFile, SavingKeepsOtherLinesTheEncodingAndTheLineEnds) {
  const test::TempFolder folder;
  // The two bytes are not UTF-8, so the file counts as Windows-1252 and "é" must be saved as the
  // single byte E9.
  const std::string path = folder.Write("a.ini", "; a\xE7\xE3o\n[A]\nNome=x\n\n[B]\nk=1\n");
  IniFile ini(path);
  ini.WriteString("a", "nome", "José");
  // The line break becomes a space, or the value would open a second [B]. The new key goes before
  // the blank line that ends its section.
  ini.WriteString("a", "Novo", "1\n[B]");
  ini.WriteInt("C", "k", 2);
  ini.Save();
  EXPECT_EQ(ReadBytes(path), "; a\xE7\xE3o\n[A]\nNome=Jos\xE9\nNovo=1 [B]\n\n[B]\nk=1\n[C]\nk=2\n");
}

}  // namespace
}  // namespace platform
