#pragma once
// What a paste or a drop hands the worker: a file, or text, or nothing and
// the notice that says why. Under X11 every question put to the clipboard's
// QMimeData is a request to the program that holds the clipboard, and Qt
// waits for its answer on the window's thread, up to its timeout (5 s) each
// time when the program never answers. So the formats are asked for once,
// and then only the one format that will be read.

#include "command_slot.h"

#include <QString>

#include <optional>

class QMimeData;

namespace Tessarin {

enum class OfferedBy { Paste, Drop };

struct PatternOffer {
    std::optional<Command> command;
    QString refusal;  // the notice, when there is no command
};

// Whether a drag brings what a drop would load: a file on this computer,
// or text.
bool offers_pattern(const QMimeData* data);

// The command a paste (of the clipboard's `data`) or a drop gives: the first
// local file among the files offered; else the plain text, or, when the only
// text is HTML (as some pages copy a pattern, inside <pre>), the text it
// shows. No command when none of these is offered.
PatternOffer read_offer(const QMimeData* data, OfferedBy by);

}  // namespace Tessarin
