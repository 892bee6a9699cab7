#pragma once

#include <Qt>

#include <array>
#include <optional>

// The mouse pointer shown over the frame's border strips and resize handles.
struct PointerShapes
{
    // In the order the layout sets them.
    enum Piece
    {
        picleft,
        picright,
        picbottom,
        handle6,
        handle2,
        handle4,
        handle5,
        handle7,
        PieceCount
    };
    using Codes = std::array<int, PieceCount>;

    // Pointer codes: 0 default arrow, 6 north-east–south-west, 7 north–south, 8 north-west–
    // south-east, 9 west–east.
    static constexpr Codes kSizing = {9, 9, 7, 6, 7, 8, 6, 8};
    static constexpr Codes kArrows = {0, 0, 0, 0, 0, 0, 0, 0};

    // windowState: 0 normal, 1 minimised, 2 maximised; nothing when it cannot be read, which
    // counts as normal. Nothing back means the shapes stay as they are.
    static std::optional<Codes> codes(bool fixed, std::optional<int> windowState);
    static Qt::CursorShape cursorFor(int code);
};
