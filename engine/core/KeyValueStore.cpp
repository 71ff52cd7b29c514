/*
 * Keeps typed values in memory under string keys and moves them to and from one checksummed binary
 * file. Loading reads the whole file, parses it into a fresh map and swaps that map in if no fault
 * was found. Saving serializes a snapshot of the map, writes it to a temporary file and renames
 * that over the target. Two generation counters decide whether a flush has work to do: changes
 * advance one, a completed write or a load brings the other up to it. Loads and flushes take
 * mFlushMutex first and mMutex second, and new code must keep that order to avoid a deadlock.
 */
#include "engine/core/KeyValueStore.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

namespace {

// Files written by any store in this process (see getWriteCount).
std::atomic<uint64_t> _writes{0};

const char* const kTag = "KeyValueStore";

// An array of four chars rather than a string literal, so sizeof gives 4 with no terminator, which
// both the parser and the writer rely on.
constexpr char kMagic[4] = {'T', 'V', 'K', 'S'};
constexpr uint16_t kVersion = 1;
// 4 magic + 2 version + 2 flags + 4 payload length + 4 checksum = 16; parseStore reads the fields
// at offsets 4, 6, 8 and 12, so the layout and this number must change together.
constexpr size_t kHeaderSize = 16;

// These numbers are stored in files, so renumbering one would make existing stores read as another
// type or as corrupted.
enum : uint8_t { kTypeInteger = 1, kTypeBool = 2, kTypeData = 3, kTypeString = 4 };

// CRC-32 with the IEEE polynomial, reflected, as zlib and PNG compute it, so a maintainer
// can check a file with any standard tool.
constexpr std::array<uint32_t, 256> makeCrcTable() {
    // Each entry is the remainder of one byte value after eight bitwise steps, so crc32 can
    // advance a whole byte per lookup. For n = 128, seven plain shifts bring c to 1, and the
    // eighth step sees the low bit set and gives 0xEDB88320.
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

// constexpr makes the compiler build the table, so it is ready before any static constructor runs
// and needs no lock.
constexpr std::array<uint32_t, 256> szCrcTable = makeCrcTable();

// Starts from all ones and inverts at the end, as the standard variant does; without this, leading
// zero bytes would not affect the sum. The ASCII text "123456789" gives 0xCBF43926, a handy check
// after a change, and empty input gives 0.
uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        c = szCrcTable[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

// Shifts instead of copying memory, so the low byte comes first on a host of either byte order.
void putU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Low byte first: 21 is written as 15 00 00 00 in hexadecimal.
void putU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void putBytes(std::vector<uint8_t>& out, const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

uint16_t getU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened to uint32_t before its shift; left as a promoted int, a top byte of 0x80 or
// more shifted by 24 would not fit in the signed type.
uint32_t getU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A cursor over the payload that refuses to move past its end; every length read from the
// file is checked against what is left before anything is copied.
class PayloadReader {
public:
    // Borrows the buffer without copying it, so the file's bytes must outlive the reader and the
    // pointers readBytes hands out.
    PayloadReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    // Cannot wrap, because the read methods keep mOffset <= mSize. They compare a wanted size with
    // this difference rather than adding it to mOffset, so a huge length from the file cannot
    // overflow the check.
    size_t remaining() const { return mSize - mOffset; }

    bool readU8(uint8_t& value) {
        if (remaining() < 1) {
            return false;
        }
        value = mData[mOffset++];
        return true;
    }

    bool readU32(uint32_t& value) {
        if (remaining() < 4) {
            return false;
        }
        value = getU32(mData + mOffset);
        mOffset += 4;
        return true;
    }

    // Points `bytes` at the next `size` bytes of the payload.
    bool readBytes(size_t size, const uint8_t*& bytes) {
        if (remaining() < size) {
            return false;
        }
        bytes = mData + mOffset;
        mOffset += size;
        return true;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mOffset = 0;
};

std::string formatFault(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The format attribute on the declaration lets the compiler check the arguments against the
// format. vsnprintf cuts the text at 511 characters plus the terminator, so a long path shortens
// the message but cannot overrun the buffer.
std::string formatFault(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

// The same type as KeyValueStore's private map; open() moving one into the other keeps the
// two spellings from drifting apart.
using ValueMap =
    std::map<std::string, std::variant<int32_t, bool, std::vector<uint8_t>, std::string>>;

// Builds the map from a whole file; returns an empty string on success, else the fault.
std::string parseStore(const std::vector<uint8_t>& file, ValueMap& values) {
    // The checks run from the outside in: magic, header size, version, flags, exact payload
    // length, checksum, and last the entries. Each step relies on the ones before it, so header
    // fields are not read until 16 bytes are known to exist. On a fault `values` may be partly
    // filled, and the caller must not use it.
    const size_t size = file.size();
    if (size == 0) {
        return "empty file (truncated)";
    }
    // A short file that starts like a store is a truncated one; anything else is foreign.
    if (std::memcmp(file.data(), kMagic, std::min(size, sizeof(kMagic))) != 0) {
        return "not a Tavrona store (unknown header)";
    }
    if (size < kHeaderSize) {
        return formatFault("truncated: %zu bytes, shorter than the %zu-byte header", size,
                           kHeaderSize);
    }
    const uint8_t* header = file.data();
    const uint16_t version = getU16(header + 4);
    const uint16_t flags = getU16(header + 6);
    const uint32_t payloadSize = getU32(header + 8);
    const uint32_t checksum = getU32(header + 12);
    if (version != kVersion) {
        return formatFault("unsupported format version %u (this build reads version %u)",
                           static_cast<unsigned>(version), static_cast<unsigned>(kVersion));
    }
    if (flags != 0) {
        return formatFault("unknown flags 0x%04x in the header", static_cast<unsigned>(flags));
    }
    // Cannot wrap, since size is at least kHeaderSize here. The length must match exactly: a
    // 37-byte file has to announce a payload of 21 bytes, with fewer or more both refused.
    const size_t actualPayload = size - kHeaderSize;
    if (actualPayload < payloadSize) {
        return formatFault("truncated: %zu payload bytes, the header announces %u", actualPayload,
                           static_cast<unsigned>(payloadSize));
    }
    if (actualPayload > payloadSize) {
        return formatFault("%zu stray bytes after the announced %u-byte payload",
                           actualPayload - payloadSize, static_cast<unsigned>(payloadSize));
    }
    const uint8_t* payload = file.data() + kHeaderSize;
    if (crc32(payload, payloadSize) != checksum) {
        return "checksum mismatch (corrupted)";
    }

    PayloadReader reader(payload, payloadSize);
    uint32_t count = 0;
    if (!reader.readU32(count)) {
        return "corrupted: payload too short for its entry count";
    }
    // The count is not used to reserve memory. A count far above the real number of entries just
    // ends at the first read that finds no bytes left.
    for (uint32_t entry = 0; entry < count; ++entry) {
        uint8_t type = 0;
        uint32_t keySize = 0;
        const uint8_t* keyBytes = nullptr;
        if (!reader.readU8(type) || !reader.readU32(keySize) ||
            !reader.readBytes(keySize, keyBytes)) {
            return formatFault("corrupted: entry %u of %u runs past the end", entry, count);
        }
        std::string key(reinterpret_cast<const char*>(keyBytes), keySize);
        ValueMap::mapped_type value;
        if (type == kTypeInteger) {
            uint32_t raw = 0;
            if (!reader.readU32(raw)) {
                return formatFault("corrupted: entry %u of %u runs past the end", entry, count);
            }
            // Copies the bit pattern back into the signed type, undoing the cast in
            // serializeStore: -1 is stored as FF FF FF FF and comes back as -1.
            int32_t integer = 0;
            std::memcpy(&integer, &raw, sizeof(integer));
            value = integer;
        } else if (type == kTypeBool) {
            uint8_t flag = 0;
            if (!reader.readU8(flag)) {
                return formatFault("corrupted: entry %u of %u runs past the end", entry, count);
            }
            // Accepting just 0 and 1 leaves one encoding for each boolean, the same two bytes
            // serializeStore writes.
            if (flag > 1) {
                return formatFault("corrupted: entry %u holds boolean %u", entry,
                                   static_cast<unsigned>(flag));
            }
            value = flag == 1;
        } else if (type == kTypeData || type == kTypeString) {
            uint32_t length = 0;
            const uint8_t* bytes = nullptr;
            if (!reader.readU32(length) || !reader.readBytes(length, bytes)) {
                return formatFault("corrupted: entry %u of %u runs past the end", entry, count);
            }
            if (type == kTypeData) {
                value = std::vector<uint8_t>(bytes, bytes + length);
            } else {
                // Built from pointer and length, so a string with zero bytes inside survives the
                // round trip.
                value = std::string(reinterpret_cast<const char*>(bytes), length);
            }
        } else {
            return formatFault("corrupted: entry %u has unknown type %u", entry,
                               static_cast<unsigned>(type));
        }
        // emplace does not overwrite an existing key, so a repeated key shows up as a failed
        // insertion and the file is refused instead of one value silently winning.
        if (!values.emplace(std::move(key), std::move(value)).second) {
            return formatFault("corrupted: entry %u repeats a key", entry);
        }
    }
    // Entries must use up the payload exactly; a count that is too low leaves bytes over and is
    // caught here.
    if (reader.remaining() != 0) {
        return formatFault("corrupted: %zu bytes after the last of %u entries", reader.remaining(),
                           count);
    }
    return std::string();
}

// The map iterates in key order, so equal contents give identical bytes whatever order the values
// were set in. A store holding just an integer under "topLevel" has a payload of 4 + (1 + 4 + 8 +
// 4) = 21 bytes and a file of 37. A new value type needs a branch here and one in parseStore, or
// its entry would be counted but not written.
std::vector<uint8_t> serializeStore(const ValueMap& values) {
    std::vector<uint8_t> payload;
    putU32(payload, static_cast<uint32_t>(values.size()));
    for (const auto& [key, value] : values) {
        if (const int32_t* integer = std::get_if<int32_t>(&value)) {
            payload.push_back(kTypeInteger);
            putU32(payload, static_cast<uint32_t>(key.size()));
            putBytes(payload, key.data(), key.size());
            putU32(payload, static_cast<uint32_t>(*integer));
        } else if (const bool* flag = std::get_if<bool>(&value)) {
            payload.push_back(kTypeBool);
            putU32(payload, static_cast<uint32_t>(key.size()));
            putBytes(payload, key.data(), key.size());
            payload.push_back(*flag ? 1 : 0);
        } else if (const auto* data = std::get_if<std::vector<uint8_t>>(&value)) {
            payload.push_back(kTypeData);
            putU32(payload, static_cast<uint32_t>(key.size()));
            putBytes(payload, key.data(), key.size());
            putU32(payload, static_cast<uint32_t>(data->size()));
            putBytes(payload, data->data(), data->size());
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            payload.push_back(kTypeString);
            putU32(payload, static_cast<uint32_t>(key.size()));
            putBytes(payload, key.data(), key.size());
            putU32(payload, static_cast<uint32_t>(text->size()));
            putBytes(payload, text->data(), text->size());
        }
    }
    // The payload is built first because the header carries its length and checksum.
    std::vector<uint8_t> file;
    file.reserve(kHeaderSize + payload.size());
    putBytes(file, kMagic, sizeof(kMagic));
    putU16(file, kVersion);
    putU16(file, 0);
    putU32(file, static_cast<uint32_t>(payload.size()));
    putU32(file, crc32(payload.data(), payload.size()));
    putBytes(file, payload.data(), payload.size());
    return file;
}

// Missing is kept apart from Failed so that open can treat a first run as success, with no fault
// text and no warning.
enum class ReadResult { Read, Missing, Failed };

// Sets `fault` for Failed and leaves it alone for Read and Missing. The type and size checks use
// fstat on the open descriptor, so they describe the same file that is then read, even if the path
// is replaced meanwhile.
ReadResult readStoreFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& fault) {
    // O_NONBLOCK so that a FIFO planted at the path cannot hang the game in open().
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) {
            return ReadResult::Missing;
        }
        fault = formatFault("cannot open: %s", std::strerror(errno));
        return ReadResult::Failed;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        fault = formatFault("cannot stat: %s", std::strerror(errno));
        ::close(fd);
        return ReadResult::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        fault = "not a regular file";
        ::close(fd);
        return ReadResult::Failed;
    }
    if (static_cast<uint64_t>(info.st_size) > KeyValueStore::MAX_FILE_SIZE) {
        fault = formatFault("too large: %lld bytes, more than a store ever holds",
                            static_cast<long long>(info.st_size));
        ::close(fd);
        return ReadResult::Failed;
    }
    // Read one byte more than fstat promised, to notice a file that grows while we read.
    bytes.resize(static_cast<size_t>(info.st_size) + 1);
    // read may deliver fewer bytes than asked, so the loop goes on until end of file or a full
    // buffer. A 37-byte file gets a 38-byte buffer: a total of 37 is normal, while 38 means the
    // file grew.
    size_t total = 0;
    while (total < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + total, bytes.size() - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            fault = formatFault("cannot read: %s", std::strerror(errno));
            ::close(fd);
            return ReadResult::Failed;
        }
        if (got == 0) {
            break;
        }
        total += static_cast<size_t>(got);
    }
    ::close(fd);
    if (total > static_cast<size_t>(info.st_size)) {
        fault = "changed size while being read";
        return ReadResult::Failed;
    }
    // Drops the extra byte. If the file shrank during the read, the buffer is cut to what arrived,
    // and parseStore judges that shorter content.
    bytes.resize(total);
    return ReadResult::Read;
}

// write may accept just part of the data, so the loop advances by what was taken and retries after
// a signal. On failure errno holds the cause for the caller's message.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return false;
        }
        // A zero result does not set errno, so one is supplied here; otherwise the caller would
        // report a stale error, and retrying could loop forever.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The file a write to `path` must replace: `path` itself, or, when it is a symbolic link,
// the file at the end of its chain of links (which need not exist yet). Returns false with
// `fault` set for a chain that loops or is too long to be meant.
bool resolveLinks(const std::string& path, std::string& target, std::string& fault) {
    constexpr int kMaxLinks = 40; // as the kernel's own limit for one lookup
    target = path;
    // Follows one link per round and stops at the first name that is not a link. An lstat failure
    // also ends the walk as success, which lets a dangling link's target be created; other
    // problems surface when the caller creates the file. Forty links still resolve, because the
    // last round finds the real file, while a forty-first is refused.
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return true;
        }
        // Uses the length lstat reports, or 255 if it reports zero, plus one spare byte. readlink
        // cuts silently and adds no terminator, so a completely filled buffer is taken to mean
        // that the link grew in between.
        std::vector<char> link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<size_t>(length) >= link.size()) {
            fault = formatFault("cannot read the link %s: %s", target.c_str(),
                                length < 0 ? std::strerror(errno) : "it changed while read");
            return false;
        }
        // For a link at /a/b/store.bin that holds ../c/s.bin, the next target is /a/b/../c/s.bin.
        // An absolute link replaces the whole name.
        const std::string next(link.data(), static_cast<size_t>(length));
        const size_t slash = target.rfind('/');
        // A relative link names a file beside the link, not beside the working directory.
        target = next[0] == '/' || slash == std::string::npos ? next
                                                              : target.substr(0, slash + 1) + next;
    }
    fault = formatFault("too many symbolic links from %s", path.c_str());
    return false;
}

