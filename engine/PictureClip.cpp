/*
 * Splits a picture into a grid of cells on demand: the setters only store the new picture or grid
 * and clear m_Cut, and the next GraphicCell() with a valid index runs cut(), which refills
 * m_Cells. Row and column counts are held at 1 or more, so the cell size divisions never divide by
 * zero.
 */
#include "engine/PictureClip.h"

namespace engine {

PictureClip::PictureClip(const QImage& picture, int rows, int cols)
    : m_Rows(qMax(1, rows))
    , m_Cols(qMax(1, cols))
{
    setPicture(picture);
}

void PictureClip::setPicture(const QImage& picture)
{
    // Palette pictures are converted once here, so that every later copy of a cell is a plain
    // pixel copy instead of a palette lookup.
    if (picture.format() == QImage::Format_Indexed8 || picture.format() == QImage::Format_Mono ||
        picture.format() == QImage::Format_MonoLSB) {
        m_Picture = picture.convertToFormat(
            picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    } else {
        m_Picture = picture;
    }
    m_Cut = false;
}

void PictureClip::setRows(int rows)
{
    m_Rows = qMax(1, rows);
    m_Cut = false;
}

void PictureClip::setCols(int cols)
{
    m_Cols = qMax(1, cols);
    m_Cut = false;
}

int PictureClip::CellWidth() const
{
    // Integer division drops the remainder: a picture 100 pixels wide in 3 columns gives cells of
    // 33, and its last pixel column belongs to no cell.
    return m_Picture.width() / m_Cols;
}

int PictureClip::CellHeight() const
{
    return m_Picture.height() / m_Rows;
}

QImage PictureClip::GraphicCell(int index) const
{
    if (index < 0 || index >= CellCount() || m_Picture.isNull())
        return {};
    if (!m_Cut)
        cut();
    return m_Cells.at(index);
}

void PictureClip::cut() const
{
    m_Cells.clear();
    m_Cells.reserve(CellCount());
    const int width = CellWidth();
    const int height = CellHeight();
    // With 3 columns, index 5 lands in column 5 % 3 = 2 of row 5 / 3 = 1.
    for (int index = 0; index < CellCount(); ++index)
        m_Cells << m_Picture.copy((index % m_Cols) * width, (index / m_Cols) * height, width,
                                  height);
    m_Cut = true;
}

} // namespace engine
