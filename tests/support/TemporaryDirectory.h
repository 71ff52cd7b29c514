// A fresh directory under /tmp for one test, removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class TemporaryDirectory {
public:
    // `label` goes into the directory's name, so a leftover one says which test made it.
    explicit TemporaryDirectory(const std::string& label = "test") {
        std::string pattern = "/tmp/tavrona-" + label + "-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        mPath = made ? made : "";
    }
    ~TemporaryDirectory() {
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return mPath; }
    std::string file(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};
