#pragma once

#include "database/file_lock.h"

namespace plenvik {

/// The game's lock on its folder, the same that the leaderboard service takes on its database.
using FolderLock = FileLock;

}  // namespace plenvik
