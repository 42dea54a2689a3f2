// The library as a loader sees it: every export by its exact name, nothing
// for another case, and no other name in the dynamic symbol table.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#ifndef PLENVOX_LIBRARY_PATH
#error "PLENVOX_LIBRARY_PATH must name the built library"
#endif

namespace {

// Loads the built library with dlopen and checks its exports against the one list of names here.
// The Loaded tests look names up through dlsym and call two of the functions, while DynamicSymbols
// reads the symbol table with nm and compares whole sets. A new or removed export therefore needs
// a change in this list.
const std::set<std::string> &expectedExports()
{
    static const std::set<std::string> names = {
        "ProcessSampleBlock", "GetValueRange", "ArTanH", "TanH", "dB1", "dB", "Sign",
        "GetEngineVersion",
        "WriteFloatBlock", "WriteIntBlock", "Float2IntBlock", "Int2FloatBlock",
        "ReadFloatBlock", "ReadIntBlock", "WriteWaveHeader", "ReadWaveHeader",
        "CreateSampleFile", "OpenSampleFile", "GetFilePointer", "MoveFilePointer",
        "ResetFilePointer",
    };
    return names;
}

class Loaded : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves the library's function references at load, so a missing one fails here
        // and not in a later call.
        handle = dlopen(PLENVOX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
    }
    void TearDown() override
    {
        // TearDown also runs after the assertion in SetUp has failed, when there is no handle to
        // close.
        if (handle)
            dlclose(handle);
    }
    void *handle = nullptr;
};

TEST_F(Loaded, FindsEveryExportByExactName)
{
    for (const auto &name : expectedExports())
        EXPECT_NE(dlsym(handle, name.c_str()), nullptr) << name;
}

TEST_F(Loaded, FindsNothingForAnotherCase)
{
    for (const char *name : {"DB", "Db", "db", "Db1", "DB1", "db1", "TANH", "Tanh", "SIGN"})
        EXPECT_EQ(dlsym(handle, name), nullptr) << name;
}

TEST_F(Loaded, CallsThroughTheLoadedSymbols)
{
    using Version = const char *(*)(uint16_t *);
    using Level = float (*)(float);
    // dlsym returns an untyped pointer, so the aliases above must match the library's real
    // signatures.
    auto version = reinterpret_cast<Version>(dlsym(handle, "GetEngineVersion"));
    auto toLevel = reinterpret_cast<Level>(dlsym(handle, "dB"));
    // These stop the test before a call through a null pointer.
    ASSERT_NE(version, nullptr);
    ASSERT_NE(toLevel, nullptr);
    uint16_t v = 0;
    EXPECT_NE(version(&v), nullptr);
    EXPECT_EQ(v, 0x50);
    EXPECT_EQ(toLevel(10.0f), 20.0f);
}

TEST(DynamicSymbols, AreExactlyTheExports)
{
    const std::string command =
        std::string("nm -D --defined-only --format=posix '") + PLENVOX_LIBRARY_PATH + "'";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> found;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string s(line);
        // The posix format puts the name first on each line, so the text up to the first space is
        // the symbol.
        found.insert(s.substr(0, s.find(' ')));
    }
    ASSERT_EQ(pclose(pipe), 0) << command;
    // Comparing sets catches both a missing name and an extra one.
    EXPECT_EQ(found, expectedExports());
}

} // namespace
