#pragma once
// The one error type of everything the game reads: scene, template, manifest
// and build-list files, and values typed at the console. Library errors stop
// where these begin, so a caller needs to catch this and nothing else.

#include <stdexcept>

namespace tw {

/// A file or value that cannot be used; the text names the file, and the object and field where known.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace tw
