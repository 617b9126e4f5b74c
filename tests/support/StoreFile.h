#pragma once
// The settings store's SQLite file seen from outside the game, through a
// connection of its own, as another program (or what a kill leaves) sees it.

#include <filesystem>
#include <optional>
#include <string>

namespace tw::test {

/// Runs `sql` on the file; a failure fails the test.
void execOnFile(const std::filesystem::path& file, const std::string& sql);
/// The value the file itself holds at `key`, as text; nothing when it holds none.
std::optional<std::string> valueInFile(const std::filesystem::path& file, const std::string& key);

}  // namespace tw::test
