#pragma once

namespace trackfuse::cmd {

// Removes staged files in the open folder `folder` that earlier runs left when they were killed
// at the moment they had a name. Only files that are provably this program's (they carry its
// marker, or on a file system without user attributes, the name of a run that has ended) and
// abandoned (no live run holds their lock) are removed; where the marker can be kept, a user's
// file that merely has a similar name is left alone. Best effort: errors are ignored.
void sweepStaleTemps(int folder);

} // namespace trackfuse::cmd
