/*
 * Tests name lookup and reading against a real directory tree built afresh for each test. A name
 * is checked first, then tried under the root, then under each search path in the order added.
 * Looking up a file that is absent is silent, while a refused name or a failed read gives a
 * warning, so many tests count warnings as well as results. The fixture owns its Files object and
 * leaves the singleton alone, so there is no state to restore.
 */
#include "engine/core/Files.h"

#include "LogCapture.h"
#include "TemporaryDirectory.h"
#include "engine/core/Log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// Creates the parent folders as needed, so the tree can be described by its files alone.
void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    ASSERT_TRUE(out.good()) << path;
}

// The tree every test starts from:
//   outside.txt              next to the root, must stay out of reach
//   root/a.txt  root/music/a.txt  root/music/b.ogg  root/extra/b.ogg  root/extra/c.txt
//   root/sub/deep/file.txt  root/dir/  root/empty.txt  root/a..b.txt  root/..hidden
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = mDirectory.file("root");
        writeFile(mDirectory.file("outside.txt"), "outside");
        // Gives the refused name "../x" a real file to lead to.
        writeFile(mDirectory.file("x"), "x beside the root");
        writeFile(root("a.txt"), "root a");
        writeFile(root("music/a.txt"), "music a");
        writeFile(root("music/b.ogg"), "music b");
        writeFile(root("extra/b.ogg"), "extra b");
        writeFile(root("extra/c.txt"), "extra c");
        writeFile(root("sub/deep/file.txt"), "deep");
        writeFile(root("empty.txt"), "");
        // Only a path component that is exactly ".." climbs a level, so this name and the next one
        // are ordinary.
        writeFile(root("a..b.txt"), "dots inside a name");
        writeFile(root("..hidden"), "dots opening a name");
        std::filesystem::create_directories(root("dir"));
        mFiles.setResourceRoot(mRoot);
    }

    // A plain join, used both to create files and to state the full paths expected from a lookup.
    std::string root(const std::string& name) const { return mRoot + "/" + name; }

    TemporaryDirectory mDirectory{"files"};
    LogCapture mLog;
    std::string mRoot;
    Files mFiles;
};

