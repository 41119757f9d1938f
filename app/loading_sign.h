#pragma once
// The line that tells the user a pattern is still loading: the file and how
// far it has got. It sits above the world, right of the generation counter,
// and shows only once a load has run for a while, so quick loads never
// flicker it.

#include <QLabel>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>

namespace Tessarin {

class LoadWatch;

class LoadingSign : public QLabel {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds SHOW_AFTER{500};
    static constexpr std::chrono::milliseconds REFRESH_EVERY{100};
    // Right of the counter label (which ends at x = 405), above the world
    // (which starts at y = 20); as wide as the window allows.
    static QRect place_in(QSize window);

    // Shares `watch` so that it outlives the sign whatever the order of teardown.
    LoadingSign(std::shared_ptr<const LoadWatch> watch, QWidget* parent);

    // "Loading NAME: 1.5 MiB of 3 MiB (50 %)", or "... 1.5 MiB read" when
    // the size is unknown or the file has grown past it; "Loading the
    // pasted text: ..." when `path` is empty.
    static QString describe(const QString& path, int64_t bytes_read, int64_t total_size);

private:
    void refresh();

    const std::shared_ptr<const LoadWatch> watch_;
    QTimer timer_;
};

}  // namespace Tessarin
