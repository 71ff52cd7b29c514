// Fuzz entry point for the Java side's callbacks into the game: the input is a run of
// lines, each one event, as the app could deliver them in any order:
//   buy TEXT          the game asks the store for a purchase of TEXT (a shop's button)
//   pay TEXT          a purchase completed: TEXT goes through UTF-16 and back, as a Java
//                     string does on its way through JNI
//   payraw BYTES      the same with any UTF-16 units (pairs of bytes, little-endian)
//   reward N          a rewarded video finished with code N (wrapped to a Java int)
//   shop open|close   the coin shop takes purchases while it is open
//   dialog N open|close   a dialog waits for reward code N while it is open
//   frame             the main thread runs a frame (callbacks run on the next one)
//   top               the Java side asks for the top level
// Promises, besides no crash or sanitizer report: each callback is handled exactly once,
// on the frame after it came: a purchase of a known pack that was asked for and not yet
// answered is credited to the coins, and the open shop, if any, hears it; a purchase of an
// unknown product, or one nobody asked for (or answered already), changes nothing and
// gives one warning; a reward goes to the open dialog of its code, else to nobody; the top
// level is always a level.
#include "FuzzSupport.h"
#include "bridge/CoinPack.h"
#include "bridge/GGBridge.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Stage.h"
#include "engine/platform/jni/Utf16Text.h"
#include "meta/GameData.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <variant>

namespace {

struct Purchase {
    std::string productId;
};
struct Reward {
    int code;
};
using Callback = std::variant<Purchase, Reward>;

// What the game must have done, kept beside what it did.
struct Ledger {
    int64_t coins = 0;
    int ignoredPurchases = 0;
    int shopEntries[CoinPack::COUNT] = {};
    std::map<int, int> rewards; // by code
};

struct Run {
    Ledger expected;
    Ledger seen;
    std::deque<Callback> posted; // sent, not yet run by a frame
    bool shopOpen = false;
    std::map<int, bool> dialogOpen;
    std::map<std::string, int> requests; // purchases asked for and not yet answered
};

// Owners the bridge tells receivers apart by.
const int _shop = 0;
const int _dialog = 0;

int32_t wrapToJavaInt(const std::string& word) {
    errno = 0;
    const long long value = std::strtoll(word.c_str(), nullptr, 10);
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

std::string throughJava(const std::u16string& units) {
    return Utf16Text::toUtf8(units.data(), units.size());
}

void post(Run& run, const Callback& callback) {
    run.posted.push_back(callback);
    if (const auto* purchase = std::get_if<Purchase>(&callback)) {
        GGBridge::onNativePayFinish(purchase->productId);
    } else {
        GGBridge::rewardedVideoOnRedward(std::get<Reward>(callback).code);
    }
}

// Runs a frame and books what it must have done with the callbacks posted before it.
void runFrame(Run& run) {
    for (const Callback& callback : run.posted) {
        if (const auto* purchase = std::get_if<Purchase>(&callback)) {
            const int entry = CoinPack::findEntry(purchase->productId);
            if (entry < 0 || run.requests[purchase->productId] == 0) {
                ++run.expected.ignoredPurchases;
                continue;
            }
            --run.requests[purchase->productId];
            run.expected.coins =
                std::min<int64_t>(INT_MAX, run.expected.coins + CoinPack::get(entry).coins);
            if (run.shopOpen) {
                ++run.expected.shopEntries[entry];
            }
        } else {
            const int code = std::get<Reward>(callback).code;
            if (run.dialogOpen[code]) {
                ++run.expected.rewards[code];
            }
        }
    }
    run.posted.clear();
    Stage::getInstance().drawFrame(1.0f / 60.0f);

    run.seen.coins = GameData::getInstance()->getTotalGold();
    run.seen.ignoredPurchases = FuzzLog::warnings("bridge");
    check(run.seen.coins == run.expected.coins);
    check(run.seen.ignoredPurchases == run.expected.ignoredPurchases);
    for (int entry = 0; entry < CoinPack::COUNT; ++entry) {
        check(run.seen.shopEntries[entry] == run.expected.shopEntries[entry]);
    }
    check(run.seen.rewards == run.expected.rewards);
}

void runLine(Run& run, const std::string& line) {
    const size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (verb == "buy") {
        // The shop asks with a C string: what it names ends at the first zero byte.
        const std::string asked = rest.c_str();
        GGBridge::buyProduct(asked.c_str());
        // Only the known packs are recorded; whatever else is asked for is never credited.
        if (CoinPack::findEntry(asked) >= 0) {
            ++run.requests[asked];
        }
    } else if (verb == "pay") {
        post(run, Purchase{throughJava(Utf16Text::fromUtf8(rest))});
    } else if (verb == "payraw") {
        std::u16string units;
        for (size_t i = 0; i + 1 < rest.size(); i += 2) {
            units.push_back(static_cast<char16_t>(static_cast<uint8_t>(rest[i]) |
                                                  (static_cast<uint8_t>(rest[i + 1]) << 8)));
        }
        post(run, Purchase{throughJava(units)});
    } else if (verb == "reward") {
        post(run, Reward{wrapToJavaInt(rest)});
    } else if (verb == "shop") {
        run.shopOpen = rest == "open";
        if (run.shopOpen) {
            GGBridge::setPayReceiver(&_shop, [&run](int entry) {
                check(entry >= 0 && entry < CoinPack::COUNT);
                ++run.seen.shopEntries[entry];
            });
        } else {
            GGBridge::clearPayReceiver(&_shop);
        }
    } else if (verb == "dialog") {
        std::istringstream words(rest);
        std::string code;
        std::string state;
        words >> code >> state;
        const int32_t rewardCode = wrapToJavaInt(code);
        run.dialogOpen[rewardCode] = state == "open";
        if (state == "open") {
            GGBridge::setRewardReceiver(rewardCode, &_dialog,
                                        [&run, rewardCode] { ++run.seen.rewards[rewardCode]; });
        } else {
            GGBridge::clearRewardReceiver(rewardCode, &_dialog);
        }
    } else if (verb == "frame") {
        runFrame(run);
    } else if (verb == "top") {
        const int top = GGBridge::getTopLevel();
        check(top >= 1 && top <= GameData::MAX_TOP_LEVEL);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLog::install();
    FuzzLog::reset();
    Stage::getInstance().reset();
    KeyValueStore store;
    GameData::setStore(&store);
    GGBridge::init();

    Run run;
    run.expected.coins = GameData::getInstance()->getTotalGold();
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    int count = 0;
    while (std::getline(lines, line) && ++count <= 256) {
        runLine(run, line);
    }
    // Whatever was still on its way arrives.
    runFrame(run);

    GGBridge::clearPayReceiver(&_shop);
    for (const auto& [code, open] : run.dialogOpen) {
        GGBridge::clearRewardReceiver(code, &_dialog);
    }
    Stage::getInstance().reset();
    // Never the default store: that would be the player's own file.
    static KeyValueStore _between;
    GameData::setStore(&_between);
    return 0;
}
