#pragma once
// Parsed JSON files kept by path. The gameplay scene file holds every level
// and every bike (3.4 MB); parsing it took a third of each load, so each
// scene file is parsed once and kept. A file whose size or modification time
// has changed since is read again, so a designer's edit shows at the next load.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tw {

class JsonFileCache {
public:
    JsonFileCache();
    ~JsonFileCache();
    JsonFileCache(const JsonFileCache&) = delete;
    JsonFileCache& operator=(const JsonFileCache&) = delete;

    /// The parsed file; throws LoadError as readJsonFile() does. A failed read keeps nothing.
    std::shared_ptr<const nlohmann::json> get(const std::string& path);

private:
    struct Entry {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        std::shared_ptr<const nlohmann::json> document;
    };
    std::map<std::string, Entry, std::less<>> files_;
};

}  // namespace tw
