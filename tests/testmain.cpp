// The tests' entry point. Every test runs in a fresh temporary folder of its own (inside one made
// for its test suite), which is both its working directory and gtest's TempDir(), so that no test
// writes into the source tree, the build folder (whose data/ the program reads) or another test's
// files, and two runs at once do not meet. A passing test's folder is removed after it; a failing
// test's is kept and named, to look at what it wrote.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

fs::path MakeFreshFolder(const fs::path& parent) {
    std::string pattern = (parent / "ostrel-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("cannot make a temporary folder for the tests");
        std::exit(1);
    }
    return pattern;
}

// A folder for each test suite, the working directory of its SetUpTestSuite, and inside it one
// for each test.
class FreshFolderPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const ::testing::TestSuite&) override {
        home = fs::current_path();
        suiteFolder = MakeFreshFolder(fs::temp_directory_path());
        fs::current_path(suiteFolder);
    }
    void OnTestStart(const ::testing::TestInfo&) override {
        testFolder = MakeFreshFolder(suiteFolder);
        fs::current_path(testFolder);
        setenv("TEST_TMPDIR", testFolder.c_str(), 1);
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        fs::current_path(suiteFolder);
        if (test.result()->Failed()) {
            std::fprintf(stderr, "%s.%s left its files in %s\n", test.test_suite_name(), test.name(),
                         testFolder.c_str());
            return;
        }
        std::error_code ignored;
        fs::remove_all(testFolder, ignored);
    }
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override {
        fs::current_path(home);
        if (suite.Failed()) return;
        std::error_code ignored;
        fs::remove_all(suiteFolder, ignored);
    }

private:
    fs::path home, suiteFolder, testFolder;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A death test's child in the "threadsafe" style runs its test again in a new process that
    // starts in the parent's folder: it stays there, and dies without cleaning up after itself.
    if (GTEST_FLAG_GET(internal_run_death_test).empty()) {
        ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFolderPerTest);
    }
    return RUN_ALL_TESTS();
}
