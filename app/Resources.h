#pragma once

// The core library is static, so its embedded resources are registered explicitly.
void initTrackfuseResources();