// Replaces `path` by a file holding `bytes` so that a crash at any point leaves either the
// old file or the whole new one. Returns false with `fault` set; the temporary file is
// removed on every failure before the rename. A symbolic link at `path` is kept: the file it
// leads to is the one replaced, in its own folder, so a store moved elsewhere and linked
// back keeps being written where it lives.
bool writeFileAtomically(const std::string& linkPath, const std::vector<uint8_t>& bytes,
                         std::string& fault) {
    // `fault` must be empty on entry, because after the write its emptiness is what decides
    // between renaming and removing the temporary file.
    std::string path;
    if (!resolveLinks(linkPath, path, fault)) {
        return false;
    }
    // The folder of "a/store.bin" is "a", that of "/store.bin" is "/" and that of a bare
    // "store.bin" is ".". Without the special case for a slash at position 0, the root would
    // become an empty name.
    const size_t slash = path.rfind('/');
    const std::string directory =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        fault = formatFault("cannot create directory %s: %s", directory.c_str(),
                            error.message().c_str());
        return false;
    }

    // Placed beside the target because rename replaces a file atomically just within one file
    // system. The name is fixed, so a leftover from an interrupted run is truncated and reused,
    // and concurrent writers must be kept apart by mFlushMutex.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        fault = formatFault("cannot create %s: %s", temporary.c_str(), std::strerror(errno));
        return false;
    }
    // The data is synced before the rename; in the other order a power cut could leave the new
    // name pointing at contents that never reached the disk.
    if (!writeAll(fd, bytes.data(), bytes.size())) {
        fault = formatFault("cannot write %s: %s", temporary.c_str(), std::strerror(errno));
    } else if (::fsync(fd) != 0) {
        fault = formatFault("cannot sync %s: %s", temporary.c_str(), std::strerror(errno));
    }
    // close() reports delayed write errors on some file systems, so its result counts too.
    if (::close(fd) != 0 && fault.empty()) {
        fault = formatFault("cannot close %s: %s", temporary.c_str(), std::strerror(errno));
    }
    if (!fault.empty()) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        fault =
            formatFault("cannot rename %s over it: %s", temporary.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    // Without syncing the directory the rename itself may not survive a power cut. A file
    // system that cannot sync directories (EINVAL) gives no more guarantee than this.
    const int directoryFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here on the new file is already in place, yet a failure still returns false. The store
    // then stays dirty and a later flush writes the file again.
    if (directoryFd < 0) {
        fault = formatFault("wrote the file but cannot open %s to sync it: %s", directory.c_str(),
                            std::strerror(errno));
        return false;
    }
    const bool synced = ::fsync(directoryFd) == 0 || errno == EINVAL;
    // Saved before close, which may overwrite errno.
    const int syncErrno = errno;
    ::close(directoryFd);
    if (!synced) {
        fault = formatFault("wrote the file but cannot sync %s: %s", directory.c_str(),
                            std::strerror(syncErrno));
        return false;
    }
    return true;
}

} // namespace

