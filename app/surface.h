#pragma once
// The drawing surface on the window's client area: an off-screen image in
// device pixels that the worker paints frames into and the window copies to
// the screen pixel for pixel. Only one thread at a time may use it; the
// window's surface lock sees to that.
//
// Positions are given in the window's own (logical) pixels. The label and
// its text are scaled as Qt scales everything else; the world is not: each
// of its cells is a square of k x k device pixels, k the device-pixel ratio
// rounded down, so it is sharp and even at 1.5 as at 2.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSize>

namespace Tessarin {

class Surface {
public:
    // A surface of `size` logical pixels (at least 1 x 1) at `ratio` device
    // pixels each, filled with `background`.
    Surface(QSize size, QColor background, qreal ratio = 1);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Copy of `source` with its top-left corner at `at`, on the device pixel
    // nearest to it, each pixel of `source` k x k device pixels.
    void copy_image(const QImage& source, QPoint at);
    void fill_rect(const QRect& rect, QColor color);
    // Text whose top-left corner is at `top_left`, drawn only inside `clip`
    // when one is given.
    void draw_text(QPoint top_left, const QString& text, const QFont& font, QColor color,
                   const QRect& clip = QRect());
    // Carries over what an earlier surface showed, so a resize does not blank it.
    void take_over(const Surface& old);
    // Copies the logical `area` onto a painter of the window, whose device
    // pixels are this surface's.
    void paint_onto(QPainter& painter, const QRect& area) const;

    const QImage& image() const { return image_; }  // in device pixels
    QPoint device_point(QPoint at) const;

private:
    void copy_enlarged(const QImage& source, QPoint device_at);

    qreal ratio_;
    int cell_;
    QImage image_;
    uchar* pixels_;     // image_'s, taken once: nothing may detach it under the painter
    QPainter painter_;  // kept open: a frame should not pay for begin/end
};

}  // namespace Tessarin
