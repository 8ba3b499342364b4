#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>

#include "desktop/storage/data_folder.h"
#include "desktop/window/game.h"
#include "desktop/window/message_box.h"

namespace plenvik {
namespace {

namespace fs = std::filesystem;

int play(const fs::path& asset_dir, const fs::path& data_dir) {
    try {
        SqliteStore::check_not_in_use(data_dir);
        Game game(asset_dir, data_dir, PLENVIK_RANGLISTE_URL);
        while (game.turn()) {
        }
        return EXIT_SUCCESS;
    } catch (const StoreInUse& error) {
        // Started from a desktop icon, a second copy would otherwise seem to do nothing at all.
        std::cerr << error.what() << '\n';
        show_message_box(asset_dir, error.what());
        return EXIT_FAILURE;
    }
}

/// Beside the program's own folder, in the build tree as in an installation, where games keep their data:
/// apart from the stored game, which for one user lies in share/plenvik of the same folder.
fs::path find_assets() {
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "share/games/plenvik";
}

}  // namespace
}  // namespace plenvik

int main() {
    // A limit on file sizes is to count as a full disk, not to end the game.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return plenvik::play(plenvik::find_assets(), plenvik::data_folder());
    } catch (const std::exception& error) {
        std::cerr << "Plenvik: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
