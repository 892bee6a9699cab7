#pragma once

// What the program sets up once its application object exists, before any window is made.
void prepareTrackfuseApplication();

// Opens /dev/null on whichever of descriptors 0, 1 and 2 is closed, before anything else is
// opened: a file or socket given one of them would get the program's messages. False when
// /dev/null cannot be opened.
bool openStandardDescriptors();
