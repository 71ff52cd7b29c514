/*
 * Turns resource names into paths under the root and reads whole files from them. A name is first
 * normalised or refused, then tried against the root and each search path, and the path found is
 * opened and read into a string or byte vector. Plain lookups stay silent about a missing file,
 * while reads go through a step that warns. Failures come back as empty values, not exceptions or
 * error codes.
 */
#include "engine/core/Files.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

const char* const kTag = "Files";

// A name as it can be printed: names come from data files and may hold NUL or control
// bytes that would cut or garble a log line.
std::string printable(const std::string& name) {
    std::string out;
    for (const char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass through unchanged, so UTF-8 names stay readable; a newline
        // becomes \x0a.
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02x", static_cast<unsigned>(byte));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

std::string joinPath(const std::string& directory, const std::string& name) {
    // Keeps a root of "/" from giving "//name".
    if (!directory.empty() && directory.back() == '/') {
        return directory + name;
    }
    return directory + "/" + name;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts as one.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Reads the whole file at `path` into `out` (a std::string or a byte vector).
template <class Buffer>
bool readWhole(const std::string& path, Buffer& out) {
    // O_NONBLOCK so that a FIFO swapped in after the lookup cannot hang the game in open().
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        LOG_WARNING(kTag, "cannot open %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat info {};
    // The check is repeated on the open descriptor, because the path may name something else by
    // now than it did at lookup.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        LOG_WARNING(kTag, "cannot read %s: not a regular file", path.c_str());
        ::close(fd);
        return false;
    }
    if (static_cast<uint64_t>(info.st_size) > Files::MAX_READ_SIZE) {
        LOG_WARNING(kTag, "cannot read %s: %lld bytes, more than the %zu allowed", path.c_str(),
                    static_cast<long long>(info.st_size), Files::MAX_READ_SIZE);
        ::close(fd);
        return false;
    }
    // One byte beyond the size fstat gave, so that reaching end of file is seen in the
    // common case without a second pass; a file that grows meanwhile still meets the cap.
    out.resize(static_cast<size_t>(info.st_size) + 1);
    // For a 10-byte file the buffer is 11 bytes: the first read typically returns 10, the second
    // finds room for one more and returns 0, which ends the loop.
    size_t total = 0;
    for (;;) {
        if (total == out.size()) {
            // The buffer never grows beyond MAX_READ_SIZE + 1, so filling it completely proves the
            // file is over the limit.
            if (out.size() > Files::MAX_READ_SIZE) {
                LOG_WARNING(kTag, "cannot read %s: grew past the %zu bytes allowed", path.c_str(),
                            Files::MAX_READ_SIZE);
                ::close(fd);
                out.clear();
                return false;
            }
            out.resize(std::min(out.size() * 2, Files::MAX_READ_SIZE + 1));
        }
        const ssize_t got = ::read(fd, &out[total], out.size() - total);
        // A signal interrupted the read before any data came; it is simply tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            LOG_WARNING(kTag, "cannot read %s: %s", path.c_str(), std::strerror(errno));
            ::close(fd);
            out.clear();
            return false;
        }
        if (got == 0) {
            break;
        }
        total += static_cast<size_t>(got);
    }
    ::close(fd);
    // Cuts off the spare space, and fits the result to the real length if the file shrank after
    // fstat.
    out.resize(total);
    return true;
}

} // namespace

Files& Files::getInstance() {
    static Files files;
    return files;
}

std::string Files::getExecutableDirectory() {
    char path[PATH_MAX];
    // readlink adds no terminating NUL, so the string below is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) {
        return std::string();
    }
    const std::string full(path, static_cast<size_t>(length));
    const size_t slash = full.rfind('/');
    return slash == std::string::npos ? std::string() : full.substr(0, slash);
}

