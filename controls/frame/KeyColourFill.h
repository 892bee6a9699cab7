#pragma once

#include <QImage>
#include <QRgb>

// The title pictures as the title strip shows them. Their key-coloured corners lie outside
// the window's outline and are never meant to be seen; but where the outline and the picture
// meet at a fractional scale, or while the outline lags a change of state, a corner pixel can
// show. Each key-coloured pixel therefore takes the colour of the first other pixel of its row
// towards the middle, so that such a pixel looks like the title's edge.
class KeyColourFill
{
public:
    static QImage filled(const QImage& picture, QRgb key);
};
