#include "surface.h"

#include <QFontMetrics>

#include <algorithm>

namespace Tessarin {

// The world image's own format: copying it in is a plain row copy, and the
// conversion to the screen's format happens on the GUI thread instead.
Surface::Surface(QSize size, QColor background)
    : image_(size.expandedTo(QSize(1, 1)), QImage::Format_BGR888) {
    image_.fill(background);
    painter_.begin(&image_);
    // Frames are copied pixel for pixel; blending would only cost time.
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
}

void Surface::copy_image(const QImage& source, QPoint at) { painter_.drawImage(at, source); }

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

void Surface::take_over(const Surface& old) { painter_.drawImage(QPoint(0, 0), old.image_); }

}  // namespace Tessarin
