#pragma once
// Reading JSON text and files. Every JSON read of the game goes through here:
// a syntax error, a number no double can hold (1e400) or a file that cannot
// be read becomes a LoadError naming the file, the line and column, and the
// place in the document ("objects[3].components[0].fields.speed").

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/LoadError.h"

namespace tw {

/// Parses `text`; `source` (a file name) starts every error message.
nlohmann::json parseJson(std::string_view text, const std::string& source);
/// Reads and parses the whole file at `path`.
nlohmann::json readJsonFile(const std::string& path);

// Checked reads of one value. Each throws a LoadError with a short reason
// ("expected a number", "5000 is out of range 1..2048") that the caller puts
// after the file and the place; none of them lets a library exception out.

/// A finite number that fits a float.
float jsonFloat(const nlohmann::json& j);
/// A whole number that fits an int (1.0 is not one: integers are written without a point).
int jsonInt(const nlohmann::json& j);
bool jsonBool(const nlohmann::json& j);
std::string jsonString(const nlohmann::json& j);
/// Throws unless `j` is not a number or min <= j <= max; the message shows the number as written.
void checkRange(const nlohmann::json& j, double min, double max);
/// "0..31", "0.5..2", "0 or more": how a range is written in messages and in the docs.
std::string describeRange(double min, double max);

}  // namespace tw
