#pragma once

namespace plenvik {

/// Ends this process at once, as a kill would, just before its next `count`+1-th rename, counted from now:
/// so 0 ends it before the next one.
void end_before_rename(int count);

}  // namespace plenvik
