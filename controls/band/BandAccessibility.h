#pragma once

// Exposes the merge band to assistive technology as a status bar named by the text it shows,
// and tells each new text as the band changes: the start of a merge, each file it reaches and
// its outcome, not every percent.
void installBandAccessibility();
