/*
 * Serves parsed documents under shared ownership, so a caller's document stays alive after its
 * entry is replaced or erased.
 */
#include "platform/JsonFileCache.h"

#include <nlohmann/json.hpp>

#include "platform/JsonFile.h"

namespace tw {

JsonFileCache::JsonFileCache() = default;

JsonFileCache::~JsonFileCache() = default;

std::shared_ptr<const nlohmann::json> JsonFileCache::get(const std::string& path) {
    std::error_code ec;
    // Time and size are taken before the read, so a file changed while it is being read will
    // normally differ from its entry and be parsed again next time.
    auto modified = std::filesystem::last_write_time(path, ec);
    std::uintmax_t size = ec ? 0 : std::filesystem::file_size(path, ec);
    if (ec) {
        // Gone or unreadable: forget it, and let the reader say why.
        files_.erase(path);
        return std::make_shared<const nlohmann::json>(readJsonFile(path));
    }
    if (auto it = files_.find(path); it != files_.end() && it->second.modified == modified && it->second.size == size)
        return it->second.document;
    auto document = std::make_shared<const nlohmann::json>(readJsonFile(path));
    files_[path] = Entry{modified, size, document};
    return document;
}

}  // namespace tw
