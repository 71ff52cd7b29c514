/*
 * Presses each of the dialog's three buttons in turn and checks that all of them close it, while
 * only btn_OK stores the rated flag and makes the rating call.
 */
#include "meta/RateDialog.h"

#include "ShopFixture.h"

#include <string>

namespace {

class RateDialogTest : public ShopFixture {};

TEST_F(RateDialogTest, EachAnswerDoesItsOneThing) {
    const struct {
        const char* button;
        bool rated;
    } answers[] = {{"btn_OK", true}, {"btn_No", false}, {"btn_close", false}};
    for (const auto& c : answers) {
        SCOPED_TRACE(c.button);
        // The OK round runs first and stores the flag, so without this the two later rounds would
        // read it as still set.
        mStore.deleteValueForKey("rateok");
        RateDialog* dialog = show(RateDialog::create());
        EXPECT_EQ(dialog->getLayoutName(), "RateDlg");
        takeCalls();
        press(dialog->getLayoutRoot(), c.button);
        step(10);
        settle();
        EXPECT_TRUE(dialogs().empty());
        EXPECT_EQ(data().isRateClickOk(), c.rated);
        EXPECT_EQ(made(takeCalls(), "CPController.rateApp()"), c.rated);
    }
    EXPECT_TRUE(mLog.warnings().empty()) << mLog.warnings().front();
}

} // namespace
