#pragma once

// Exposes the skinned buttons to assistive technology as push buttons: named by their caption
// (without the access-key "&") or, for a title-bar button, by what it does, and pressed through
// the standard press action, which raises the button's Click.
void installButtonAccessibility();
