#include "surface.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessarin {

namespace {

QSize device_size(QSize logical, qreal ratio) {
    const QSize at_least_one = logical.expandedTo(QSize(1, 1));
    return QSize(int(std::ceil(at_least_one.width() * ratio)), int(std::ceil(at_least_one.height() * ratio)));
}

// A ratio such as 2 may reach us as 1.9999999.
int whole_device_pixels(qreal ratio) { return std::max(1, int(std::floor(ratio + 1e-6))); }

}  // namespace

// The world image's own format: copying it in is a plain row copy, and the
// conversion to the screen's format happens on the GUI thread instead.
Surface::Surface(QSize size, QColor background, qreal ratio)
    : ratio_(ratio > 0 ? ratio : 1),
      cell_(whole_device_pixels(ratio_)),
      image_(device_size(size, ratio_), QImage::Format_BGR888) {
    image_.fill(background);
    painter_.begin(&image_);
    // Frames are copied pixel for pixel; blending would only cost time.
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.setTransform(QTransform::fromScale(ratio_, ratio_));
}

QPoint Surface::device_point(QPoint at) const { return QPoint(qRound(at.x() * ratio_), qRound(at.y() * ratio_)); }

void Surface::copy_image(const QImage& source, QPoint at) {
    const QPoint device_at = device_point(at);
    painter_.setTransform(QTransform());
    if (cell_ == 1) {
        painter_.drawImage(device_at, source);
    } else {
        enlarge(source, device_at);
        painter_.drawImage(device_at, enlarged_);
    }
    painter_.setTransform(QTransform::fromScale(ratio_, ratio_));
}

// Each pixel of `source` that lands on the surface, k times along its row,
// each row k times.
void Surface::enlarge(const QImage& source, QPoint device_at) {
    const int k = cell_;
    const int cols = std::clamp((image_.width() - device_at.x() + k - 1) / k, 0, source.width());
    const int rows = std::clamp((image_.height() - device_at.y() + k - 1) / k, 0, source.height());
    const QSize size(std::max(1, cols * k), std::max(1, rows * k));
    if (enlarged_.size() != size) enlarged_ = QImage(size, QImage::Format_BGR888);
    const qsizetype line_bytes = qsizetype(cols) * k * 3;
    for (int r = 0; r < rows; ++r) {
        const uchar* from = source.constScanLine(r);
        uchar* first = enlarged_.scanLine(r * k);
        for (int c = 0; c < cols; ++c)
            for (int i = 0; i < k; ++i) std::memcpy(first + (qsizetype(c) * k + i) * 3, from + c * 3, 3);
        for (int i = 1; i < k; ++i) std::memcpy(enlarged_.scanLine(r * k + i), first, line_bytes);
    }
}

void Surface::fill_rect(const QRect& rect, QColor color) { painter_.fillRect(rect, color); }

void Surface::draw_text(QPoint top_left, const QString& text, const QFont& font, QColor color,
                        const QRect& clip) {
    if (clip.isValid()) painter_.setClipRect(clip);
    // Antialiased glyph edges must blend with the background under them.
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.setFont(font);
    painter_.setPen(color);
    painter_.drawText(QPointF(top_left.x(), top_left.y() + QFontMetricsF(font).ascent()), text);
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.setClipping(false);
}

void Surface::take_over(const Surface& old) {
    painter_.setTransform(QTransform());
    painter_.drawImage(QPoint(0, 0), old.image_);
    painter_.setTransform(QTransform::fromScale(ratio_, ratio_));
}

void Surface::paint_onto(QPainter& painter, const QRect& area) const {
    const QRect device =
        QRectF(area.x() * ratio_, area.y() * ratio_, area.width() * ratio_, area.height() * ratio_).toAlignedRect() &
        image_.rect();
    // The painter's own scaling undone: Qt then sees no scaling at all and
    // copies the pixels as they are.
    painter.save();
    painter.scale(1 / ratio_, 1 / ratio_);
    painter.drawImage(device.topLeft(), image_, device);
    painter.restore();
}

}  // namespace Tessarin
