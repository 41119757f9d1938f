#pragma once
// Pattern files: loading one into the current grid, and the catalogue of
// pattern files under "cells" for the window's tree.

#include <QString>

#include <optional>
#include <vector>

namespace Tessarin {

// A tree entry: a group (children, no tag) or a file (tag = full path).
struct PatternNode {
    QString text;
    std::optional<QString> tag;
    std::vector<PatternNode> children;
};

class CellsFile {
public:
    // Clears the current grid and reads the file into it. Throws
    // std::runtime_error naming the file and the reason when it cannot be
    // opened or read; the grid is untouched if it never opened.
    static void OpenFile(const QString& fname);

    // Appends the catalogue of "cells" under the working directory.
    static void RegisterFiles(std::vector<PatternNode>& colec);
};

}  // namespace Tessarin
