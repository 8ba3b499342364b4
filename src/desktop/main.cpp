#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>

#include <SDL.h>

#include "desktop/storage/data_folder.h"
#include "desktop/window/game.h"

namespace {

/// Beside the program's own folder, in the build tree as in an installation.
std::filesystem::path asset_dir() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "share/plenvik";
}

}  // namespace

int main() {
    // A limit on file sizes is to count as a full disk, not to end the game.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        const std::filesystem::path data_dir = plenvik::data_folder();
        plenvik::SqliteStore::check_not_in_use(data_dir);
        plenvik::Game game(asset_dir(), data_dir, PLENVIK_RANGLISTE_URL);
        while (game.turn()) {
        }
        return EXIT_SUCCESS;
    } catch (const plenvik::StoreInUse& error) {
        // Started from a desktop icon, the second copy would otherwise seem to do nothing at all.
        std::cerr << error.what() << '\n';
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Plenvik", error.what(), nullptr);
    } catch (const std::exception& error) {
        std::cerr << "Plenvik: " << error.what() << '\n';
    }
    return EXIT_FAILURE;
}
