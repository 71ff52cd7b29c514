// KeyValueStore: the player's progress and settings, typed values by string key, kept in
// memory and written as one file when the host asks.
//
// Design decisions a reader must know:
// - Values live in memory; nothing touches the disk until `flush()`. The destructor does
//   not flush: the host flushes at the moments it chooses (after a level, when the app goes
//   to the background), so a test or a crash never writes half a session by surprise.
// - `flush()` never destroys the last good copy: it writes "<path>.tmp" in the same
//   directory, fsyncs it, renames it over the target and fsyncs the directory. A process
//   killed at any moment leaves either the old file or the new one, never a mix. One
//   process per store file: two processes flushing the same path would share the .tmp.
// - A symbolic link at the path is followed, for reading and for writing: flush replaces
//   the file at the end of the chain of links (in that file's folder, with its own .tmp)
//   and leaves the links as they are, so a player who keeps the store elsewhere (a synced
//   folder) and links it into place keeps saving there. A dangling link's target is
//   created; a chain that loops fails the flush with one warning, the values kept.
// - Whatever is on disk is outside input. A missing file is a first run and reads as empty
//   without a word; a truncated, corrupted, foreign or unreadable file reads as empty,
//   logs ONE warning naming the file and the fault, and is replaced at the next flush.
//   Lengths inside the file are checked against the bytes actually read, so a bogus length
//   can neither read out of bounds nor allocate more than the file's own size.
// - Each value has one type; reading a key as another type gives the caller's default.
//   Setting a key to a value of another type replaces it.
// - Getters, setters and flush lock one mutex, because another thread (the Java side's
//   query of the top level) may read a value while the main thread plays; the disk write
//   itself runs outside that lock, so such a reader never waits for an fsync.
//
// File format, version 1 (all integers little-endian):
//   header, 16 bytes: magic "TVKS", u16 version = 1, u16 flags = 0,
//                     u32 payload length, u32 CRC-32 (IEEE, as zlib) of the payload
//   payload:          u32 entry count, then per entry in key order:
//                     u8 type, u32 key length, key bytes, then the value:
//                       type 1 int:    4 bytes, int32
//                       type 2 bool:   1 byte, 0 or 1
//                       type 3 blob:   u32 length, bytes
//                       type 4 string: u32 length, bytes
//   The file is exactly 16 + payload length bytes; keys are unique. Anything else is a
//   damaged file.
//
// Usage:
//   KeyValueStore store;
//   store.open(KeyValueStore::defaultPath());
//   int level = store.getIntegerForKey("topLevel", 1);
//   store.setIntegerForKey("topLevel", level + 1);
//   store.flush();
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

class KeyValueStore {
public:
    // The largest file `open` accepts and `flush` writes; a store holds settings and
    // progress, so anything bigger is a damaged file or a bug.
    static constexpr size_t MAX_FILE_SIZE = 64u << 20;

    KeyValueStore() = default;
    // Waits for a flush still running in the background.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Where the host keeps the store when not told otherwise:
    // $XDG_DATA_HOME/tavrona/store.bin (when set and absolute), else
    // $HOME/.local/share/tavrona/store.bin (the password database's home when HOME is
    // unset); empty when no home directory can be found.
    static std::string defaultPath();

    // Forgets the values held so far and reads the file at `path`, which later flushes
    // write. Returns true when the file was read or does not exist yet (first run). Returns
    // false, with one warning, when an existing file could not be used (damaged, foreign,
    // unreadable, not a regular file) or `path` is empty; the store is then empty but
    // usable, and the next flush replaces the file.
    bool open(const std::string& path);
    // As open, from the whole content of a store file already in memory (a platform that
    // reads its storage itself, a fuzzer); `name` names it in the warning. The store then
    // has no path: flush fails until open gives one.
    bool openBytes(const std::vector<uint8_t>& bytes, const std::string& name);
    std::string getPath() const;
    // The file that flush would write for the values held now.
    std::vector<uint8_t> toBytes() const;

    int32_t getIntegerForKey(const std::string& key, int32_t defaultValue = 0) const;
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    std::vector<uint8_t> getDataForKey(const std::string& key,
                                       const std::vector<uint8_t>& defaultValue = {}) const;
    std::string getStringForKey(const std::string& key,
                                const std::string& defaultValue = std::string()) const;

    // Setting a value equal to the one held leaves the store clean.
    void setIntegerForKey(const std::string& key, int32_t value);
    void setBoolForKey(const std::string& key, bool value);
    void setDataForKey(const std::string& key, const std::vector<uint8_t>& value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const;
    void deleteValueForKey(const std::string& key);

    // Writes every value to the file given to `open`, creating missing parent directories.
    // A clean store (nothing changed since the last good write or the open) returns true
    // without writing. On failure (no path, directory not creatable, disk full, store
    // larger than MAX_FILE_SIZE) it returns false with one warning; the previous file is
    // left intact and the values stay in memory, still to be written by a later flush.
    bool flush();
    // As flush, on a thread of its own, for a write nobody needs to wait for (the start-up's,
    // whose two fsyncs would otherwise hold up the first frame); a failure only warns. A
    // later flush writes after it; the destructor and waitForBackgroundFlush wait for it.
    // Where there are no threads it is flush. Call it from one thread.
    void flushInBackground();
    void waitForBackgroundFlush();
    // Whether values changed since the last successful flush or open.
    bool isDirty() const;
    // How many flushes of any store have written their file in this process: a host whose
    // files need copying to lasting storage (the browser's IndexedDB) watches it.
    static uint64_t getWriteCount();

private:
    using Value = std::variant<int32_t, bool, std::vector<uint8_t>, std::string>;

    // Takes `values` (read from `name`) when `fault` is empty; else starts empty with one
    // warning naming `name` and the fault. Returns whether the values were taken.
    bool takeValues(const std::string& path, const std::string& name,
                    std::map<std::string, Value>& values, const std::string& fault);
    template <class T>
    T getValue(const std::string& key, const T& defaultValue) const;
    template <class T>
    void setValue(const std::string& key, T&& value);

    mutable std::mutex mMutex;
    // Held for the whole of a flush so that two flushes never share the temporary file.
    std::mutex mFlushMutex;
    std::string mPath;
    std::map<std::string, Value> mValues;
    // Every change bumps mGeneration; the store is clean when the file holds it.
    uint64_t mGeneration = 0;
    uint64_t mWrittenGeneration = 0;
    std::thread mBackgroundFlush;
};