// The background thread uses `this`, and destroying a std::thread that is still joinable ends the
// program, so it has to be joined before the members go away.
KeyValueStore::~KeyValueStore() {
    waitForBackgroundFlush();
}

void KeyValueStore::flushInBackground() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    flush(); // no threads in this build
#else
    // Assigning to a joinable std::thread also ends the program, so the earlier one is joined
    // first. A second call therefore blocks until the first write is done. The snapshot is taken
    // when the new thread runs flush, so values set shortly after this call may or may not be in
    // it.
    waitForBackgroundFlush();
    mBackgroundFlush = std::thread([this] { flush(); });
#endif
}

// Does nothing when no background flush was started or it was already joined, so repeated calls
// are fine. It reads and joins mBackgroundFlush without a lock, so it belongs on the same thread
// as flushInBackground.
void KeyValueStore::waitForBackgroundFlush() {
    if (mBackgroundFlush.joinable()) {
        mBackgroundFlush.join();
    }
}

std::string KeyValueStore::defaultPath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and must be ignored.
    if (dataHome && dataHome[0] == '/') {
        return std::string(dataHome) + "/tavrona/store.bin";
    }
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0') {
        // Reached when HOME is unset or empty. The returned record belongs to the C library, so
        // its path is copied into the result below without being kept.
        const passwd* entry = getpwuid(getuid());
        home = entry ? entry->pw_dir : nullptr;
    }
    if (!home || home[0] == '\0') {
        return std::string();
    }
    return std::string(home) + "/.local/share/tavrona/store.bin";
}

