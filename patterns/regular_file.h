#pragma once
// Opening a pattern file for reading, refusing what is not a regular file,
// and the one form in which a file is refused.

class QFile;
class QString;

namespace Tessarin {

// Opens `fname` into `file` without ever blocking (a FIFO opens at once, a
// terminal does not become the controlling one) and keeps it only when what
// was opened is a regular file. Throws std::runtime_error naming the file
// and the reason otherwise.
void open_regular_file(const QString& fname, QFile& file);

// Throws std::runtime_error "<name>: <reason>", the name as the tree shows
// it (bytes that are not UTF-8 as U+FFFD).
[[noreturn]] void refuse_file(const QString& fname, const QString& reason);

}  // namespace Tessarin
