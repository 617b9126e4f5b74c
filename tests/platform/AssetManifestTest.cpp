// The asset manifest: what a good one defines, and broken entries reported
// by file and entry instead of stopping the game.

#include "platform/CoreFixture.h"

namespace tw::test {
namespace {

// The manifest is written to disk, loaded, and read back through find, so the checks see what the
// loader stored, including what it gives for fields an entry leaves out.
TEST(AssetManifest, ReadsTexturesMaterialsAndClips) {
    AssetDir dir;
    // AssetDir's constructor has already written an assets.json with a material 'steel'. Opening
    // the same file again truncates it, so this text replaces that manifest.
    dir.write("assets.json", R"({
      "textures": {"dirt": {"color": [0.5, 0.4, 0.3], "second": [0, 0, 0, 0.5], "pattern": "noise", "size": 32}},
      "materials": {"ground": {"texture": "dirt", "color": [1, 1, 1, 0.5], "transparent": true},
                    "gate": {"additive": true, "floats": {"_TransitionOffset": -1}, "vectors": {"_LookAtPoint": [1, 2, 3]}}},
      "clips": {"horn": {"synth": "square", "length": 0.25, "frequency": 300, "loop": true}}})");
    Assets assets;
    assets.loadManifest(dir.path() + "/assets.json");
    const Texture& dirt = *assets.find<Texture>("dirt");
    EXPECT_EQ(dirt.pattern, "noise");
    EXPECT_EQ(dirt.size, 32);
    EXPECT_EQ(dirt.secondColor, (Color{0, 0, 0, 0.5f}));
    const Material& ground = *assets.find<Material>("ground");
    // Compares addresses: the material must point at the very Texture that find returns, not at an
    // equal copy.
    EXPECT_EQ(ground.mainTexture, &dirt);
    EXPECT_TRUE(ground.transparent);
    // 'ground' does not mention unlit, additive, floats or vectors, so this line and the next two
    // pin what a missing field gives.
    EXPECT_FALSE(ground.unlit);
    EXPECT_FALSE(ground.additive);
    EXPECT_TRUE(ground.floats.empty() && ground.vectors.empty());
    const Material& gate = *assets.find<Material>("gate");
    EXPECT_TRUE(gate.additive);
    EXPECT_FLOAT_EQ(gate.getFloat("_TransitionOffset"), -1.0f);
    EXPECT_EQ(gate.getVector("_LookAtPoint"), (Vec3{1, 2, 3}));
    const AudioClip& horn = *assets.find<AudioClip>("horn");
    EXPECT_EQ(horn.synth, "square");
    EXPECT_FLOAT_EQ(horn.length, 0.25f);
    EXPECT_TRUE(horn.loopable);
    EXPECT_NE(assets.find<Mesh>("ramp"), nullptr) << "built-in meshes are always there";
}

TEST(AssetManifest, BrokenEntriesNameTheFileAndTheEntry) {
    // Each pair is a manifest and a piece of the message it must produce. Columns count from 1: in
    // the 1e400 case the number fills columns 31 to 35, and the message gives the last of them.
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so it is refused as
    // a colour part. 1e12 with its exponent does not count as a whole number, while 99999999999
    // does but is too large for a 32-bit int.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"textures": {"dirt": {"pattern": 5}}})", "texture 'dirt'"},
        {R"({"textures": {"dirt": {"color": [1, 2]}}})", "texture 'dirt'"},
        {R"({"textures": {"dirt": "brown"}})", "texture 'dirt'"},
        {R"({"textures": [1, 2]})", "'textures'"},
        {R"({"materials": {"ground": {"texture": "nowhere"}}})", "material 'ground': no texture named \"nowhere\""},
        {R"({"materials": {"ground": {"texture": 3}}})", "material 'ground'"},
        {R"({"materials": {"ground": {"unlit": "yes"}}})", "material 'ground'"},
        {R"({"materials": {"gate": {"floats": {"_Pulse": "high"}}}})", "material 'gate': float '_Pulse'"},
        {R"({"materials": {"gate": {"floats": [1]}}})", "material 'gate': 'floats'"},
        {R"({"materials": {"gate": {"vectors": {"_LookAtPoint": [1, 2]}}}})", "material 'gate': vector '_LookAtPoint'"},
        {R"({"materials": {"gate": {"vectors": {"_LookAtPoint": [1, "a", 2]}}}})", "vector '_LookAtPoint'"},
        {R"({"clips": {"horn": {"length": "long"}}})", "clip 'horn': field 'length': expected a number"},
        // Numbers no double holds stop at the reader; values the game cannot use stop at their entry.
        {R"({"clips": {"horn": {"length": 1e400}}})", "line 1, column 35 (clips.horn.length): the number 1e400 is too large"},
        {R"({"clips": {"horn": {"length": -1}}})", "clip 'horn': field 'length': -1 is out of range 0..300"},
        {R"({"clips": {"horn": {"frequency": 1e30}}})", "clip 'horn': field 'frequency': 1e+30 is out of range 0..20000"},
        {R"({"textures": {"dirt": {"size": 0}}})", "texture 'dirt': field 'size': 0 is out of range 1..2048"},
        {R"({"textures": {"dirt": {"size": 1e12}}})", "texture 'dirt': field 'size': expected a whole number"},
        {R"({"textures": {"dirt": {"size": 99999999999}}})", "texture 'dirt': field 'size': the number 99999999999 is too large for a whole number"},
        {R"({"textures": {"dirt": {"color": [1, 1e39, 1]}}})", "texture 'dirt': field 'color': colour part 1: the number 1e+39 is too large"},
        {R"([1])", "expected an object"},
        {R"({"clips": )", "not valid JSON"},
    };
    for (const auto& [text, expected] : cases) {
        // A new folder and a new Assets for each case, so nothing loaded or half loaded by one
        // case reaches the next.
        AssetDir dir;
        dir.write("assets.json", text);
        Assets assets;
        try {
            assets.loadManifest(dir.path() + "/assets.json");
            // This failure does not stop the test, so the remaining cases still run. A LoadError
            // jumps past this line to the handler.
            ADD_FAILURE() << "no error for " << text;
        } catch (const LoadError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find("assets.json: "), std::string::npos) << message;
            EXPECT_NE(message.find(expected), std::string::npos) << message << "\nwanted: " << expected;
        }
    }
}

}  // namespace
}  // namespace tw::test
