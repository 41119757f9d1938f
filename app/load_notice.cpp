/*
 * Warns of a failed load in one box per window, found again by its object name among the window's
 * direct children, so no pointer to it is kept.
 */
#include "load_notice.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace Tessarin {

void show_load_failure(QWidget* window, const QString& message) {
    auto* box = window->findChild<QMessageBox*>("loadFailure", Qt::FindDirectChildrenOnly);
    if (!box) {
        box = new QMessageBox(QMessageBox::Warning, window->windowTitle(), QString(), QMessageBox::Ok, window);
        box->setObjectName("loadFailure");
        // Closing deletes the box, so a later failure builds a new one.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
    }
    box->setText("The pattern could not be loaded.\n\n" + message);
    box->show();
    box->raise();
}

}  // namespace Tessarin