bool KeyValueStore::open(const std::string& path) {
    // Waits for a running flush. Otherwise that flush could finish after the load and store the
    // generation of its old snapshot in mWrittenGeneration, giving a wrong answer about the new
    // contents.
    std::lock_guard<std::mutex> flushLock(mFlushMutex);
    ValueMap values;
    std::string fault;
    if (path.empty()) {
        fault = "no file given";
    } else {
        std::vector<uint8_t> bytes;
        const ReadResult result = readStoreFile(path, bytes, fault);
        // Missing falls through with an empty fault and an empty map, which takeValues accepts as
        // a successful load of nothing.
        if (result == ReadResult::Read) {
            fault = parseStore(bytes, values);
        }
    }
    return takeValues(path, path.empty() ? "(no path)" : path, values, fault);
}

bool KeyValueStore::openBytes(const std::vector<uint8_t>& bytes, const std::string& name) {
    std::lock_guard<std::mutex> flushLock(mFlushMutex);
    ValueMap values;
    const std::string fault = parseStore(bytes, values);
    return takeValues(std::string(), name, values, fault);
}

// Shared end of open and openBytes, called with mFlushMutex held. Path, values and counters change
// under one hold of mMutex, so another thread sees either the old store or the new one. The path
// is kept even on a fault, so that the next flush knows which file to replace.
bool KeyValueStore::takeValues(const std::string& path, const std::string& name,
                               std::map<std::string, Value>& values, const std::string& fault) {
    std::lock_guard<std::mutex> lock(mMutex);
    mPath = path;
    mValues.clear();
    if (fault.empty()) {
        mValues.swap(values);
    }
    // Marks the store clean, dropping any unsaved changes to the previous contents. With
    // mGeneration at 5, a good load leaves both counters at 5, and a faulty one leaves 6 against
    // 5, which flush sees as dirty.
    mWrittenGeneration = mGeneration;
    if (fault.empty()) {
        return true;
    }
    // The damaged file must be replaced at the next flush even if nothing is set before it.
    ++mGeneration;
    LOG_WARNING(kTag, "%s: %s; starting with an empty store, replaced at the next flush",
                name.c_str(), fault.c_str());
    return false;
}

