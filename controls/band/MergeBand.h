#pragma once

#include "engine/PictureClip.h"

#include <QImage>
#include <QString>
#include <QWidget>

// The band at the foot of the window that shows a running merge: a sunken track filled with
// green segments, the percentage and "Merging N of M"; while the share done cannot be told, an
// empty track and no percentage. After the merge it shows one line of text, the outcome, until
// it is cleared. Empty, it shows only the frame's face.
class MergeBand : public QWidget
{
    Q_OBJECT

public:
    // The track's width; the text takes the rest of the band.
    static constexpr int kTrackWidth = 160;

    explicit MergeBand(QWidget* parent = nullptr);

    // A percent below 0 says that the share done cannot be told.
    void ShowProgress(int percent, int entry, int count);
    void ShowMessage(const QString& text);
    void Clear();

    bool ShowsProgress() const { return m_Percent != kNoTrack; }
    // The text shown beside the track, or the message.
    QString Text() const { return m_Text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintTrack(class QPainter& painter, const QRect& track) const;
    // news: assistive technology is told of the change.
    void setState(int percent, const QString& text, bool news);

    static constexpr int kNoTrack = -2;
    static constexpr int kUntold = -1;

    engine::PictureClip m_Track;
    QImage m_Segment;
    int m_Percent = kNoTrack; // the share done, kUntold, or kNoTrack while no merge is shown
    QString m_Text;
    int m_Entry = 0; // the file a shown merge is at
};
