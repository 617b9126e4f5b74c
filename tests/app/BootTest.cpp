// Where the game finds its assets: an unpacked copy, an installed one, or a
// build still in its tree; an installed game never reads a source checkout.

#include <gtest/gtest.h>

#include <fstream>

#include "app/Boot.h"
#include "support/GameProcess.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class AssetLookup : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path root = dir.path();
    // The second value is relative to the executable's folder: from prefix/bin,
    // ../share/tarnwick/assets leads to prefix/share/tarnwick/assets, the `installed` folder the
    // cases expect.
    AssetPlaces places{root / "prefix/bin/tarnwick", "../share/tarnwick/assets", root / "build",
                       root / "source/assets"};

    void makeAssets(const fs::path& folder) {
        fs::create_directories(folder);
        // A bare {} will do, since the cases differ in which folders hold a manifest, not in what
        // it says. The stream is a temporary, so the file is closed by the end of this line.
        std::ofstream(folder / "assets.json") << "{}";
    }
};

TEST_F(AssetLookup, TakesTheFirstFolderThatHoldsAManifest) {
    struct Case {
        const char* name;
        fs::path exe;
        std::vector<fs::path> withAssets;
        fs::path want;
    };
    const fs::path installed = root / "prefix/share/tarnwick/assets";
    const fs::path beside = root / "prefix/bin/assets";
    const fs::path built = root / "build/src/tarnwick";
    const Case cases[] = {
        {"installed", places.exe, {installed, places.sourceAssets}, installed},
        {"an unpacked copy beside the executable comes first", places.exe, {beside, installed}, beside},
        {"an installed game ignores the source tree", places.exe, {places.sourceAssets}, installed},
        {"the build tree's game uses the source tree", built, {places.sourceAssets}, places.sourceAssets},
        {"an install inside the build tree uses its own assets", root / "build/stage/bin/tarnwick",
         {root / "build/stage/share/tarnwick/assets", places.sourceAssets}, root / "build/stage/share/tarnwick/assets"},
        {"nothing anywhere names the installed folder", places.exe, {}, installed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, folders made for one case would remain for the next: the copy beside the
        // executable would still win in the case that expects the installed folder. makeAssets
        // creates the missing parents again, root included.
        fs::remove_all(root);
        for (const fs::path& folder : c.withAssets) makeAssets(folder);
        // A copy, so that each case changes only the executable's path and the fixture's places
        // stay as they were.
        AssetPlaces here = places;
        here.exe = c.exe;
        EXPECT_EQ(findAssetDir(here), c.want);
    }
}

}  // namespace
}  // namespace tw
