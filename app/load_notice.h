#pragma once
// The notice that a pattern could not be loaded, shown by the worker for a
// load that failed and by the window for a paste that found nothing to load.

class QString;
class QWidget;

namespace Tessarin {

// Not modal: a modal notice would hold the window's close until answered.
// Owned by `window`, so it never keeps the program open on its own; a later
// failure reuses a notice still open. Call on the window's thread.
void show_load_failure(QWidget* window, const QString& message);

}  // namespace Tessarin
