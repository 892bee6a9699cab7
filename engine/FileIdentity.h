#pragma once

#include <QString>

namespace engine {

// Whether two names denote the same file: the same existing file (device and inode, so links
// and different spellings count), or, when either does not exist, the same absolute path after
// "." and ".." are resolved.
bool isSameFile(const QString& a, const QString& b);

} // namespace engine
