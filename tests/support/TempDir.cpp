#include "support/TempDir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace tw::test {

TempDir::TempDir() {
    // mkdtemp picks a name nobody has and makes it in one step, so parallel tests never share one.
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tw::test
