#pragma once
// Pattern files as the program uses them: loading one into the current grid
// (a file chosen in the tree, a dropped file, pasted text), and the
// catalogue of pattern files under "cells" for the window's tree. Which
// reader a file or a text gets, and the readers themselves, are told in
// pattern_formats.h.

#include "load_context.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace Tessarin {

struct CatalogueScan;

// A tree entry: a group (children, no tag) or a file (tag = full path).
struct PatternNode {
    QString text;
    std::optional<QString> tag;
    std::vector<PatternNode> children;
};

// Where a text read by its content came from, as its messages name it.
enum class TextOrigin { Pasted, Dropped };

class CellsFile {
public:
    // Clears the current grid and reads the file into it, with the reader
    // that its extension selects (none: the grid stays cleared). Throws
    // std::runtime_error naming the file and the reason when it cannot be
    // opened, is not a regular file or cannot be read; the grid is
    // untouched unless a regular file was opened.
    static void OpenFile(const QString& fname);
    // The same, giving way with LoadAbandoned soon after the context's stop
    // flag is raised (it is checked between chunks of the file) and telling
    // its progress the file's size and the bytes read so far.
    static void OpenFile(const QString& fname, const LoadContext& load);

    // The most text a paste may hold, in characters, and the most bytes a
    // file read by its content may hold.
    static constexpr qint64 kMostPatternText = 64 * 1024 * 1024;
    // Clears the current grid and reads `text`, a paste, with the reader its
    // content asks for (reader_for_content). The text of a file that
    // OpenFile reads with cells gives the world OpenFile gives. Throws
    // std::runtime_error with a message fit for the user when the text is
    // empty, is over kMostPatternText, opens with control characters (binary
    // data) or sets no live cell, and LoadAbandoned when the stop flag is
    // raised midway. On a throw the grid may hold part of a pattern: the
    // caller restores the world it saved. The messages call it "the pasted
    // text" or "the dropped text", as `origin` says.
    static void OpenText(const QString& text, const LoadContext& load = {}, TextOrigin origin = TextOrigin::Pasted);
    // A dropped file: read as OpenFile reads it when its extension selects
    // a reader, otherwise by its content as OpenText reads a paste (at most
    // kMostPatternText bytes, and it must set a live cell). Only regular
    // files are read. Throws as OpenFile does.
    static void OpenDroppedFile(const QString& fname, const LoadContext& load = {});

    // Appends the catalogue of "cells" under the working directory.
    static void RegisterFiles(std::vector<PatternNode>& colec);
    // Appends the catalogue of the directory at `path` (bytes, as the file
    // system has them; a relative path is taken from the working directory),
    // as RegisterFiles does for "cells". False, appending nothing, when
    // `path` does not resolve to a directory.
    static bool RegisterFolder(const QByteArray& path, std::vector<PatternNode>& colec);

private:
    // Scans the directory at path `dir` (bytes, as the file system has it)
    // into `colec`, within the bounds that `scan` keeps and passing over
    // every directory that it has scanned already.
    static void RegisterFiles(const QByteArray& dir, std::vector<PatternNode>& colec, CatalogueScan& scan);
};

}  // namespace Tessarin
