// The shop and reward dialogs driven as a player would through the script driver: `open`,
// `button`, the store's and the adverts' callbacks, the economy's clock. Each script must
// write its NAME.expected and make exactly the calls of NAME.events into the Java side.
#include "ScriptFixture.h"
#include "TimeZoneGuard.h"

namespace {

class ShopScriptTest : public ScriptFixture {
protected:
    // Calendar days are counted in UTC here, on every machine.
    TimeZoneGuard mZone{"UTC0"};
};

TEST_F(ShopScriptTest, DialogsCreditAndPayExactlyOnce) {
    expectScriptOutputs(
        {"shop-purchases", "shop-adverts", "booster-buy", "daily-bonus", "rewarded", "rate"}, true);
}

} // namespace