TEST_F(FilesTest, FindsFilesUnderTheRoot) {
    EXPECT_EQ(mFiles.fullPathForFilename("a.txt"), root("a.txt"));
    EXPECT_EQ(mFiles.fullPathForFilename("sub/deep/file.txt"), root("sub/deep/file.txt"));
    EXPECT_TRUE(mFiles.isFileExist("a.txt"));
    EXPECT_EQ(mFiles.getStringFromFile("sub/deep/file.txt"), "deep");
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(FilesTest, HarmlessSpellingsOfANameAreAccepted) {
    const char* names[] = {"./a.txt", "sub//deep/file.txt", "sub/./deep/file.txt", "a..b.txt",
                           "..hidden"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(mFiles.isFileExist(name));
        EXPECT_FALSE(mFiles.getStringFromFile(name).empty());
    }
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(FilesTest, TheRootComesBeforeTheSearchPaths) {
    mFiles.addSearchPath("music");
    // Both the root and music have an a.txt, so the content shows which was chosen; b.ogg is not
    // directly in the root and has to come from music.
    EXPECT_EQ(mFiles.getStringFromFile("a.txt"), "root a");
    EXPECT_EQ(mFiles.getStringFromFile("b.ogg"), "music b");
}

TEST_F(FilesTest, SearchPathsAreSearchedInTheOrderAdded) {
    struct Case {
        std::vector<std::string> searchPaths;
        std::string name;
        std::string expected;
    };
    // An empty expectation means not found. In the cases that add a folder twice, the second
    // addition does not change its place: music, extra, music still finds music/b.ogg first.
    const Case cases[] = {
        {{"music", "extra"}, "b.ogg", "music/b.ogg"},
        {{"extra", "music"}, "b.ogg", "extra/b.ogg"},
        {{"music", "extra"}, "c.txt", "extra/c.txt"},
        {{"music", "extra", "music"}, "b.ogg", "music/b.ogg"},
        {{"extra", "music", "extra"}, "b.ogg", "extra/b.ogg"},
        {{"sub"}, "deep/file.txt", "sub/deep/file.txt"},
        {{"./music/"}, "b.ogg", "music/b.ogg"},
        {{}, "b.ogg", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " after " + std::to_string(c.searchPaths.size()) + " paths");
        // A new object for every case keeps search paths from piling up.
        Files files;
        // The trailing slash must not show up as a double slash in the full path.
        files.setResourceRoot(mRoot + "/");
        for (const std::string& searchPath : c.searchPaths) {
            // Adding a path that is already in the list also counts as success.
            EXPECT_TRUE(files.addSearchPath(searchPath));
        }
        EXPECT_EQ(files.fullPathForFilename(c.name), c.expected.empty() ? "" : root(c.expected));
    }
    Files files;
    files.addSearchPath("music");
    files.addSearchPath("music/");
    // Paths are compared after tidying, so "music/" is the same as "music" and is kept once. No
    // root is needed to add them.
    EXPECT_EQ(files.getSearchPaths(), std::vector<std::string>{"music"});
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(FilesTest, NamesThatCouldLeaveTheRootAreRefused) {
    // Real files exist where each of these would lead, so only the refusal can stop them.
    writeFile(root("a/placeholder"), "");
    // A ".." component is refused even where the result would stay inside, as in "a/../a.txt", and
    // so is an absolute path to a file within the root. The explicit lengths keep the NUL bytes in
    // the strings; passed on as a C string, the ten bytes of "a.txt\0.png" would end after a.txt.
    const std::string names[] = {
        "../x",
        "../outside.txt",
        "/etc/passwd",
        root("a.txt"),
        "a/../../b",
        "a/../a.txt",
        "sub/deep/../../a.txt",
        "..",
        "a/..",
        "music/../../outside.txt",
        std::string("a\0b", 3),
        std::string("a.txt\0.png", 10),
        "",
        ".",
        "./",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE("name \"" + name + "\"");
        mLog.clear();
        EXPECT_EQ(mFiles.fullPathForFilename(name), "");
        EXPECT_EQ(mLog.warnings().size(), 1u);
        EXPECT_FALSE(mFiles.isFileExist(name));
        // Drops whatever the lookups above logged, so the two warnings expected next belong to the
        // two reads.
        mLog.clear();
        EXPECT_TRUE(mFiles.getDataFromFile(name).empty());
        EXPECT_TRUE(mFiles.getStringFromFile(name).empty());
        ASSERT_EQ(mLog.warnings().size(), 2u);
        EXPECT_NE(mLog.warnings()[0].find("refused"), std::string::npos) << mLog.warnings()[0];
    }
}

TEST_F(FilesTest, WarningsPrintNulBytesVisibly) {
    mFiles.fullPathForFilename(std::string("a\0b", 3));
    ASSERT_EQ(mLog.warnings().size(), 1u);
    // The NUL has to appear as the four characters \x00, so the text after it is not lost from the
    // message.
    EXPECT_NE(mLog.warnings()[0].find("a\\x00b"), std::string::npos) << mLog.warnings()[0];
}

TEST_F(FilesTest, SearchPathsThatCouldLeaveTheRootAreRefused) {
    writeFile(mDirectory.file("elsewhere/secret.txt"), "secret");
    // The first three lead to a folder that exists, so only the check on the name can refuse them.
    // The empty path and "." would name the root itself.
    const std::string searchPaths[] = {"../elsewhere",
                                       mDirectory.file("elsewhere"),
                                       "music/../../elsewhere",
                                       std::string("mu\0sic", 6),
                                       "",
                                       "."};
    for (const std::string& searchPath : searchPaths) {
        SCOPED_TRACE("search path \"" + searchPath + "\"");
        mLog.clear();
        EXPECT_FALSE(mFiles.addSearchPath(searchPath));
        EXPECT_EQ(mLog.warnings().size(), 1u);
    }
    EXPECT_TRUE(mFiles.getSearchPaths().empty());
    // Confirms that no refused path was kept despite the false result.
    EXPECT_FALSE(mFiles.isFileExist("secret.txt"));
}

TEST_F(FilesTest, MissingFileReadsEmptyWithOneWarning) {
    EXPECT_EQ(mFiles.fullPathForFilename("nothing.png"), "");
    EXPECT_FALSE(mFiles.isFileExist("nothing.png"));
    // Asking whether a file exists is not an error, so nothing has been logged up to here.
    EXPECT_TRUE(mLog.warnings().empty());

    EXPECT_TRUE(mFiles.getDataFromFile("nothing.png").empty());
    ASSERT_EQ(mLog.warnings().size(), 1u);
    EXPECT_NE(mLog.warnings()[0].find("nothing.png"), std::string::npos) << mLog.warnings()[0];
    EXPECT_TRUE(mFiles.getStringFromFile("music/nothing.ogg").empty());
    // The count is cumulative: each failed read adds one warning.
    EXPECT_EQ(mLog.warnings().size(), 2u);
}

TEST_F(FilesTest, DirectoriesAreNotFiles) {
    EXPECT_FALSE(mFiles.isFileExist("dir"));
    EXPECT_FALSE(mFiles.isFileExist("music"));
    EXPECT_TRUE(mFiles.getDataFromFile("dir").empty());
    // The single warning comes from the read, as the two existence checks are silent.
    EXPECT_EQ(mLog.warnings().size(), 1u);
}

TEST_F(FilesTest, AFifoIsNotReadAndDoesNotHang) {
    // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing
    // does so here, so an ordinary open would hang the test.
    ASSERT_EQ(mkfifo(root("pipe").c_str(), 0644), 0);
    EXPECT_FALSE(mFiles.isFileExist("pipe"));
    EXPECT_TRUE(mFiles.getDataFromFile("pipe").empty());
    EXPECT_EQ(mLog.warnings().size(), 1u);
}

TEST_F(FilesTest, UnreadableFileReadsEmptyWithOneWarning) {
    // Permission bits do not stop the superuser from reading, so the check would fail for that
    // account.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads files whatever their mode";
    }
    ASSERT_EQ(chmod(root("a.txt").c_str(), 0), 0);
    EXPECT_TRUE(mFiles.getDataFromFile("a.txt").empty());
    EXPECT_EQ(mLog.warnings().size(), 1u);
    chmod(root("a.txt").c_str(), 0644);
}

TEST_F(FilesTest, ReadsAreCapped) {
    // A sparse file: one byte over the cap costs no disk space.
    const int fd = ::open(root("huge.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(Files::MAX_READ_SIZE) + 1), 0);
    close(fd);
    // The cap applies to reading only; the file still counts as existing.
    EXPECT_TRUE(mFiles.isFileExist("huge.bin"));
    EXPECT_TRUE(mFiles.getDataFromFile("huge.bin").empty());
    ASSERT_EQ(mLog.warnings().size(), 1u);
    EXPECT_NE(mLog.warnings()[0].find("huge.bin"), std::string::npos) << mLog.warnings()[0];
}

TEST_F(FilesTest, ReadsWholeFilesExactly) {
    std::string binary;
    // 70000 bytes is more than 64 KiB, so a read that stopped after one block of that size would
    // come up short. As 37 is odd, the low byte runs through all 256 values, NUL included.
    for (int i = 0; i < 70000; ++i) {
        binary += static_cast<char>((i * 37) & 0xFF);
    }
    writeFile(root("binary.bin"), binary);
    const std::vector<uint8_t> data = mFiles.getDataFromFile("binary.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), binary);
    EXPECT_EQ(mFiles.getStringFromFile("binary.bin"), binary);

    EXPECT_TRUE(mFiles.isFileExist("empty.txt"));
    // An empty file gives the same result as a failed read; only the absence of a warning tells
    // them apart.
    EXPECT_TRUE(mFiles.getDataFromFile("empty.txt").empty());
    EXPECT_EQ(mFiles.getStringFromFile("empty.txt"), "");
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(FilesTest, NothingIsFoundWithoutARoot) {
    Files files;
    EXPECT_EQ(files.getResourceRoot(), "");
    EXPECT_FALSE(files.isFileExist("a.txt"));
    EXPECT_TRUE(files.getStringFromFile("a.txt").empty());
    // The existence check is silent, so the one warning is from the read, and it must mention the
    // root.
    ASSERT_EQ(mLog.warnings().size(), 1u);
    EXPECT_NE(mLog.warnings()[0].find("root"), std::string::npos) << mLog.warnings()[0];
}

// The documented decision: the check is on names, and links inside the tree are followed.
TEST_F(FilesTest, SymbolicLinksInsideTheRootAreFollowed) {
    // The link's name passes the check on names, and reading it yields the content of its target
    // next to the root.
    ASSERT_EQ(symlink(mDirectory.file("outside.txt").c_str(), root("linked.txt").c_str()), 0);
    EXPECT_EQ(mFiles.getStringFromFile("linked.txt"), "outside");
}

TEST(FilesNameBesideTest, NamesFromAFilesFolderStayInsideTheTree) {
    struct Case {
        const char* from;
        const char* relative;
        const char* want;
    };
    // Here ".." is allowed while the result stays in the tree: from a/b, "./../x//y.tex" goes up
    // to a and gives a/x/y.tex. From Font, a second ".." has no folder left to remove, so the
    // result is empty, as it is for absolute and empty names.
    const Case cases[] = {
        {"images/plist/ui.plist", "ui.tex", "images/plist/ui.tex"},
        {"Font/score.fnt", "../images/plist/play_page.tex", "images/plist/play_page.tex"},
        {"top.plist", "page.tex", "page.tex"},
        {"a/b/c.fnt", "./../x//y.tex", "a/x/y.tex"},
        {"broken.plist", "../outside.png", ""},
        {"Font/score.fnt", "../../etc/passwd", ""},
        {"Font/score.fnt", "/etc/passwd", ""},
        {"Font/score.fnt", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Files::nameBeside(c.from, c.relative), c.want) << c.from << " + " << c.relative;
    }
}

TEST(FilesInstanceTest, IsOneObject) {
    EXPECT_EQ(&Files::getInstance(), &Files::getInstance());
}

} // namespace