// Takes its own snapshot without touching the counters, so a dirty store stays dirty. The size
// limit is applied in flush, not here.
std::vector<uint8_t> KeyValueStore::toBytes() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return serializeStore(mValues);
}

std::string KeyValueStore::getPath() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPath;
}

template <class T>
T KeyValueStore::getValue(const std::string& key, const T& defaultValue) const {
    std::lock_guard<std::mutex> lock(mMutex);
    const auto it = mValues.find(key);
    if (it == mValues.end()) {
        return defaultValue;
    }
    // get_if gives null when the key holds another type, so a mismatch returns the default rather
    // than throwing or converting.
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

template <class T>
void KeyValueStore::setValue(const std::string& key, T&& value) {
    using Type = std::decay_t<T>;
    std::lock_guard<std::mutex> lock(mMutex);
    const auto it = mValues.find(key);
    if (it != mValues.end()) {
        // An equal value of the same type returns before the counter moves, which spares a disk
        // write. Types are compared first: integer 1 does not equal boolean true, so that change
        // replaces the value and marks the store dirty.
        const Type* held = std::get_if<Type>(&it->second);
        if (held && *held == value) {
            return;
        }
        it->second.template emplace<Type>(std::forward<T>(value));
    } else {
        // The alternative is named explicitly so that the variant's converting constructor has no
        // say in which type is stored.
        mValues.emplace(key, Value(std::in_place_type<Type>, std::forward<T>(value)));
    }
    ++mGeneration;
}

int32_t KeyValueStore::getIntegerForKey(const std::string& key, int32_t defaultValue) const {
    return getValue<int32_t>(key, defaultValue);
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    return getValue<bool>(key, defaultValue);
}

std::vector<uint8_t> KeyValueStore::getDataForKey(const std::string& key,
                                                  const std::vector<uint8_t>& defaultValue) const {
    return getValue<std::vector<uint8_t>>(key, defaultValue);
}

std::string KeyValueStore::getStringForKey(const std::string& key,
                                           const std::string& defaultValue) const {
    return getValue<std::string>(key, defaultValue);
}

void KeyValueStore::setIntegerForKey(const std::string& key, int32_t value) {
    setValue(key, value);
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    setValue(key, value);
}

void KeyValueStore::setDataForKey(const std::string& key, const std::vector<uint8_t>& value) {
    setValue(key, value);
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    setValue(key, value);
}

// True for a value of whatever type, so a key can exist while a getter for another type still
// returns its default.
bool KeyValueStore::hasKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mValues.count(key) != 0;
}

