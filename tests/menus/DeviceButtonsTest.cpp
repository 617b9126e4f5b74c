// Buttons that depend on what the device offers: Quit only on a desktop, the
// free-money advert only with an advert service, and a short message at once
// where a link, the store or the share sheet cannot be reached, so no button
// seems dead.

#include "MenuFixture.h"

#include <functional>
#include <memory>
#include <ostream>

#include "menus/MenuLinks.h"
#include "menus/MenuNotice.h"
#include "menus/VehicleSelection.h"

namespace tw::test {
namespace {

/// A phone: adverts, a share sheet and a store app, and the back key instead of a Quit button.
class PhoneServices : public AppServices {
public:
    bool hasAdvertService() const override { return true; }
    bool hasShareService() const override { return true; }
    bool hasStoreApp() const override { return true; }
    bool isDesktop() const override { return false; }
};

/// A desktop with no program to open links.
class NoOpenerServices : public AppServices {
protected:
    bool launch(const std::string&) override { return false; }
};

struct DeviceCase {
    const char* name;
    std::function<std::unique_ptr<AppServices>()> make;
    bool quitButton, freeMoney;
    /// What the exit dialog's rate button opens.
    std::string (*rateAddress)(const LinkSettings&);
    /// What the share button says, or null for nothing.
    const char* shareNotice;
};

void PrintTo(const DeviceCase& c, std::ostream* out) { *out << c.name; }

class DeviceButtonsTest : public MenuFixture, public ::testing::WithParamInterface<DeviceCase> {
protected:
    void SetUp() override {
        engine = makeEngine(GetParam().make());
        MenuFixture::SetUp();
    }
    bool noticeUp() const { return active("Canvas/Notice/Box"); }
    std::string noticeText() const { return text("Canvas/Notice/Box/Text"); }
};

TEST_P(DeviceButtonsTest, QuitButtonOnlyOnADesktopAndItQuits) {
    EXPECT_EQ(active("Canvas/MainMenuPanel/Quit"), GetParam().quitButton);
    click("Canvas/MainMenuPanel/Quit");
    EXPECT_EQ(engine->app().quitRequested(), GetParam().quitButton);
}

TEST_P(DeviceButtonsTest, FreeMoneyOnlyWithAnAdvertService) {
    openShowroom();
    EXPECT_EQ(active(std::string(kShowroom) + "/Header/FreeMoney"), GetParam().freeMoney);
}

TEST_P(DeviceButtonsTest, RateFromTheExitDialogOpensTheStoreTheDeviceHas) {
    engine->input().setKey("Escape", true);
    runFrames(*engine, 1);
    click("Canvas/ExitDialog/Box/RateFirst");
    ASSERT_EQ(engine->app().openedURLs().size(), 1u);
    EXPECT_EQ(engine->app().openedURLs()[0], GetParam().rateAddress(buildLinkSettings()));
    EXPECT_FALSE(noticeUp());
}

TEST_P(DeviceButtonsTest, ShareWithoutAShareSheetSaysSoAtTheEndOfTheFrame) {
    click("Canvas/MainMenuPanel/LinkBar/Share");
    runFrames(*engine, 1);
    EXPECT_EQ(engine->app().shareRequests().size(), 1u);
    EXPECT_EQ(noticeUp(), GetParam().shareNotice != nullptr);
    if (GetParam().shareNotice) {
        EXPECT_EQ(noticeText(), GetParam().shareNotice);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceButtonsTest,
    ::testing::Values(DeviceCase{"Desktop", [] { return std::make_unique<AppServices>(); }, true, false, storePageURL,
                                 menus::kCannotShare},
                      DeviceCase{"Phone", [] { return std::make_unique<PhoneServices>(); }, false, true, storeAppURL,
                                 nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

class NoLinkOpenerTest : public MenuFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        engine = makeEngine(std::make_unique<NoOpenerServices>());
        MenuFixture::SetUp();
    }
};

TEST_P(NoLinkOpenerTest, LinkButtonSaysAtOnceThatItCannotOpenAndTheMessageGoes) {
    if (std::string(GetParam()).find("ExitDialog") != std::string::npos) {
        engine->input().setKey("Escape", true);
        runFrames(*engine, 1);
    }
    click(GetParam());
    EXPECT_TRUE(engine->app().openedURLs().empty());
    EXPECT_TRUE(active("Canvas/Notice/Box"));
    EXPECT_EQ(text("Canvas/Notice/Box/Text"), menus::kCannotOpenLinks);
    runSeconds(*engine, 2.0f);
    EXPECT_TRUE(active("Canvas/Notice/Box"));
    runSeconds(*engine, 0.6f);
    EXPECT_FALSE(active("Canvas/Notice/Box"));
}

INSTANTIATE_TEST_SUITE_P(Buttons, NoLinkOpenerTest,
                         ::testing::Values("Canvas/MainMenuPanel/LinkBar/RateUs", "Canvas/MainMenuPanel/LinkBar/MoreApps",
                                           "Canvas/MainMenuPanel/LinkBar/Inhouse",
                                           "Canvas/MainMenuPanel/LinkBar/Facebook", "Canvas/ExitDialog/Box/RateFirst"),
                         [](const auto& p) {
                             const std::string path = p.param;
                             return path.substr(path.rfind('/') + 1);
                         });

}  // namespace
}  // namespace tw::test
