#include "platform/JsonFile.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace tw {

namespace {

using nlohmann::json;

/// Follows a parse that failed and remembers where it stopped: the byte, the
/// library's reason and the path of keys and indexes down to the bad value.
/// It only runs after the real parse has failed, so good files pay nothing.
class ErrorLocator final : public nlohmann::json_sax<json> {
public:
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(false); }
    bool key(string_t& name) override {
        if (!frames_.empty()) frames_.back().key = name;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& e) override {
        position_ = position;
        lastToken_ = lastToken;
        id_ = e.id;
        reason_ = e.what();
        return false;
    }

    size_t position() const { return position_; }
    /// "objects[3].components[0].fields.speed", or "" at the top level.
    std::string path() const {
        std::string out;
        for (const Frame& f : frames_) {
            if (f.array) out += "[" + std::to_string(f.count) + "]";
            else if (!f.key.empty()) out += (out.empty() ? "" : ".") + f.key;
        }
        return out;
    }
    std::string reason() const {
        // 406 is the library's "number overflow": a number no double can hold.
        if (id_ == 406) return "the number " + lastToken_ + " is too large";
        // The library's own text repeats the line and column; keep only what went wrong.
        std::string text = reason_;
        if (size_t bracket = text.find("] "); text.rfind("[json.exception", 0) == 0 && bracket != std::string::npos)
            text = text.substr(bracket + 2);
        if (text.rfind("parse error", 0) == 0)
            if (size_t colon = text.find(": "); colon != std::string::npos) text = text.substr(colon + 2);
        return text;
    }

private:
    struct Frame {
        bool array = false;
        size_t count = 0;
        std::string key;
    };
    bool value() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
        return true;
    }
    bool open(bool array) {
        frames_.push_back({array, 0, {}});
        return true;
    }
    bool close() {
        frames_.pop_back();
        return value();
    }

    std::vector<Frame> frames_;
    size_t position_ = 0;
    std::string lastToken_;
    int id_ = 0;
    std::string reason_;
};

/// Line and column (from 1) of the byte before `position`.
std::pair<size_t, size_t> lineAndColumn(std::string_view text, size_t position) {
    position = std::min(position, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < position; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return {line, position > lineStart ? position - lineStart : 1};
}

[[noreturn]] void failParse(std::string_view text, const std::string& source, const std::string& libraryText) {
    ErrorLocator locator;
    // The same parser, event by event: it stops where the first one did.
    if (json::sax_parse(text, &locator)) throw LoadError(source + ": not valid JSON: " + libraryText);
    auto [line, column] = lineAndColumn(text, locator.position());
    std::string where = source + ": not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column);
    std::string path = locator.path();
    if (!path.empty()) where += " (" + path + ")";
    throw LoadError(where + ": " + locator.reason());
}

}  // namespace

json parseJson(std::string_view text, const std::string& source) {
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // Parse errors and out-of-range numbers alike: find where, then report it as ours.
        failParse(text, source, e.what());
    }
}

json readJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(path + ": cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) throw LoadError(path + ": cannot read the file");
    // str(), not view(): the browser build's standard library has no view() yet.
    return parseJson(text.str(), path);
}

namespace {

std::string showNumber(double v) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

}  // namespace

float jsonFloat(const json& j) {
    if (!j.is_number()) throw LoadError("expected a number");
    double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) throw LoadError("the number " + j.dump() + " is too large");
    return static_cast<float>(v);
}

int jsonInt(const json& j) {
    if (!j.is_number_integer()) throw LoadError("expected a whole number");
    // Large positive numbers arrive unsigned; read each kind as itself before narrowing.
    if (j.is_number_unsigned() ? j.get<json::number_unsigned_t>() > static_cast<json::number_unsigned_t>(INT_MAX)
                               : j.get<json::number_integer_t>() < INT_MIN || j.get<json::number_integer_t>() > INT_MAX)
        throw LoadError("the number " + j.dump() + " is too large for a whole number");
    return static_cast<int>(j.get<json::number_integer_t>());
}

bool jsonBool(const json& j) {
    if (!j.is_boolean()) throw LoadError("expected true or false");
    return j.get<bool>();
}

std::string jsonString(const json& j) {
    if (!j.is_string()) throw LoadError("expected a text in double quotes");
    return j.get<std::string>();
}

std::string describeRange(double min, double max) {
    if (max >= DBL_MAX) return showNumber(min) + " or more";
    if (min <= -DBL_MAX) return showNumber(max) + " or less";
    return showNumber(min) + ".." + showNumber(max);
}

void checkRange(const json& j, double min, double max) {
    if (!j.is_number()) return;
    double value = j.get<double>();
    if (value >= min && value <= max) return;
    throw LoadError(j.dump() + " is out of range " + describeRange(min, max));
}

}  // namespace tw
