// Files: finds and reads the game's resources under one resource root.
//
// Design decisions a reader must know:
// - Every name is relative to the resource root. Names come from data files (levels,
//   layouts, atlases), so they are outside input: an empty name, an absolute name, a name
//   with a ".." component or with a NUL byte is refused with one warning and treated as
//   not found. The check is lexical: symbolic links inside the root are followed, because
//   the asset tree is built by our own tools (which may link a folder instead of copying
//   it), while a data file can only name paths, not create links.
// - Lookup order for a name: root/<name> first, then root/<searchPath>/<name> for each
//   search path in the order they were added. The root comes first so that adding a
//   search path (the game adds "music") never changes what an existing name resolves to.
// - Only regular files are found; a directory or a FIFO with the name is skipped.
// - Reads take the whole file and are capped at MAX_READ_SIZE; a file that is missing,
//   unreadable or too large reads as empty with one warning.
// - Configure (root, search paths) on the main thread before use; lookups and reads
//   change nothing and may then run on any thread.
//
// Usage:
//   Files& files = Files::getInstance();
//   files.setResourceRoot("build/assets");
//   files.addSearchPath("music");
//   std::string layout = files.getStringFromFile("layout/menu.json");
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Files {
public:
    static constexpr size_t MAX_READ_SIZE = 256u << 20;

    // The engine's instance; tests make their own.
    static Files& getInstance();

    Files() = default;

    // The directory every name is relative to (absolute, or relative to the working
    // directory). Until one is set, nothing is found.
    void setResourceRoot(const std::string& directory);
    const std::string& getResourceRoot() const { return mRoot; }

    // Adds a folder, relative to the root, searched after the root itself. A path that
    // would be refused as a name is refused here too (one warning, returns false); adding
    // a search path twice keeps the first place.
    bool addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return mSearchPaths; }

    // The full path of the first regular file found for `name`, or empty when there is
    // none (silently) or the name is refused (one warning).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // The whole content of the file; empty, with one warning, when the name is refused,
    // not found, unreadable or larger than MAX_READ_SIZE. An empty file reads as empty
    // without a warning.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // The name `relative` has as seen from the folder of the file `from` (both asset
    // names): what an atlas or a font names its texture by. ".." steps up a folder; a
    // name that would climb out of the tree, or an absolute one, gives "" (callers warn).
    static std::string nameBeside(const std::string& from, const std::string& relative);

    // The directory of the running program, from /proc/self/exe; empty if unknown.
    static std::string getExecutableDirectory();

private:
    // The name with "." and empty components dropped, or empty (with one warning) when
    // the name is refused.
    static std::string normalizeName(const std::string& name, const char* what);
    std::string findFile(const std::string& normalizedName) const;
    // The full path to read for `name`, or empty after one warning.
    std::string pathToRead(const std::string& name) const;

    std::string mRoot;
    std::vector<std::string> mSearchPaths;
};
