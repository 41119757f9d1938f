// The painted window at the device-pixel ratio this run was started with
// (QT_SCALE_FACTOR; CTest runs it at several): every cell of the world is a
// square of k x k device pixels of one colour, k the ratio rounded down, and
// the world's top-left corner lies on a device pixel. Read back from the
// worker's surface and from the window as Qt paints it.
#include "app_test_support.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

using namespace test_support;
using Tessarin::TurnOutcome;
using Tessarin::WorkerPace;

class ScaleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestWindow> window;
    qreal ratio = 1;
    int k = 1;
    QPoint origin;  // the world's top-left corner in device pixels

    // The first pixel of `image` where the world is not as `bmp` says, each
    // cell k x k from `origin`; empty when there is none.
    QString first_misdrawn_cell(const QImage& image, const QImage& bmp) {
        for (int r = 0; r < bmp.height(); ++r)
            for (int c = 0; c < bmp.width(); ++c) {
                const QRgb cell = bmp.pixel(c, r);
                for (int y = 0; y < k; ++y)
                    for (int x = 0; x < k; ++x) {
                        const QPoint at = origin + QPoint(c * k + x, r * k + y);
                        if (image.pixel(at) != cell)
                            return QString("cell (%1, %2) at device pixel (%3, %4)").arg(r).arg(c).arg(at.x()).arg(at.y());
                    }
            }
        return QString();
    }

private slots:
    void init() {
        window = std::make_unique<TestWindow>();
        // Wide and tall enough that the whole world shows at every ratio.
        window->resize(1300, 1100);
        // A window never shown gets its resize event only when asked to paint.
        QResizeEvent resized(window->size(), QSize(762, 541));
        QApplication::sendEvent(window.get(), &resized);
        ratio = window->devicePixelRatioF();
        k = std::max(1, int(std::floor(ratio + 1e-6)));
        origin = QPoint(qRound(205 * ratio), qRound(20 * ratio));
        qInfo("device-pixel ratio %g, cells %d x %d device pixels", ratio, k, k);
        // One idle turn paints the world and the counter; no worker thread runs.
        FakeClock clock;
        WorkerPace pace;
        QCOMPARE(window->worker_turn(pace, clock), TurnOutcome::Continue);
    }
    void cleanup() { discard(window); }

    void the_surface_draws_each_cell_as_whole_device_pixels() {
        const QImage surface = window->surface_copy();
        QCOMPARE(surface.size(), QSize(int(std::ceil(1300 * ratio)), int(std::ceil(1100 * ratio))));
        QString misdrawn = first_misdrawn_cell(surface, window->bmp());
        QVERIFY2(misdrawn.isEmpty(), qPrintable(misdrawn));
        // Nothing of the world left of or above its corner, nor past its end.
        const QRgb background = surface.pixel(origin.x() + 1200 * int(ratio) / 2, 1);
        QCOMPARE(surface.pixel(origin - QPoint(1, -5)), background);
        // Above the corner lies the counter's box, down to the world's edge.
        QCOMPARE(surface.pixel(origin - QPoint(-5, 1)), qRgb(0, 0, 0));
        QCOMPARE(surface.pixel(origin + QPoint(qRound(300 * ratio), -1)), background);
        QCOMPARE(surface.pixel(origin + QPoint(1024 * k, 5)), background);
        QCOMPARE(surface.pixel(origin + QPoint(5, 1024 * k)), background);
    }

    // What reaches the screen: the window painted as Qt paints it, at its
    // own ratio, holds the same world pixel for pixel.
    void the_window_shows_the_world_pixel_for_pixel() {
        const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.devicePixelRatio(), ratio);
        QString misdrawn = first_misdrawn_cell(shown, window->bmp());
        QVERIFY2(misdrawn.isEmpty(), qPrintable(misdrawn));
    }

    // The counter is scaled as Qt scales everything else: its black box
    // covers the label's rectangle times the ratio.
    void the_counter_is_scaled_with_the_window() {
        const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect box = label_box(window->font());
        const QRect device(QPoint(std::ceil(box.left() * ratio), std::ceil(box.top() * ratio)),
                           QPoint(std::floor((box.right() + 1) * ratio) - 1, std::floor((box.bottom() + 1) * ratio) - 1));
        int black = 0, lime = 0;
        for (int y = device.top(); y <= device.bottom(); ++y)
            for (int x = device.left(); x <= device.right(); ++x) {
                const QRgb p = shown.pixel(x, y);
                black += p == qRgb(0, 0, 0);
                lime += p == qRgb(0, 255, 0);
            }
        QVERIFY(black > device.width() * device.height() / 2);
        QVERIFY(lime > 0);
        QCOMPARE(shown.pixel(device.topLeft()), qRgb(0, 0, 0));
        QCOMPARE(shown.pixel(device.bottomRight()), qRgb(0, 0, 0));
    }

    // The counter's text as a plain QPainter draws it, without a box or the
    // worker's surface: lime over black in the window's font at this ratio,
    // its top-left at (210, 5), that is its baseline the font's ascent lower.
    QImage text_drawn_alone(const QString& text) {
        QImage drawn(QSize(int(std::ceil(420 * ratio)), int(std::ceil(60 * ratio))), QImage::Format_BGR888);
        drawn.fill(Qt::black);
        QPainter painter(&drawn);
        painter.setTransform(QTransform::fromScale(ratio, ratio));
        painter.setFont(window->font());
        painter.setPen(QColor(0, 255, 0));
        painter.drawText(QPointF(210, 5 + QFontMetricsF(window->font()).ascent()), text);
        return drawn;
    }

    // Every pixel the text lights, the "g"'s tail included, lies inside the
    // box, which stays above the world; and the worker's frame shows each
    // of them as the plain drawing has it.
    void the_counter_box_holds_the_whole_text() {
        const QRect box = label_box(window->font());
        QVERIFY(box.top() == 5 && box.bottom() <= 19);
        const QImage drawn = text_drawn_alone("generation 0");
        // The device pixels wholly inside the box.
        const QRect device_box(QPoint(std::ceil(box.left() * ratio), std::ceil(box.top() * ratio)),
                               QPoint(std::floor((box.right() + 1) * ratio) - 1, std::floor((box.bottom() + 1) * ratio) - 1));
        int lit = 0, lowest = -1;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != qRgb(0, 0, 0)) {
                    ++lit;
                    lowest = y;
                    QVERIFY2(device_box.contains(x, y), qPrintable(QString("text at device pixel (%1, %2), box %3 to %4")
                                                                       .arg(x).arg(y).arg(device_box.top()).arg(device_box.bottom())));
                }
        QVERIFY(lit > 0);
        qInfo("box rows %d to %d, text down to device row %d of %d to %d", box.top(), box.bottom(), lowest,
              device_box.top(), device_box.bottom());
        // The worker's own frame: the same pixels, none cut off.
        const QImage painted = window->surface_copy();
        for (int y = device_box.top(); y <= device_box.bottom(); ++y)
            for (int x = device_box.left(); x <= device_box.right(); ++x)
                QCOMPARE(painted.pixel(x, y), drawn.pixel(x, y));
    }
};

TESSARIN_QTEST_MAIN(ScaleTest)
#include "scale_test.moc"
