// What the fuzz entry points share: how a broken promise is reported, the log kept quiet
// (and counted), a scratch folder for inputs that arrive as files, and a reader that
// takes structured values from the fuzzer's bytes.
//
// Decisions a reader must know:
// - A broken promise traps, so the fuzzer (or the corpus replay) stops on it with the
//   input that broke it, exactly as on a crash or a sanitizer report.
// - Broken inputs are the point, and their warnings would only slow the run down: the log
//   is swallowed, but counted by tag, so a target can hold a reader to its "one warning
//   per bad file" promise. TAVRONA_FUZZ_LOG=1 in the environment shows it, for a finding
//   replayed by hand.
// - The scratch folder lives in the system's temporary folder (TMPDIR), one per process,
//   made on first use and removed with everything in it when the process exits normally.
//   A fuzzer that stops on a finding exits without clean-up, so scripts/fuzz.sh also
//   points TMPDIR at a folder of its own and removes that.
#pragma once

#include "engine/core/Log.h"

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

inline void check(bool promise) {
    if (!promise) {
        __builtin_trap();
    }
}

// The log during a run: nothing printed, every warning and error counted by tag.
class FuzzLog {
public:
    static void install() {
        static const bool _installed = [] {
            const bool shown = std::getenv("TAVRONA_FUZZ_LOG") != nullptr;
            setLogSink([shown](LogLevel level, const std::string& tag, const std::string& text) {
                if (level == LogLevel::Warning || level == LogLevel::Error) {
                    ++counts()[tag];
                }
                if (shown) {
                    std::fprintf(stderr, "[%s] %s\n", tag.c_str(), text.c_str());
                }
            });
            return true;
        }();
        (void)_installed;
    }
    static void reset() { counts().clear(); }
    static int warnings(const std::string& tag) {
        const auto found = counts().find(tag);
        return found == counts().end() ? 0 : found->second;
    }

private:
    static std::map<std::string, int>& counts() {
        static std::map<std::string, int> _counts;
        return _counts;
    }
};

// A folder of this process's own in the system's temporary folder; see above.
class ScratchFolder {
public:
    static const std::string& path() {
        static const std::string _path = [] {
            std::error_code error;
            const std::filesystem::path base = std::filesystem::temp_directory_path(error);
            check(!error);
            std::string pattern = (base / "tavrona-fuzz-XXXXXX").string();
            check(mkdtemp(pattern.data()) != nullptr);
            madeFolder() = pattern;
            std::atexit(removeFolder);
            return pattern;
        }();
        return _path;
    }

    // Writes `size` bytes to `name` inside the folder (missing folders made) and returns
    // the file's full path.
    static std::string write(const std::string& name, const uint8_t* data, size_t size) {
        const std::filesystem::path file = std::filesystem::path(path()) / name;
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        check(!error);
        FILE* out = std::fopen(file.c_str(), "wb");
        check(out != nullptr);
        check(size == 0 || std::fwrite(data, 1, size, out) == size);
        check(std::fclose(out) == 0);
        return file.string();
    }
    static std::string write(const std::string& name, const std::string& text) {
        return write(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }

private:
    static std::string& madeFolder() {
        static std::string _folder;
        return _folder;
    }
    static void removeFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(madeFolder(), ignored);
    }
};

// Takes values from the front of the fuzzer's bytes; once they run out every value is 0
// (or empty), so a short input is still a whole, if dull, case.
class FuzzReader {
public:
    FuzzReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool empty() const { return mOffset >= mSize; }
    size_t remaining() const { return mSize - mOffset; }

    uint8_t takeByte() { return empty() ? 0 : mData[mOffset++]; }
    bool takeBool() { return (takeByte() & 1) != 0; }
    uint32_t takeU32() {
        uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            value |= static_cast<uint32_t>(takeByte()) << shift;
        }
        return value;
    }
    int32_t takeInt32() { return static_cast<int32_t>(takeU32()); }
    // A value from `low` to `high`, both included.
    int takeInt(int low, int high) {
        const uint32_t span = static_cast<uint32_t>(high) - static_cast<uint32_t>(low) + 1u;
        return span == 0 ? static_cast<int>(takeU32()) : low + static_cast<int>(takeU32() % span);
    }
    // Up to `maxSize` bytes, as many as the next byte says.
    std::string takeString(size_t maxSize) {
        const size_t wanted = std::min<size_t>(takeByte(), maxSize);
        const size_t size = std::min(wanted, remaining());
        std::string text(reinterpret_cast<const char*>(mData + mOffset), size);
        mOffset += size;
        return text;
    }
    // Everything not taken yet.
    std::string takeRest() {
        std::string text(reinterpret_cast<const char*>(mData + mOffset), remaining());
        mOffset = mSize;
        return text;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mOffset = 0;
};