// Joins the folder of `from` with `relative`, then resolves it component by component on a stack:
// "ui/menu.fnt" with "../img/a.png" gives "img/a.png".
std::string Files::nameBeside(const std::string& from, const std::string& relative) {
    if (relative.empty() || relative[0] == '/' || relative.find('\0') != std::string::npos) {
        return std::string();
    }
    std::vector<std::string> parts;
    const size_t slash = from.rfind('/');
    const std::string joined =
        (slash == std::string::npos ? std::string() : from.substr(0, slash + 1)) + relative;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos) {
            end = joined.size();
        }
        const std::string part = joined.substr(start, end - start);
        if (part == "..") {
            // Nothing is left to step out of, so the name would leave the tree: "../../a.png"
            // beside "ui/menu.fnt" ends here.
            if (parts.empty()) {
                return std::string();
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string name;
    for (const std::string& part : parts) {
        name += (name.empty() ? "" : "/") + part;
    }
    return name;
}

void Files::setResourceRoot(const std::string& directory) {
    mRoot = directory;
    // Trailing slashes are dropped, but a lone "/" is kept as it is the whole path.
    while (mRoot.size() > 1 && mRoot.back() == '/') {
        mRoot.pop_back();
    }
}

bool Files::addSearchPath(const std::string& path) {
    const std::string normalized = normalizeName(path, "search path");
    if (normalized.empty()) {
        return false;
    }
    // Comparing normalised forms makes "music/" and "./music" the same entry.
    if (std::find(mSearchPaths.begin(), mSearchPaths.end(), normalized) == mSearchPaths.end()) {
        mSearchPaths.push_back(normalized);
    }
    return true;
}

// Rebuilds the name from its useful components, so "./music//battle.ogg" becomes
// "music/battle.ogg". The first fault found ends the scan and is the one logged; `what` only words
// that warning.
std::string Files::normalizeName(const std::string& name, const char* what) {
    const char* fault = nullptr;
    std::string normalized;
    if (name.empty()) {
        fault = "it is empty";
    } else if (name.find('\0') != std::string::npos) {
        fault = "it holds a NUL byte";
    } else if (name[0] == '/') {
        fault = "it is absolute";
    }
    size_t start = 0;
    // The bound includes name.size() so that the scan ends by stepping start past it, after the
    // last component.
    while (!fault && start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        const std::string component = name.substr(start, end - start);
        if (component == "..") {
            fault = "it has a '..' component";
        } else if (!component.empty() && component != ".") {
            if (!normalized.empty()) {
                normalized += '/';
            }
            normalized += component;
        }
        start = end + 1;
    }
    // Names such as "." or "./" have no component left, and an empty result must keep meaning
    // "refused".
    if (!fault && normalized.empty()) {
        fault = "it names the resource root itself";
    }
    if (fault) {
        LOG_WARNING(kTag, "refused %s \"%s\": %s", what, printable(name).c_str(), fault);
        return std::string();
    }
    return normalized;
}

// Expects a name that normalizeName has already accepted, since it joins it to the root unchecked.
std::string Files::findFile(const std::string& normalizedName) const {
    // Without this test an empty root would turn the name into an absolute path, as joinPath would
    // put "/" before it.
    if (mRoot.empty()) {
        return std::string();
    }
    std::string candidate = joinPath(mRoot, normalizedName);
    if (isRegularFile(candidate)) {
        return candidate;
    }
    for (const std::string& searchPath : mSearchPaths) {
        candidate = joinPath(joinPath(mRoot, searchPath), normalizedName);
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return std::string();
}

std::string Files::fullPathForFilename(const std::string& name) const {
    const std::string normalized = normalizeName(name, "file name");
    return normalized.empty() ? std::string() : findFile(normalized);
}

bool Files::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

// The lookup used by reads: unlike fullPathForFilename, it warns when nothing is found. A refused
// name returns early because normalizeName has already logged it.
std::string Files::pathToRead(const std::string& name) const {
    const std::string normalized = normalizeName(name, "file name");
    if (normalized.empty()) {
        return std::string();
    }
    const std::string path = findFile(normalized);
    // An unset root also makes findFile return empty, so it is tested first to log the real cause.
    if (mRoot.empty()) {
        LOG_WARNING(kTag, "no file \"%s\": no resource root is set", printable(normalized).c_str());
    } else if (path.empty()) {
        LOG_WARNING(kTag, "no file \"%s\" under the resource root \"%s\" or its search paths",
                    printable(normalized).c_str(), mRoot.c_str());
    }
    return path;
}

std::vector<uint8_t> Files::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> data;
    const std::string path = pathToRead(name);
    if (!path.empty()) {
        // The result can be ignored: on failure readWhole has logged the reason and leaves the
        // buffer empty.
        readWhole(path, data);
    }
    return data;
}

std::string Files::getStringFromFile(const std::string& name) const {
    std::string text;
    const std::string path = pathToRead(name);
    if (!path.empty()) {
        readWhole(path, text);
    }
    return text;
}
