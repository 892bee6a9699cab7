#pragma once

// What the program sets up once its application object exists, before any window is made.
void prepareTrackfuseApplication();
