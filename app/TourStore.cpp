/*
 * Construction sets either the folder or the problem text, and destruction deletes only a folder
 * made here.
 */
#include "app/TourStore.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace app {

TourStore::TourStore() {
    std::error_code ec;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
    if (ec) {
        problem = "without a temporary folder (" + ec.message() + ")";
        return;
    }
    std::string name = (temporary / "varrow-tour-XXXXXX").string();
    // mkdtemp replaces the X's inside name itself, so folder is taken from it only afterwards.
    if (!::mkdtemp(name.data())) {
        problem = "in '" + temporary.string() + "': " + std::strerror(errno);
        return;
    }
    folder = name;
}

TourStore::~TourStore() {
    std::error_code ec;
    // With ec, a failed removal is ignored instead of throwing out of the destructor.
    if (Ok()) std::filesystem::remove_all(folder, ec);
}

}  // namespace app
