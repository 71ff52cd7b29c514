/*
 * Checks a typed key-value store that keeps its values in memory and writes them to one
 * checksummed file. The tests follow values through set, flush and reopen, and build files by hand
 * to compare the layout or to present damaged ones. Others make the write fail, lead it through
 * symbolic links, run it in the background or beside a reading thread, or kill the writing
 * process. Two outcomes recur: a file that cannot be read gives an empty store and one warning,
 * and a failed flush leaves the values in memory and the previous file intact. Helpers that flush
 * also repair the file, so a test that needs the damage again has to write it again.
 */
#include "engine/core/KeyValueStore.h"

#include "KilledChild.h"
#include "LogCapture.h"
#include "TemporaryDirectory.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <variant>

namespace {

using Bytes = std::vector<uint8_t>;
using StoredValue = std::variant<int32_t, bool, Bytes, std::string>;

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// Gives no bytes for a file that cannot be opened, so comparing with known content also notices a
// missing file.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `stat` follows links, so a link whose target is missing counts as absent. `isLink` looks at the
// link itself.
bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Picks the setter from the type held by the variant, so the table of entries can drive all four
// types through one call.
void setStored(KeyValueStore& store, const std::string& key, const StoredValue& value) {
    if (const auto* integer = std::get_if<int32_t>(&value)) {
        store.setIntegerForKey(key, *integer);
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        store.setBoolForKey(key, *flag);
    } else if (const auto* data = std::get_if<Bytes>(&value)) {
        store.setDataForKey(key, *data);
    } else {
        store.setStringForKey(key, std::get<std::string>(value));
    }
}

// Checks `key` holds `value`, with defaults chosen so that a default can never pass for it.
void expectStored(const KeyValueStore& store, const std::string& key, const StoredValue& value) {
    EXPECT_TRUE(store.hasKey(key));
    if (const auto* integer = std::get_if<int32_t>(&value)) {
        // The exclusive or flips some bits whatever the value is, so the default differs from it:
        // for 0 it is 0x5A5A.
        EXPECT_EQ(store.getIntegerForKey(key, *integer ^ 0x5A5A), *integer);
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        EXPECT_EQ(store.getBoolForKey(key, !*flag), *flag);
    } else if (const auto* data = std::get_if<Bytes>(&value)) {
        Bytes other = *data;
        other.push_back(0x42);
        EXPECT_EQ(store.getDataForKey(key, other), *data);
    } else {
        const std::string& text = std::get<std::string>(value);
        EXPECT_EQ(store.getStringForKey(key, text + "?"), text);
    }
}

// An independent, bit-by-bit CRC-32 (IEEE, as zlib), to build files by hand.
uint32_t referenceCrc32(const Bytes& bytes) {
    // Kept separate from the store's own checksum, so that a mistake there cannot confirm itself.
    uint32_t crc = 0xFFFFFFFFu;
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // Subtracting the lowest bit from zero gives a mask of all ones or all zeros, so the
            // polynomial is applied just when the bit shifted out was 1.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Writes the low byte first whatever the machine's own order: 137 becomes 89 00 00 00.
void appendU32(Bytes& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Adds the bare characters, with no length and no terminator. Callers write the length before it.
void appendText(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

// A whole store file around `payload`, laid out as KeyValueStore.h documents.
Bytes storeFile(const Bytes& payload, uint16_t version = 1, uint16_t flags = 0) {
    // The header takes 16 bytes: four of magic, two of version, two of flags, four of payload size
    // and four of checksum, with numbers low byte first.
    Bytes file = {'T', 'V', 'K', 'S'};
    file.push_back(static_cast<uint8_t>(version));
    file.push_back(static_cast<uint8_t>(version >> 8));
    file.push_back(static_cast<uint8_t>(flags));
    file.push_back(static_cast<uint8_t>(flags >> 8));
    appendU32(file, static_cast<uint32_t>(payload.size()));
    // The checksum covers the payload alone, so damage in the header has to be noticed by other
    // checks.
    appendU32(file, referenceCrc32(payload));
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

Bytes patternBytes(size_t size, uint32_t seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        // The same size and seed always give the same bytes, so a reader can rebuild what a writer
        // stored. The term i >> 8 keeps the pattern from repeating after 256 bytes: with seed 0,
        // byte 0 is 0 and byte 256 is 1.
        bytes[i] = static_cast<uint8_t>((i * 131u + seed * 7u + (i >> 8)) & 0xFFu);
    }
    return bytes;
}

Bytes allByteValues() {
    Bytes bytes;
    for (int value = 0; value < 256; ++value) {
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return bytes;
}

struct Entry {
    std::string key;
    StoredValue value;
};

// One of every type and of the awkward cases: extreme integers, empty and binary values,
// keys that are empty or hold NUL bytes.
const std::vector<Entry>& roundTripEntries() {
    // Built once and shared, which matters for the 1 MiB blob. Strings holding a NUL are given
    // with their length, because a plain literal would end at the NUL.
    static const std::vector<Entry> entries = {
        {"zero", int32_t{0}},
        {"minusOne", int32_t{-1}},
        {"smallest", int32_t{INT32_MIN}},
        {"largest", int32_t{INT32_MAX}},
        {"topLevel", int32_t{137}},
        {"musicOn", true},
        {"soundOn", false},
        {"emptyBlob", Bytes{}},
        {"everyByte", allByteValues()},
        {"bigBlob", patternBytes(1u << 20, 3)},
        {"emptyString", std::string()},
        {"utf8", std::string("Tavrona \xE2\x9C\x93 niveau \xC3\xA9t\xC3\xA9")},
        {"stringWithNul", std::string("a\0b", 3)},
        {"", int32_t{7}},
        {"key with spaces/and:punctuation", true},
        {std::string("k\0ey", 4), std::string("x")},
        {"\xC3\xA9toile", Bytes{0, 0, 0}},
    };
    return entries;
}

// A small store file with one value of each type, as flush writes it.
Bytes smallValidFile(const std::string& path) {
    // The result is 87 bytes long: a 16-byte header, a count of 4 bytes and entries of 17, 13, 21
    // and 16. The tests that cut or corrupt it visit each of those positions.
    KeyValueStore store;
    store.open(path);
    store.setIntegerForKey("topLevel", 12);
    store.setBoolForKey("musicOn", true);
    store.setDataForKey("boosters", Bytes{1, 2, 3, 250});
    store.setStringForKey("name", "ana");
    EXPECT_TRUE(store.flush());
    return readFile(path);
}

// Gives each test its own directory, a captured log and a path at which no file exists yet.
class KeyValueStoreTest : public ::testing::Test {
protected:
    // Opens a fresh store on mPath and checks it is empty, refused with exactly one warning
    // that names the file, and replaced by a good file at the next flush.
    void expectDamagedFileReadsEmpty(const std::string& what) {
        SCOPED_TRACE(what);
        // Earlier cases may have warned, and the count of one below is meant for this case alone.
        mLog.clear();
        KeyValueStore store;
        EXPECT_FALSE(store.open(mPath));
        for (const char* key : {"topLevel", "musicOn", "boosters", "name", "counter"}) {
            EXPECT_FALSE(store.hasKey(key)) << key;
        }
        ASSERT_EQ(mLog.warnings().size(), 1u);
        EXPECT_NE(mLog.warnings()[0].find(mPath), std::string::npos) << mLog.warnings()[0];
        // Unlike a missing file, a refused one leaves the store dirty. That is why the next flush
        // writes a good file although nothing was set.
        EXPECT_TRUE(store.isDirty());
        EXPECT_TRUE(store.flush());
        KeyValueStore reopened;
        EXPECT_TRUE(reopened.open(mPath));
        EXPECT_FALSE(reopened.hasKey("topLevel"));
        // Still the one warning from the refusal, so neither the flush nor the second open added
        // another.
        EXPECT_EQ(mLog.warnings().size(), 1u);
    }

    // The directory must be declared before `mPath`, whose initializer asks it for a name.
    TemporaryDirectory mDirectory{"store"};
    LogCapture mLog;
    std::string mPath = mDirectory.file("store.bin");
};

TEST_F(KeyValueStoreTest, EveryTypeSurvivesFlushAndReopen) {
    for (const Entry& entry : roundTripEntries()) {
        SCOPED_TRACE("key \"" + entry.key + "\"");
        const std::string path = mDirectory.file("single.bin");
        {
            // The inner scope ends this store before the file is read back, so the values below
            // can come only from the disk.
            KeyValueStore store;
            EXPECT_TRUE(store.open(path));
            setStored(store, entry.key, entry.value);
            expectStored(store, entry.key, entry.value);
            EXPECT_TRUE(store.flush());
        }
        KeyValueStore reopened;
        EXPECT_TRUE(reopened.open(path));
        expectStored(reopened, entry.key, entry.value);
        // The path is shared by the entries. Without the removal the next store would open with
        // the previous key in it.
        std::filesystem::remove(path);
    }
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(KeyValueStoreTest, AllTypesTogetherSurviveFlushAndReopen) {
    {
        KeyValueStore store;
        EXPECT_TRUE(store.open(mPath));
        for (const Entry& entry : roundTripEntries()) {
            // The keys differ from each other, so no entry overwrites another and each can be
            // checked after the reopen.
            setStored(store, entry.key, entry.value);
        }
        EXPECT_TRUE(store.flush());
    }
    KeyValueStore reopened;
    EXPECT_TRUE(reopened.open(mPath));
    EXPECT_EQ(reopened.getPath(), mPath);
    // Loading values is not a change, so a store just read has nothing to write.
    EXPECT_FALSE(reopened.isDirty());
    for (const Entry& entry : roundTripEntries()) {
        SCOPED_TRACE("key \"" + entry.key + "\"");
        expectStored(reopened, entry.key, entry.value);
    }
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(KeyValueStoreTest, FileLayoutIsTheDocumentedOne) {
    // Checks the reference itself against the well-known CRC-32 result for the digits 1 to 9,
    // before any file is compared with it.
    EXPECT_EQ(referenceCrc32(Bytes{'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0xCBF43926u);
    KeyValueStore store;
    store.open(mPath);
    store.setIntegerForKey("a", 1);
    store.setBoolForKey("b", true);
    store.setDataForKey("c", Bytes{9, 8});
    store.setStringForKey("d", "xy");
    ASSERT_TRUE(store.flush());

    Bytes payload;
    // The payload opens with the number of entries. Each entry is a type byte, the key length, the
    // key and the value. The types are 1 for integers, 2 for booleans, 3 for data and 4 for
    // strings.
    appendU32(payload, 4);
    payload.push_back(1);
    appendU32(payload, 1);
    appendText(payload, "a");
    appendU32(payload, 1);
    payload.push_back(2);
    appendU32(payload, 1);
    appendText(payload, "b");
    payload.push_back(1);
    payload.push_back(3);
    appendU32(payload, 1);
    appendText(payload, "c");
    // Data and strings carry their own length before the bytes, while integers take four bytes and
    // booleans one.
    appendU32(payload, 2);
    payload.push_back(9);
    payload.push_back(8);
    payload.push_back(4);
    appendU32(payload, 1);
    appendText(payload, "d");
    appendU32(payload, 2);
    appendText(payload, "xy");
    // The payload adds up to 45 bytes and the file to 61. A change in the writer that breaks this
    // line also makes existing files unreadable, unless the reader still takes the old layout.
    EXPECT_EQ(readFile(mPath), storeFile(payload));
}

TEST_F(KeyValueStoreTest, AbsentKeysGiveTheDefaults) {
    KeyValueStore store;
    EXPECT_TRUE(store.open(mPath));
    EXPECT_FALSE(store.hasKey("topLevel"));
    EXPECT_EQ(store.getIntegerForKey("topLevel"), 0);
    // A default passed by the caller takes the place of the built-in 0, false or empty value.
    EXPECT_EQ(store.getIntegerForKey("topLevel", 1), 1);
    EXPECT_EQ(store.getIntegerForKey("topLevel", -9), -9);
    EXPECT_FALSE(store.getBoolForKey("musicOn"));
    EXPECT_TRUE(store.getBoolForKey("musicOn", true));
    EXPECT_EQ(store.getDataForKey("boosters"), Bytes{});
    EXPECT_EQ(store.getDataForKey("boosters", Bytes{4, 5}), (Bytes{4, 5}));
    EXPECT_EQ(store.getStringForKey("name"), "");
    EXPECT_EQ(store.getStringForKey("name", "guest"), "guest");
}

TEST_F(KeyValueStoreTest, ReadingAKeyAsAnotherTypeGivesTheDefault) {
    const std::vector<Entry> stored = {
        {"integer", int32_t{5}}, {"flag", true}, {"blob", Bytes{1, 2}}, {"text", std::string("s")}};
    KeyValueStore store;
    store.open(mPath);
    for (const Entry& entry : stored) {
        setStored(store, entry.key, entry.value);
    }
    ASSERT_TRUE(store.flush());
    KeyValueStore reopened;
    reopened.open(mPath);
    // Checks the store that was written and the one read back, so the type has to survive the file
    // as well.
    for (const KeyValueStore* s : {&store, &reopened}) {
        SCOPED_TRACE(s == &store ? "in memory" : "reopened");
        for (const Entry& entry : stored) {
            SCOPED_TRACE(entry.key);
            // The index follows the order of types in `StoredValue`: integer, boolean, data,
            // string. Reordering the variant would turn these checks on the wrong getters.
            const size_t type = entry.value.index();
            if (type != 0) {
                EXPECT_EQ(s->getIntegerForKey(entry.key, -3), -3);
            }
            if (type != 1) {
                // Both defaults are tried because a single one could match by chance a value
                // converted from another type.
                EXPECT_TRUE(s->getBoolForKey(entry.key, true));
                EXPECT_FALSE(s->getBoolForKey(entry.key, false));
            }
            if (type != 2) {
                EXPECT_EQ(s->getDataForKey(entry.key, Bytes{7}), Bytes{7});
            }
            if (type != 3) {
                EXPECT_EQ(s->getStringForKey(entry.key, "default"), "default");
            }
            // A mismatched read must not disturb the value, so the right getter is tried last.
            expectStored(*s, entry.key, entry.value);
        }
    }
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(KeyValueStoreTest, SettingAnotherTypeReplacesTheValue) {
    KeyValueStore store;
    store.open(mPath);
    store.setIntegerForKey("key", 3);
    store.setBoolForKey("key", true);
    // The integer is gone once the key holds a boolean: a key has one value, not one per type.
    EXPECT_EQ(store.getIntegerForKey("key", -1), -1);
    EXPECT_TRUE(store.getBoolForKey("key"));
    store.setStringForKey("key", "now text");
    EXPECT_FALSE(store.getBoolForKey("key"));
    EXPECT_EQ(store.getStringForKey("key"), "now text");
}

TEST_F(KeyValueStoreTest, DeletedKeysAreGoneAfterReopen) {
    KeyValueStore store;
    store.open(mPath);
    store.setIntegerForKey("keep", 1);
    store.setIntegerForKey("drop", 2);
    ASSERT_TRUE(store.flush());
    store.deleteValueForKey("drop");
    EXPECT_FALSE(store.hasKey("drop"));
    EXPECT_EQ(store.getIntegerForKey("drop", 9), 9);
    // Removing a key is a change like any other and needs a flush to reach the file.
    EXPECT_TRUE(store.isDirty());
    ASSERT_TRUE(store.flush());
    // Deleting an absent key changes nothing, so it must not cause a write.
    store.deleteValueForKey("never there");
    EXPECT_FALSE(store.isDirty());

    KeyValueStore reopened;
    reopened.open(mPath);
    EXPECT_FALSE(reopened.hasKey("drop"));
    EXPECT_EQ(reopened.getIntegerForKey("keep"), 1);
}

TEST_F(KeyValueStoreTest, MissingFileIsAQuietFirstRun) {
    KeyValueStore store;
    // A missing file counts as success, unlike a damaged one, and it gives no warning.
    EXPECT_TRUE(store.open(mPath));
    EXPECT_EQ(store.getPath(), mPath);
    EXPECT_FALSE(store.hasKey("topLevel"));
    EXPECT_FALSE(store.isDirty());
    EXPECT_TRUE(mLog.warnings().empty());
    // Nothing to write yet, so a first run leaves no file behind.
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(exists(mPath));
}

TEST_F(KeyValueStoreTest, OpenForgetsTheValuesOfTheFileBefore) {
    KeyValueStore store;
    store.open(mPath);
    store.setIntegerForKey("topLevel", 4);
    // The 4 was set but not flushed. Opening another path drops it, so it cannot end up in the
    // second file.
    store.open(mDirectory.file("other.bin"));
    EXPECT_FALSE(store.hasKey("topLevel"));
    EXPECT_EQ(store.getPath(), mDirectory.file("other.bin"));
}

TEST_F(KeyValueStoreTest, TruncatedFileOfEveryLengthReadsEmpty) {
    const Bytes valid = smallValidFile(mPath);
    // The cuts should reach past the 16-byte header into the entries.
    ASSERT_GT(valid.size(), 16u);
    // Length 0 belongs to the cases: a file that exists but is empty is damaged, not a first run.
    for (size_t length = 0; length < valid.size(); ++length) {
        writeFile(mPath, Bytes(valid.begin(), valid.begin() + static_cast<long>(length)));
        expectDamagedFileReadsEmpty("truncated to " + std::to_string(length) + " bytes");
    }
    // The helper left a good file behind after the last case, so the cut one is written again to
    // look at the wording of its warning.
    writeFile(mPath, Bytes(valid.begin(), valid.end() - 1));
    mLog.clear();
    KeyValueStore store;
    store.open(mPath);
    ASSERT_EQ(mLog.warnings().size(), 1u);
    EXPECT_NE(mLog.warnings()[0].find("truncated"), std::string::npos) << mLog.warnings()[0];
}

TEST_F(KeyValueStoreTest, EverySingleByteCorruptionIsDetected) {
    const Bytes valid = smallValidFile(mPath);
    for (size_t position = 0; position < valid.size(); ++position) {
        // The masks flip the lowest bit, the highest bit and all eight. With 87 positions this
        // makes 261 files.
        for (const uint8_t mask : {0x01, 0x80, 0xFF}) {
            // Starts from the valid bytes again, so exactly one byte differs in each case.
            Bytes corrupted = valid;
            corrupted[position] ^= mask;
            writeFile(mPath, corrupted);
            expectDamagedFileReadsEmpty("byte " + std::to_string(position) + " xor " +
                                        std::to_string(mask));
        }
    }
}

TEST_F(KeyValueStoreTest, ExtraBytesAfterAValidFileAreDetected) {
    Bytes longer = smallValidFile(mPath);
    // The header and checksum still fit the original part, so what gives the file away is its
    // length against the size announced.
    longer.push_back(0);
    writeFile(mPath, longer);
    expectDamagedFileReadsEmpty("one byte appended");
}

TEST_F(KeyValueStoreTest, ForeignFilesReadEmpty) {
    // The fixed seed gives the same noise on each run, so a failing case can be repeated.
    std::mt19937 noise(20240611u);
    Bytes randomBytes(4096);
    for (uint8_t& byte : randomBytes) {
        byte = static_cast<uint8_t>(noise());
    }
    // The magic is right, so the reader goes on and takes the text for version, flags and size.
    Bytes magicThenText = {'T', 'V', 'K', 'S'};
    appendText(magicThenText, "and then some text that is not a store at all\n");
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"plain text", Bytes{'h', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}},
        {"json",
         [] {
             Bytes json;
             appendText(json, "{\"topLevel\": 12, \"musicOn\": true}\n");
             return json;
         }()},
        {"png header", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}},
        {"random bytes", randomBytes},
        {"magic then text", magicThenText},
        {"one zero byte", Bytes{0}},
        {"first magic byte only, then other", Bytes{'T', 'X'}},
    };
    for (const auto& [what, bytes] : cases) {
        writeFile(mPath, bytes);
        expectDamagedFileReadsEmpty(what);
    }
}

TEST_F(KeyValueStoreTest, FilesFromAnotherFormatVersionReadEmpty) {
    // A count of zero is a complete payload, which leaves the version as the one thing wrong with
    // these files.
    Bytes payload;
    appendU32(payload, 0);
    for (const uint16_t version : {0, 2, 0xFFFF}) {
        writeFile(mPath, storeFile(payload, version));
        expectDamagedFileReadsEmpty("version " + std::to_string(version));
        // The check above replaced the file with a good one, so it is written again before the
        // warning is read.
        writeFile(mPath, storeFile(payload, version));
        mLog.clear();
        KeyValueStore store;
        store.open(mPath);
        ASSERT_EQ(mLog.warnings().size(), 1u);
        EXPECT_NE(mLog.warnings()[0].find("version"), std::string::npos) << mLog.warnings()[0];
    }
    // The version is right here and a flag bit is set. An unknown flag is refused, not ignored.
    writeFile(mPath, storeFile(payload, 1, 1));
    expectDamagedFileReadsEmpty("unknown flag");
}

// Files whose checksum is right but whose entries lie: the reader must check every length
// against the bytes it has, and allocate nothing a length alone asks for.
TEST_F(KeyValueStoreTest, WellSummedButMalformedPayloadsReadEmpty) {
    // Writes the part that the entry types share, with the true key length. The caller adds the
    // value, which is where most of the cases lie.
    auto entryHead = [](Bytes& out, uint8_t type, const std::string& key) {
        out.push_back(type);
        appendU32(out, static_cast<uint32_t>(key.size()));
        appendText(out, key);
    };
    struct Case {
        std::string what;
        Bytes payload;
    };
    std::vector<Case> cases;
    cases.push_back({"empty payload", {}});
    cases.push_back({"three-byte payload", {1, 0, 0}});
    {
        Bytes p;
        // Reserving room for this many entries before reading them would ask for an enormous
        // amount of memory.
        appendU32(p, 0xFFFFFFFFu);
        cases.push_back({"huge entry count, no entries", p});
    }
    {
        Bytes p;
        // Two entries are announced and one follows, so the reader runs out of bytes while looking
        // for the second.
        appendU32(p, 2);
        entryHead(p, 1, "a");
        appendU32(p, 5);
        cases.push_back({"count larger than the entries", p});
    }
    {
        Bytes p;
        appendU32(p, 1);
        // Written without `entryHead`, which would put the true key length in place of the false
        // one.
        p.push_back(1);
        appendU32(p, 0xFFFFFFFFu);
        appendText(p, "abc");
        cases.push_back({"huge key length", p});
    }
    {
        Bytes p;
        appendU32(p, 1);
        entryHead(p, 3, "blob");
        // Near the top of the range on purpose: the blob starts at byte 17 of the payload, and 17
        // + 0xFFFFFFF0 wraps to 1 in 32 bits. A bound check that adds position and length that way
        // would let it through.
        appendU32(p, 0xFFFFFFF0u);
        appendText(p, "abc");
        cases.push_back({"huge blob length", p});
    }
    {
        Bytes p;
        appendU32(p, 1);
        entryHead(p, 4, "text");
        appendU32(p, 10);
        appendText(p, "short");
        cases.push_back({"string longer than the file", p});
    }
    {
        Bytes p;
        appendU32(p, 1);
        entryHead(p, 1, "int");
        // Two bytes where an integer needs four.
        p.push_back(1);
        p.push_back(2);
        cases.push_back({"integer cut short", p});
    }
    {
        Bytes p;
        appendU32(p, 1);
        // The layout test uses types 1 to 4. The size of an unknown value cannot be known, so the
        // entry cannot be skipped.
        entryHead(p, 9, "what");
        appendU32(p, 1);
        cases.push_back({"unknown type", p});
    }
    {
        Bytes p;
        appendU32(p, 1);
        entryHead(p, 2, "flag");
        // A stored boolean is 0 or 1, and other values are refused rather than taken as true.
        p.push_back(2);
        cases.push_back({"boolean 2", p});
    }
    {
        Bytes p;
        appendU32(p, 2);
        // A repeated key is refused as damage, so neither of the two values wins.
        entryHead(p, 1, "same");
        appendU32(p, 1);
        entryHead(p, 1, "same");
        appendU32(p, 2);
        cases.push_back({"repeated key", p});
    }
    {
        Bytes p;
        appendU32(p, 1);
        entryHead(p, 2, "flag");
        p.push_back(1);
        // This extra byte is inside the payload and counted in its size and checksum, so it shows
        // up only after the last entry has been read.
        p.push_back(0);
        cases.push_back({"byte after the last entry", p});
    }
    for (const Case& c : cases) {
        // `storeFile` supplies the matching size and checksum, so the payload passes both and the
        // entries themselves are put to the test.
        writeFile(mPath, storeFile(c.payload));
        expectDamagedFileReadsEmpty(c.what);
    }

    Bytes header = storeFile({});
    // Bytes 8 to 11 hold the payload size, which now reads 0xFFFFFFFF while no payload follows.
    header[8] = header[9] = header[10] = header[11] = 0xFF;
    writeFile(mPath, header);
    expectDamagedFileReadsEmpty("header announces 4 GiB");
}

TEST_F(KeyValueStoreTest, HandMadeValidFileIsRead) {
    Bytes payload;
    appendU32(payload, 2);
    // Entries out of key order are fine: order only matters to the writer.
    payload.push_back(4);
    appendU32(payload, 4);
    appendText(payload, "name");
    appendU32(payload, 3);
    appendText(payload, "ana");
    payload.push_back(1);
    appendU32(payload, 8);
    appendText(payload, "topLevel");
    // Integers are stored in two's complement, so this reads back as -2.
    appendU32(payload, 0xFFFFFFFEu);
    writeFile(mPath, storeFile(payload));
    KeyValueStore store;
    EXPECT_TRUE(store.open(mPath));
    EXPECT_EQ(store.getStringForKey("name"), "ana");
    EXPECT_EQ(store.getIntegerForKey("topLevel"), -2);
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(KeyValueStoreTest, DirectoryAtThePathIsRefusedNotCrashed) {
    // Something exists at the path but cannot be read as a file, so this is a refusal with a
    // warning and not a quiet first run.
    ASSERT_EQ(mkdir(mPath.c_str(), 0755), 0);
    KeyValueStore store;
    EXPECT_FALSE(store.open(mPath));
    ASSERT_EQ(mLog.warnings().size(), 1u);
    EXPECT_NE(mLog.warnings()[0].find(mPath), std::string::npos);
    mLog.clear();
    store.setIntegerForKey("topLevel", 3);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(mLog.warnings().size(), 1u);
    // The failed flush has to clean up its temporary file as well.
    EXPECT_FALSE(exists(mPath + ".tmp"));
    EXPECT_EQ(store.getIntegerForKey("topLevel"), 3);
}

TEST_F(KeyValueStoreTest, FlushCreatesMissingDirectories) {
    const std::string path = mDirectory.file("share/tavrona/deeper/store.bin");
    KeyValueStore store;
    // Missing parent directories are a first run too. It is the flush that makes them.
    EXPECT_TRUE(store.open(path));
    store.setIntegerForKey("topLevel", 8);
    EXPECT_TRUE(store.flush());
    KeyValueStore reopened;
    EXPECT_TRUE(reopened.open(path));
    EXPECT_EQ(reopened.getIntegerForKey("topLevel"), 8);
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(KeyValueStoreTest, FlushBelowARegularFileFailsAndKeepsTheValues) {
    const std::string blocker = mDirectory.file("blocker");
    writeFile(blocker, Bytes{'x'});
    KeyValueStore store;
    // A path component that is a regular file is an error, not an absence, so opening already
    // fails.
    EXPECT_FALSE(store.open(blocker + "/store.bin"));
    mLog.clear();
    store.setIntegerForKey("topLevel", 5);
    store.setDataForKey("boosters", Bytes{1, 2});
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(mLog.warnings().size(), 1u);
    EXPECT_NE(mLog.warnings()[0].find(blocker), std::string::npos);
    EXPECT_TRUE(store.isDirty());
    EXPECT_EQ(store.getIntegerForKey("topLevel"), 5);
    EXPECT_EQ(store.getDataForKey("boosters"), (Bytes{1, 2}));
    // The attempt to make directories must not touch the file that stands in the way.
    EXPECT_EQ(readFile(blocker), Bytes{'x'});
}

TEST_F(KeyValueStoreTest, FailedFlushKeepsThePreviousFile) {
    KeyValueStore store;
    store.open(mPath);
    store.setIntegerForKey("topLevel", 1);
    ASSERT_TRUE(store.flush());
    const Bytes good = readFile(mPath);

    // A directory squatting on the temporary file's name makes the write fail before any
    // byte of the real file is touched.
    ASSERT_EQ(mkdir((mPath + ".tmp").c_str(), 0755), 0);
    store.setIntegerForKey("topLevel", 2);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(mLog.warnings().size(), 1u);
    EXPECT_EQ(readFile(mPath), good);
    EXPECT_EQ(store.getIntegerForKey("topLevel"), 2);
    EXPECT_TRUE(store.isDirty());

    ASSERT_EQ(rmdir((mPath + ".tmp").c_str()), 0);
    // Nothing was set since the failure. The flush writes because the store stayed dirty, which is
    // what makes a retry work.
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(exists(mPath + ".tmp"));
    KeyValueStore reopened;
    reopened.open(mPath);
    EXPECT_EQ(reopened.getIntegerForKey("topLevel"), 2);
}

TEST_F(KeyValueStoreTest, FullDiskKeepsThePreviousFile) {
    KeyValueStore store;
    store.open(mPath);
    store.setIntegerForKey("topLevel", 1);
    ASSERT_TRUE(store.flush());
    const Bytes good = readFile(mPath);

    // The file-size limit stands in for a full disk: writes past it fail with EFBIG. It is
    // set in a child so that the test process keeps its own limits.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The signal for exceeding the limit ends the process by default. Ignored, it lets the
        // write return an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is 64 KiB, a sixteenth of the blob stored below, so the write is sure to pass
        // it.
        const rlimit limit{64 * 1024, 64 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            // `_exit` skips destructors and exit handlers, so the child does not run the cleanup
            // that belongs to the parent.
            _exit(20);
        }
        mLog.clear();
        store.setDataForKey("replay", patternBytes(1u << 20, 1));
        const bool flushed = store.flush();
        const bool kept = store.getDataForKey("replay").size() == (1u << 20) && store.isDirty();
        // Checks recorded in the child would be lost to the parent, so the outcome travels as an
        // exit code. The first condition that does not hold decides it.
        _exit(flushed ? 21 : !kept ? 22 : mLog.warnings().size() != 1 ? 23 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "21: flush succeeded, 22: values lost, 23: warnings";
    EXPECT_EQ(readFile(mPath), good);
    // A partly written temporary file would keep the space occupied, so it must be gone.
    EXPECT_FALSE(exists(mPath + ".tmp"));
}

// `lstat` does not follow the link, so this holds even when the target is missing or the links
// form a loop.
bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

TEST_F(KeyValueStoreTest, ALinkedStoreIsWrittenWhereItLivesAndTheLinksStay) {
    // The player keeps the store in a folder of their own and links it into place.
    ASSERT_EQ(mkdir(mDirectory.file("synced").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(mDirectory.file("data").c_str(), 0755), 0);
    const std::string real = mDirectory.file("synced/store.bin");
    const struct {
        const char* what;
        // The link is given relative to the test directory, but its target is stored as written. A
        // relative target is resolved from the link's own folder, so data/store.bin with
        // ../synced/store.bin leads to synced/store.bin.
        std::vector<std::pair<std::string, std::string>> links; // link -> what it names
        bool existing;
    } cases[] = {
        {"an absolute link", {{"data/store.bin", real}}, true},
        {"a relative link", {{"data/store.bin", "../synced/store.bin"}}, true},
        {"a chain of two", {{"data/store.bin", "hop"}, {"data/hop", "../synced/store.bin"}}, true},
        {"a link to a file not made yet", {{"data/store.bin", real}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one target, so it is removed to let the last one begin without a file.
        std::filesystem::remove(real);
        for (const auto& link : c.links) {
            // Removes the link itself and not what it names. A link left by the previous case
            // would make `symlink` fail.
            std::filesystem::remove(mDirectory.file(link.first));
            ASSERT_EQ(symlink(link.second.c_str(), mDirectory.file(link.first).c_str()), 0);
        }
        if (c.existing) {
            KeyValueStore first;
            first.open(real);
            first.setIntegerForKey("topLevel", 4);
            ASSERT_TRUE(first.flush());
        }

        const std::string path = mDirectory.file("data/store.bin");
        KeyValueStore store;
        EXPECT_TRUE(store.open(path));
        // Finds the 4 through the links, or gives the default 1 when the link leads to a file not
        // made yet, which is a first run without a warning.
        EXPECT_EQ(store.getIntegerForKey("topLevel", 1), c.existing ? 4 : 1);
        store.setIntegerForKey("topLevel", 9);
        ASSERT_TRUE(store.flush());

        for (const auto& link : c.links) {
            // Renaming a new file onto the link's path would replace the link with a regular file
            // and leave the target unchanged.
            EXPECT_TRUE(isLink(mDirectory.file(link.first))) << link.first << " was replaced";
        }
        KeyValueStore atTheTarget;
        EXPECT_TRUE(atTheTarget.open(real));
        EXPECT_EQ(atTheTarget.getIntegerForKey("topLevel"), 9);
        // The temporary file must not remain beside the target nor beside the link.
        EXPECT_FALSE(exists(real + ".tmp"));
        EXPECT_FALSE(exists(path + ".tmp"));
        EXPECT_TRUE(mLog.warnings().empty());
    }
}

TEST_F(KeyValueStoreTest, ALoopOfLinksFailsTheFlushAndKeepsTheValues) {
    const std::string other = mDirectory.file("other");
    // Each link names the other, so following them never reaches a file.
    ASSERT_EQ(symlink(other.c_str(), mPath.c_str()), 0);
    ASSERT_EQ(symlink(mPath.c_str(), other.c_str()), 0);
    KeyValueStore store;
    EXPECT_FALSE(store.open(mPath));
    ASSERT_EQ(mLog.warnings().size(), 1u);
    EXPECT_NE(mLog.warnings()[0].find(mPath), std::string::npos) << mLog.warnings()[0];
    mLog.clear();
    store.setIntegerForKey("topLevel", 6);
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(mLog.warnings().size(), 1u);
    // The open and the flush warn separately. The second warning must give the loop as its reason.
    EXPECT_NE(mLog.warnings()[0].find("symbolic links"), std::string::npos) << mLog.warnings()[0];
    EXPECT_EQ(store.getIntegerForKey("topLevel"), 6);
    EXPECT_TRUE(store.isDirty());
    EXPECT_TRUE(isLink(mPath));
    EXPECT_TRUE(isLink(other));
}

TEST_F(KeyValueStoreTest, BytesInMemoryOpenAsTheirFileWould) {
    const Bytes good = smallValidFile(mPath);
    KeyValueStore store;
    EXPECT_TRUE(store.openBytes(good, "memory"));
    EXPECT_EQ(store.getIntegerForKey("topLevel"), 12);
    // Writing the values out again gives the same bytes, so what is stored depends on the content
    // and not on where it was read.
    EXPECT_EQ(store.toBytes(), good);
    EXPECT_EQ(store.getPath(), "");

    Bytes damaged = good;
    // The last byte is in the payload, so the header still looks right and the checksum is what
    // fails.
    damaged.back() ^= 1;
    EXPECT_FALSE(store.openBytes(damaged, "memory"));
    // The values from the first call are gone too: a refused input empties the store instead of
    // leaving the old state.
    EXPECT_FALSE(store.hasKey("topLevel"));
    ASSERT_EQ(mLog.warnings().size(), 1u);
    // The name passed with the bytes stands where the file path would be in the warning.
    EXPECT_NE(mLog.warnings()[0].find("memory: checksum mismatch"), std::string::npos)
        << mLog.warnings()[0];
}

TEST_F(KeyValueStoreTest, FlushWithoutAPathFails) {
    KeyValueStore store;
    store.setIntegerForKey("topLevel", 1);
    // Nothing was opened, so there is nowhere to write. That is a failure with a warning, not a
    // silent success.
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(mLog.warnings().size(), 1u);
    EXPECT_FALSE(store.open(""));
    EXPECT_EQ(mLog.warnings().size(), 2u);
}

TEST_F(KeyValueStoreTest, CleanStoreSkipsTheWrite) {
    KeyValueStore store;
    store.open(mPath);
    EXPECT_FALSE(store.isDirty());
    store.setIntegerForKey("topLevel", 3);
    EXPECT_TRUE(store.isDirty());
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.isDirty());

    // With the file gone, only a real write would bring it back.
    ASSERT_EQ(unlink(mPath.c_str()), 0);
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(exists(mPath));
    // Setting the value a key already has is no change, so the store stays clean and the flush
    // below writes nothing.
    store.setIntegerForKey("topLevel", 3);
    EXPECT_FALSE(store.isDirty());
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(exists(mPath));
    store.setIntegerForKey("topLevel", 4);
    EXPECT_TRUE(store.isDirty());
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(exists(mPath));
}

TEST_F(KeyValueStoreTest, ABackgroundFlushIsOnDiskOnceWaitedForAndALaterFlushWins) {
    {
        KeyValueStore store;
        store.open(mPath);
        store.setIntegerForKey("runs", 1);
        store.flushInBackground();
        // Without the wait, the file could be read before the background write has finished.
        store.waitForBackgroundFlush();
        EXPECT_FALSE(store.isDirty());
        KeyValueStore reopened;
        EXPECT_TRUE(reopened.open(mPath));
        EXPECT_EQ(reopened.getIntegerForKey("runs"), 1);

        // Changes made while it writes are the next flush's, which comes after it.
        store.setIntegerForKey("runs", 2);
        store.flushInBackground();
        // Set after the background flush began, so it is not part of that write. The flush below
        // has to follow it, or the older 2 could land last.
        store.setIntegerForKey("runs", 3);
        EXPECT_TRUE(store.flush());
        store.waitForBackgroundFlush();
        EXPECT_TRUE(reopened.open(mPath));
        EXPECT_EQ(reopened.getIntegerForKey("runs"), 3);

        // The store's end waits for a write still running.
        store.setIntegerForKey("runs", 4);
        // Nothing waits for this write explicitly. The store goes out of scope at once, and the 4
        // read below shows that its end did wait.
        store.flushInBackground();
    }
    KeyValueStore reopened;
    EXPECT_TRUE(reopened.open(mPath));
    EXPECT_EQ(reopened.getIntegerForKey("runs"), 4);
    EXPECT_TRUE(mLog.warnings().empty());
}

TEST_F(KeyValueStoreTest, AnotherThreadReadsWhileTheMainThreadWritesAndFlushes) {
    KeyValueStore store;
    store.open(mPath);
    constexpr int32_t kLast = 2000;
    std::atomic<bool> done{false};
    // The reader records a wrong value here, and the main thread checks it once the reader has
    // ended.
    std::atomic<bool> ordered{true};
    std::thread reader([&] {
        int32_t seen = 0;
        while (!done.load()) {
            const int32_t value = store.getIntegerForKey("topLevel", 0);
            // The writer only counts upwards, so a value below the last one seen, or above 2000,
            // did not come from a complete write.
            if (value < seen || value > kLast) {
                ordered = false;
            }
            seen = value;
        }
    });
    for (int32_t level = 1; level <= kLast; ++level) {
        store.setIntegerForKey("topLevel", level);
        store.setDataForKey("blob", patternBytes(64, static_cast<uint32_t>(level)));
        // Makes 20 flushes, spread over the run, so that reads also meet a store busy writing its
        // file.
        if (level % 100 == 0) {
            EXPECT_TRUE(store.flush());
        }
    }
    // Must come before the join, since the reader loops until it sees this.
    done = true;
    reader.join();
    EXPECT_TRUE(ordered.load());
    KeyValueStore reopened;
    reopened.open(mPath);
    EXPECT_EQ(reopened.getIntegerForKey("topLevel"), kLast);
}

// Sets environment variables for one scope and puts the old values back.
class EnvironmentGuard {
public:
    // A null value removes the variable. The old value is remembered before the first change.
    void set(const char* name, const char* value) {
        // Only the first call for a name saves. A second one would otherwise record the test's own
        // value as the one to restore.
        if (!mSaved.count(name)) {
            const char* old = std::getenv(name);
            // Keeps a variable that was unset apart from one that was set to an empty text, so
            // that each comes back as it was.
            mSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvironmentGuard() {
        for (const auto& [name, value] : mSaved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    std::map<std::string, std::optional<std::string>> mSaved;
};

TEST(KeyValueStoreDefaultPathTest, FollowsTheXdgRules) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* expected;
    };
    // A relative XDG_DATA_HOME is ignored in favour of the folder below HOME. The directory is
    // joined as it stands, which is why a trailing slash gives a double one.
    const Case cases[] = {
        {"/data/x", "/home/p", "/data/x/tavrona/store.bin"},
        {"/data/x/", "/home/p", "/data/x//tavrona/store.bin"},
        {nullptr, "/home/p", "/home/p/.local/share/tavrona/store.bin"},
        {"", "/home/p", "/home/p/.local/share/tavrona/store.bin"},
        {"relative/dir", "/home/p", "/home/p/.local/share/tavrona/store.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Lives for one case, so the environment is restored before the next.
        EnvironmentGuard environment;
        environment.set("XDG_DATA_HOME", c.dataHome);
        environment.set("HOME", c.home);
        EXPECT_EQ(KeyValueStore::defaultPath(), c.expected);
    }
    EnvironmentGuard environment;
    environment.set("XDG_DATA_HOME", nullptr);
    environment.set("HOME", nullptr);
    // With neither variable set, the answer depends on the machine. Its form is checked only when
    // there is one.
    const std::string fallback = KeyValueStore::defaultPath();
    if (!fallback.empty()) {
        EXPECT_NE(fallback.find("/.local/share/tavrona/store.bin"), std::string::npos);
    }
}

// What the writer child stores for a counter value, so a reader can tell a whole state
// from a mix of two.
Bytes blobForCounter(int32_t counter) {
    // Sizes run from 1 to 65536 and jump about: counter 1 gives 7920 bytes and counter 9 gives
    // 5736. A new state can thus be shorter than the old one, and leftover bytes would show.
    const uint32_t size = 1 + (static_cast<uint32_t>(counter) * 7919u) % 65536u;
    return patternBytes(size, static_cast<uint32_t>(counter));
}

std::string textForCounter(int32_t counter) {
    return "state " + std::to_string(counter);
}

// Runs in the forked child until killed: bumps the counter, flushes, reports each
// completed flush on `reportFd`.
[[noreturn]] void runWriter(const std::string& path, int reportFd) {
    // Nothing here may return into the test runner, so failures leave by `_exit`: 2 for opening, 3
    // for flushing and 4 for reporting.
    KeyValueStore store;
    if (!store.open(path)) {
        _exit(2);
    }
    // Goes on from the file the previous writer left, so the counter grows across the rounds.
    int32_t counter = store.getIntegerForKey("counter", 0);
    for (;;) {
        ++counter;
        // These three values form one state: the blob and the text can be computed from the
        // counter, so a mix of two states shows.
        store.setIntegerForKey("counter", counter);
        store.setDataForKey("blob", blobForCounter(counter));
        store.setStringForKey("text", textForCounter(counter));
        if (!store.flush()) {
            _exit(3);
        }
        // Reported after the flush has returned. A number the parent receives must therefore be on
        // disk.
        if (write(reportFd, &counter, sizeof(counter)) != static_cast<ssize_t>(sizeof(counter))) {
            _exit(4);
        }
    }
}

// Kills a writer of `path` `rounds` times at random moments (and once more after a reported
// flush): the file read at `path` always holds one whole state, never an older one than the
// writer reported. Returns the flushes that reached the disk.
int32_t expectKillsLeaveOneWholeState(const std::string& path, int rounds, LogCapture& log) {
    // The seed repeats the delays, but where in a write each kill lands still varies from run to
    // run.
    std::mt19937 timing(77u);
    std::uniform_int_distribution<int> delayMs(1, 20);
    int32_t onDisk = 0;
    // The last round waits for one reported flush, so the test cannot pass without writes.
    for (int round = 0; round <= rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const KilledChild run =
            killChildDuringWork([&path](int reportFd) { runWriter(path, reportFd); }, 0,
                                round == rounds ? -1 : delayMs(timing));
        EXPECT_TRUE(run.killed) << "the writer stopped by itself, status " << run.status;

        // The child resumes from the file, so its first report is one more than what the last
        // round found there.
        int32_t reported = onDisk;
        for (const int32_t value : run.reports) {
            EXPECT_EQ(value, reported + 1);
            reported = value;
        }

        log.clear();
        KeyValueStore store;
        EXPECT_TRUE(store.open(path));
        // No warning means that the file was whole, or that no flush had completed yet.
        EXPECT_TRUE(log.warnings().empty());
        const int32_t counter = store.getIntegerForKey("counter", 0);
        // The child may have renamed one more file than it lived to report.
        EXPECT_GE(counter, reported);
        // The writer reports each state before it starts on the next, so the disk can be ahead by
        // one at most.
        EXPECT_LE(counter, reported + 1);
        // A writer killed before its first flush leaves no file. The counter is then 0 and there
        // is nothing to compare.
        if (counter > 0) {
            EXPECT_EQ(store.getDataForKey("blob"), blobForCounter(counter));
            EXPECT_EQ(store.getStringForKey("text"), textForCounter(counter));
        }
        // Carries over what was really on disk, including a state that was not reported, as the
        // start for the next round.
        onDisk = counter;
    }
    EXPECT_GT(onDisk, 0);
    return onDisk;
}

TEST_F(KeyValueStoreTest, KillDuringWriteAlwaysLeavesOneWholeState) {
    // Runs 30 timed kills and the final one, and stores the number of flushes in the test report.
    RecordProperty("completedFlushes", expectKillsLeaveOneWholeState(mPath, 30, mLog));
}

TEST_F(KeyValueStoreTest, KillDuringWriteThroughALinkLeavesTheLinkAndOneWholeState) {
    ASSERT_EQ(mkdir(mDirectory.file("elsewhere").c_str(), 0755), 0);
    // The link is relative and names a file that does not exist yet, so the first flush has to
    // create it through the link.
    ASSERT_EQ(symlink("elsewhere/store.bin", mPath.c_str()), 0);
    expectKillsLeaveOneWholeState(mPath, 10, mLog);
    // Checked after the last kill, so none of the interrupted writes may have put a regular file
    // in the link's place.
    EXPECT_TRUE(isLink(mPath));
}

} // namespace
