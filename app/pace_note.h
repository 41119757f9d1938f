#pragma once
// The short note that names the pace just chosen ("10 generations a
// second"), shown for a moment above the world where the loading sign
// shows.

#include <QLabel>
#include <QTimer>

#include <chrono>

namespace Tessarin {

class PaceNote : public QLabel {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds SHOWN_FOR{2000};

    explicit PaceNote(QWidget* window);

    // Shows `pace`'s name from now for SHOWN_FOR, in place of a note still shown.
    void show_pace(int pace);

private:
    QTimer hide_timer_;
};

}  // namespace Tessarin
