#pragma once

#include <string>

namespace trackfuse::cmd {

// Removes staged files in `directory` left by runs whose process no longer exists (killed
// before they could clean up). Files of live runs are left alone. Best effort: errors are
// ignored, since leftovers never affect a run's result.
void sweepStaleTemps(const std::string& directory);

} // namespace trackfuse::cmd
