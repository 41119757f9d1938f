#include "pace_note.h"

#include "loading_sign.h"
#include "pace.h"

namespace Tessarin {

PaceNote::PaceNote(QWidget* window) : QLabel(window) {
    setObjectName("paceNote");
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
    hide();
    hide_timer_.setSingleShot(true);
    connect(&hide_timer_, &QTimer::timeout, this, &QWidget::hide);
}

void PaceNote::show_pace(int pace) {
    setText(pace_name(pace));
    // Placed as the window is now: the note is gone before most resizes end.
    setGeometry(LoadingSign::place_in(parentWidget()->size()));
    show();
    raise();
    hide_timer_.start(SHOWN_FOR);
}

}  // namespace Tessarin
