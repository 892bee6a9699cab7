/*
 * Picks the pointer code for each border piece and turns codes into Qt cursors.
 */
#include "controls/frame/PointerShapes.h"

std::optional<PointerShapes::Codes> PointerShapes::codes(bool fixed, std::optional<int> windowState)
{
    // Tested ahead of the state, so a fixed frame gets arrows even while its window is minimised.
    if (fixed)
        return kArrows;
    switch (windowState.value_or(0)) {
    case 0:
        return kSizing;
    case 2:
        return kArrows;
    default:
        return std::nullopt;
    }
}

Qt::CursorShape PointerShapes::cursorFor(int code)
{
    switch (code) {
    case 6:
        return Qt::SizeBDiagCursor;
    case 7:
        return Qt::SizeVerCursor;
    case 8:
        return Qt::SizeFDiagCursor;
    case 9:
        return Qt::SizeHorCursor;
    default:
        return Qt::ArrowCursor;
    }
}
