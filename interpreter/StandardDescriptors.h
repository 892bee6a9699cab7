#pragma once

namespace trackfuse::cmd {

// Opens /dev/null on whichever of descriptors 0, 1 and 2 is closed. A program started with them
// closed would otherwise hand them to the first files it opens, and its messages and progress
// lines would land in those files. False when /dev/null cannot be opened.
bool openStandardDescriptors();

} // namespace trackfuse::cmd