void KeyValueStore::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Deleting a key that is not there leaves the store clean.
    if (mValues.erase(key) != 0) {
        ++mGeneration;
    }
}

// Stays true while a flush is still writing, since mWrittenGeneration moves after the file is in
// place.
bool KeyValueStore::isDirty() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mGeneration != mWrittenGeneration;
}

bool KeyValueStore::flush() {
    std::lock_guard<std::mutex> flushLock(mFlushMutex);
    std::string path;
    std::vector<uint8_t> bytes;
    uint64_t generation = 0;
    {
        // Snapshot under the lock, write outside it: a reader on another thread never
        // waits for the disk.
        std::lock_guard<std::mutex> lock(mMutex);
        // Tested before the path, so a clean store returns true even when it has no path, for
        // example right after a successful openBytes.
        if (mGeneration == mWrittenGeneration) {
            return true;
        }
        if (mPath.empty()) {
            LOG_WARNING(kTag, "flush: no file to write (open was not given a path)");
            return false;
        }
        path = mPath;
        generation = mGeneration;
        bytes = serializeStore(mValues);
    }
    // Checked before the disk is touched, because readStoreFile would refuse a larger file at the
    // next start. Exactly MAX_FILE_SIZE bytes is still accepted on both sides.
    if (bytes.size() > MAX_FILE_SIZE) {
        LOG_WARNING(kTag, "%s: not written: %zu bytes is more than the %zu a store may hold",
                    path.c_str(), bytes.size(), MAX_FILE_SIZE);
        return false;
    }
    std::string fault;
    if (!writeFileAtomically(path, bytes, fault)) {
        LOG_WARNING(kTag, "%s: not written: %s", path.c_str(), fault.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    // Records the generation of the snapshot, not the current one. If the snapshot was taken at 7
    // and a setter moved mGeneration to 8 during the write, the store stays dirty and the next
    // flush writes the newer value.
    mWrittenGeneration = generation;
    // Atomic because stores share this counter while each locks its own mutex. Clean and failed
    // flushes return earlier and are not counted.
    ++_writes;
    return true;
}

uint64_t KeyValueStore::getWriteCount() {
    return _writes.load();
}
