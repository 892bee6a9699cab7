#pragma once

#include <QLabel>

namespace engine {

// A one-line text label whose font names a family of the designs. Its font stays the designed
// one, so a system that has that family shows it, but the text is measured and drawn in
// installedFont(): where the family is missing, the label goes straight to the family that
// stands in for it instead of through fontconfig's search for fallbacks. Plain text only.
class InstalledFontLabel : public QLabel
{
    Q_OBJECT

public:
    explicit InstalledFontLabel(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace engine
