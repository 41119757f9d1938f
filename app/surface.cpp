#include "surface.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Tessarin {

namespace {

QSize device_size(QSize logical, qreal ratio) {
    const QSize at_least_one = logical.expandedTo(QSize(1, 1));
    return QSize(int(std::ceil(at_least_one.width() * ratio)), int(std::ceil(at_least_one.height() * ratio)));
}

// A ratio such as 2 may reach us as 1.9999999.
int whole_device_pixels(qreal ratio) { return std::max(1, int(std::floor(ratio + 1e-6))); }

// `width` device pixels of a row in which each pixel of `from` is k wide.
void enlarge_row(const uchar* from, uchar* to, int width, int k) {
    int x = 0;
    if (k == 2) {
        // Both copies of a pixel in one store.
        for (; x + 1 < width; x += 2, from += 3, to += 6) {
            const uint64_t pixel = uint64_t(from[0]) | uint64_t(from[1]) << 8 | uint64_t(from[2]) << 16;
            const uint64_t twice = pixel | pixel << 24;
            std::memcpy(to, &twice, 6);
        }
    }
    for (int i = 0; x < width; ++x, to += 3) {
        std::memcpy(to, from, 3);
        if (++i == k) {
            i = 0;
            from += 3;
        }
    }
}

}  // namespace

// The world image's own format: copying it in is a plain row copy, and the
// conversion to the screen's format happens on the GUI thread instead.
Surface::Surface(QSize size, QColor background, qreal ratio)
    : ratio_(ratio > 0 ? ratio : 1),
      cell_(whole_device_pixels(ratio_)),
      image_(device_size(size, ratio_), QImage::Format_BGR888),
      pixels_(image_.bits()) {
    image_.fill(background);
    painter_.begin(&image_);
    // Frames are copied pixel for pixel; blending would only cost time.
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.setTransform(QTransform::fromScale(ratio_, ratio_));
}

QPoint Surface::device_point(QPoint at) const { return QPoint(qRound(at.x() * ratio_), qRound(at.y() * ratio_)); }

void Surface::copy_image(const QImage& source, QPoint at) {
    const QPoint device_at = device_point(at);
    if (cell_ > 1) return copy_enlarged(source, device_at);
    painter_.setTransform(QTransform());
    painter_.drawImage(device_at, source);
    painter_.setTransform(QTransform::fromScale(ratio_, ratio_));
}

// Written straight into the surface: each row of `source` that shows, its
// pixels k times along, the row k times down.
void Surface::copy_enlarged(const QImage& source, QPoint device_at) {
    const int k = cell_;
    const int width = std::min(source.width() * k, image_.width() - device_at.x());
    const int height = std::min(source.height() * k, image_.height() - device_at.y());
    if (width <= 0 || height <= 0 || device_at.x() < 0 || device_at.y() < 0) return;
    const qsizetype stride = image_.bytesPerLine();
    for (int y = 0; y < height; y += k) {
        uchar* first = pixels_ + (device_at.y() + y) * stride + qsizetype(device_at.x()) * 3;
        enlarge_row(source.constScanLine(y / k), first, width, k);
        for (int i = 1; i < k && y + i < height; ++i) std::memcpy(first + i * stride, first, qsizetype(width) * 3);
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
