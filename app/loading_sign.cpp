/*
 * Polls the load watch on a timer and shows, rewrites or hides a one-line label to match.
 */
#include "loading_sign.h"

#include "file_names.h"
#include "load_watch.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace Tessarin {

QRect LoadingSign::place_in(QSize window) {
    constexpr int left = 410, top = 1, height = 18, margin = 5;
    // A width of 762 leaves 762 - 410 - 5 = 347; below 415 it stays 0 instead of going negative.
    return QRect(left, top, std::max(0, window.width() - left - margin), height);
}

LoadingSign::LoadingSign(std::shared_ptr<const LoadWatch> watch, QWidget* parent)
    : QLabel(parent), watch_(std::move(watch)) {
    setObjectName("loadingSign");
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
    // Without this the sign would appear together with its parent, before any load.
    hide();
    connect(&timer_, &QTimer::timeout, this, &LoadingSign::refresh);
    timer_.start(REFRESH_EVERY);
}

QString LoadingSign::describe(const QString& path, int64_t bytes_read, int64_t total_size) {
    const QLocale locale;
    const QString name =
        path.isEmpty() ? QStringLiteral("the pasted text") : shown_file_name(QFileInfo(path).fileName());
    const QString read = locale.formattedDataSize(bytes_read, 1);
    // This also keeps a zero total out of the division below.
    if (total_size <= 0 || bytes_read > total_size)
        return QStringLiteral("Loading %1: %2 read").arg(name, read);
    // Truncated, not rounded: 2 of 3 bytes gives 66.
    const int share = int(100.0 * double(bytes_read) / double(total_size));
    // One arg call fills all four places in a single pass, so a %2 inside a file name stays as it
    // is.
    return QStringLiteral("Loading %1: %2 of %3 (%4 %)")
        .arg(name, read, locale.formattedDataSize(total_size, 1), QString::number(share));
}

void LoadingSign::refresh() {
    const auto load = watch_->current();
    if (!load || load->running < SHOW_AFTER) {
        hide();
        return;
    }
    const QString text = describe(load->path, load->bytes_read, load->total_size);
    setText(fontMetrics().elidedText(text, Qt::ElideMiddle, width()));
    setToolTip(load->path.isEmpty() ? QString() : shown_file_name(load->path));
    show();
}

}  // namespace Tessarin
