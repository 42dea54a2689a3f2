// The tree that `cmake --install` puts into a prefix.
#include "harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;
using namespace installtest;

namespace {

// These are built in order of definition, so Prefix must stay above LibDir. The / operator drops
// its left side when the right side is absolute, so the directory macros have to be relative to
// the prefix.
const fs::path Prefix = INSTALL_TEST_PREFIX;
const fs::path LibDir = Prefix / INSTALL_TEST_LIBDIR;

// Follows the chain from libplenvox.so, the name the linker looks for, to the soname, which the
// loader looks for, and on to the real file.
TEST(InstalledTree, LibraryWithVersionedNameSonameAndDevelopmentLink)
{
    const std::string real = "libplenvox.so." PLENVOX_VERSION;
    const std::string soname = "libplenvox.so." PLENVOX_SOVERSION;
    ASSERT_TRUE(fs::is_symlink(LibDir / "libplenvox.so"));
    // read_symlink gives the stored target and follows one link only. Comparing with a bare file
    // name also rejects absolute targets, which would break once the tree is moved.
    EXPECT_EQ(fs::read_symlink(LibDir / "libplenvox.so"), soname);
    ASSERT_TRUE(fs::is_symlink(LibDir / soname));
    EXPECT_EQ(fs::read_symlink(LibDir / soname), real);
    // symlink_status does not follow links, so the end of the chain must be a file itself.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(LibDir / real)));

    // File names alone don't show which soname is recorded inside the library, and programs linked
    // with it ask for the recorded one. The closing bracket in the match below rules out a longer
    // name with the same start.
    Outcome dynamic = runShell(LibDir, "readelf -d " + real);
    ASSERT_EQ(dynamic.status, 0) << dynamic.err;
    EXPECT_NE(dynamic.out.find("Library soname: [" + soname + "]"), std::string::npos)
        << dynamic.out;
}

TEST(InstalledTree, HeadersPkgConfigAndCMakePackage)
{
    const fs::path includes = Prefix / INSTALL_TEST_INCLUDEDIR / "plenvox";
    EXPECT_TRUE(fs::is_regular_file(includes / "Plenvox.h"));
    EXPECT_TRUE(fs::is_regular_file(includes / "WaveObj.h"));
    EXPECT_TRUE(fs::is_regular_file(LibDir / "pkgconfig" / "plenvox.pc"));
    const fs::path package = LibDir / "cmake" / "Plenvox";
    for (const char *name : {"PlenvoxConfig.cmake", "PlenvoxConfigVersion.cmake",
                             "PlenvoxTargets.cmake"})
        EXPECT_TRUE(fs::is_regular_file(package / name)) << name;
    EXPECT_TRUE(fs::is_regular_file(Prefix / INSTALL_TEST_DATADIR / "doc" / "plenvox" / "LICENSE"));
}

TEST(InstalledTree, GainscopeWithDesktopEntryAndIcon)
{
    // A skip is reported as such, so a build without the program doesn't look as if it had been
    // checked.
    if (!INSTALL_TEST_GAINSCOPE)
        GTEST_SKIP() << "Gainscope is not part of this build";
    const fs::path share = Prefix / INSTALL_TEST_DATADIR;
    EXPECT_TRUE(fs::is_regular_file(Prefix / INSTALL_TEST_BINDIR / "gainscope"));
    EXPECT_TRUE(fs::is_regular_file(share / "applications" / "gainscope.desktop"));
    EXPECT_TRUE(
        fs::is_regular_file(share / "icons" / "hicolor" / "scalable" / "apps" / "gainscope.svg"));
    EXPECT_TRUE(fs::is_regular_file(share / "doc" / "gainscope" / "LICENSE"));
}

TEST(InstalledTree, ManualPages)
{
    if (!INSTALL_TEST_MAN_PAGES)
        GTEST_SKIP() << "the manual pages are not part of this build";
    const fs::path man1 = Prefix / INSTALL_TEST_MANDIR / "man1";
    EXPECT_TRUE(fs::is_regular_file(man1 / "wavshape.1.gz"));
    // A plain condition instead of a skip, because the wavshape page has been checked by then.
    if (INSTALL_TEST_GAINSCOPE) {
        EXPECT_TRUE(fs::is_regular_file(man1 / "gainscope.1.gz"));
    }
}

// Only the products are installed: no test or benchmark programs, and of
// the examples only wavshape. (Whether a shared library has its execute bits
// is the platform's custom.)
TEST(InstalledTree, OnlyTheProductsAreExecutable)
{
    // Paths are relative to Prefix, the same form that fs::relative gives in the loop below.
    std::set<std::string> allowed = {(fs::path(INSTALL_TEST_BINDIR) / "wavshape").string()};
    if (INSTALL_TEST_GAINSCOPE)
        allowed.insert((fs::path(INSTALL_TEST_BINDIR) / "gainscope").string());

    std::set<std::string> executables;
    for (const auto &entry : fs::recursive_directory_iterator(Prefix)) {
        // is_regular_file follows links, so without the second test the library's links would
        // count as files of their own.
        if (!entry.is_regular_file() || entry.is_symlink())
            continue;
        // Left out by its exact name, so any other library file with an execute bit still fails
        // the test.
        if (entry.path().filename() == "libplenvox.so." PLENVOX_VERSION)
            continue;
        if ((entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none)
            executables.insert(fs::relative(entry.path(), Prefix).string());
    }
    // Comparing whole sets fails both for an extra executable and for an expected one that is
    // missing or has lost its execute bit.
    EXPECT_EQ(executables, allowed);
}

}  // namespace
