#pragma once

#include <QImage>
#include <QList>

namespace engine {

// Cuts one picture into Rows × Cols equal cells and hands out a cell by number, counted
// row by row from 0. Cells are cut once and kept, so handing one out is cheap; a picture,
// row or column change cuts them again.
class PictureClip
{
public:
    PictureClip() = default;
    explicit PictureClip(const QImage& picture, int rows = 1, int cols = 1);

    const QImage& Picture() const { return m_Picture; }
    void setPicture(const QImage& picture);
    int Rows() const { return m_Rows; }
    void setRows(int rows);
    int Cols() const { return m_Cols; }
    void setCols(int cols);

    int CellWidth() const;
    int CellHeight() const;
    int CellCount() const { return m_Rows * m_Cols; }

    // Cell `index` as a picture of its own with its origin at (0, 0); a null image when the
    // index is out of range or there is no picture.
    QImage GraphicCell(int index) const;

private:
    void cut() const;

    QImage m_Picture;
    int m_Rows = 1;
    int m_Cols = 1;
    mutable QList<QImage> m_Cells;
    mutable bool m_Cut = false;
};

} // namespace engine
