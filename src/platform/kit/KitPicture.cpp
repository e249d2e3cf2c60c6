/*
 * A label that holds either a still pixmap or a QMovie, never both; SetPicture clears the old
 * picture before loading. On every resize either one is scaled to the box, ignoring aspect ratio.
 */
#include "platform/kit/KitPicture.h"

#include <QImageReader>
#include <QMovie>

KitPicture::KitPicture(QWidget *parent, const QString &objectName, const QRect &geometry) : QLabel(parent)
{
    setObjectName(objectName);
    setAlignment(Qt::AlignCenter);
    setGeometry(geometry);
}

bool KitPicture::SetPicture(const QString &path)
{
    delete movie;
    movie = nullptr;
    still = QPixmap();
    clear();
    QImageReader reader(path);
    if (!reader.canRead()) {
        return false;
    }
    // An animated format with exactly one frame is shown as a still.
    if (reader.supportsAnimation() && reader.imageCount() != 1) {
        // The movie is parented to this label and deleted by the next SetPicture, or with the
        // widget.
        movie = new QMovie(path, QByteArray(), this);
        // The scaled size is set before setMovie, so the first frame already appears at the box
        // size.
        ScaleToBox();
        setMovie(movie);
        movie->start();
        return movie->isValid();
    }
    // The still is kept unscaled, so each resize scales from the original rather than from an
    // earlier scaled copy.
    still = QPixmap::fromImage(reader.read());
    ScaleToBox();
    return !still.isNull();
}

void KitPicture::Start()
{
    if (!movie) {
        return;
    }
    // Stop pauses rather than stops, so Start resumes at the same frame; a movie that is
    // NotRunning is started again.
    if (movie->state() == QMovie::Paused) {
        movie->setPaused(false);
    } else if (movie->state() == QMovie::NotRunning) {
        movie->start();
    }
}

void KitPicture::Stop()
{
    if (movie) {
        movie->setPaused(true);
    }
}

bool KitPicture::IsAnimated() const
{
    return movie != nullptr;
}

bool KitPicture::IsRunning() const
{
    return movie && movie->state() == QMovie::Running;
}

void KitPicture::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    ScaleToBox();
}

void KitPicture::ScaleToBox()
{
    if (movie) {
        movie->setScaledSize(size());
    } else if (!still.isNull()) {
        setPixmap(still.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}
