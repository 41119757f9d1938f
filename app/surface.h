#pragma once
// The drawing surface on the window's client area: an off-screen image the
// worker paints frames into, which the window copies to the screen. Only one
// thread at a time may use it; the window's surface lock sees to that.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSize>

namespace Tessarin {

class Surface {
public:
    // A surface of `size` (at least 1 x 1) filled with `background`.
    Surface(QSize size, QColor background);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Unscaled copy of `source` with its top-left corner at `at`.
    void copy_image(const QImage& source, QPoint at);
    void fill_rect(const QRect& rect, QColor color);
    // Text whose top-left corner is at `top_left`, drawn only inside `clip`
    // when one is given.
    void draw_text(QPoint top_left, const QString& text, const QFont& font, QColor color,
                   const QRect& clip = QRect());
    // Carries over what an earlier surface showed, so a resize does not blank it.
    void take_over(const Surface& old);

    const QImage& image() const { return image_; }

private:
    QImage image_;
    QPainter painter_;  // kept open: a frame should not pay for begin/end
};

}  // namespace Tessarin
