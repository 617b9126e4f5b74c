// The table of valid field ranges in docs/scene-format.md is the registry's
// own: a range added, changed or removed in a module's registration without
// the documentation following fails here, and the message holds the table to paste.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/JsonFile.h"
#include "support/TestEngine.h"

namespace tw::test {
namespace {

std::string rangeTable(const TypeRegistry& registry) {
    std::string out = "| Field | Accepts |\n|---|---|\n";
    for (const RangedField& f : rangedFields(registry))
        out += "| `" + f.path + "` | " + describeRange(f.range.min, f.range.max) + " |\n";
    return out;
}

/// The text between the "<!-- ranges -->" and "<!-- /ranges -->" lines of the format document.
std::string documentedTable() {
    std::ifstream in(std::string(TARNWICK_ASSET_DIR) + "/../docs/scene-format.md");
    std::stringstream text;
    text << in.rdbuf();
    std::string doc = text.str();
    const std::string open = "<!-- ranges -->\n", close = "<!-- /ranges -->";
    size_t from = doc.find(open), to = doc.find(close);
    if (from == std::string::npos || to == std::string::npos || to < from) return "(no ranges table in docs/scene-format.md)";
    return doc.substr(from + open.size(), to - from - open.size());
}

TEST(FieldRanges, TheFormatDocumentListsEveryRange) {
    auto engine = makeEngine();
    std::string expected = rangeTable(engine->types());
    EXPECT_GT(rangedFields(engine->types()).size(), 50u) << "every module registers its ranges";
    EXPECT_EQ(documentedTable(), expected) << "put this table between the markers in docs/scene-format.md:\n" << expected;
}

}  // namespace
}  // namespace tw::test
