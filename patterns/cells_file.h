#pragma once
// Pattern files: loading one into the current grid, and the catalogue of
// pattern files under "cells" for the window's tree.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class QIODevice;

namespace Tessarin {

struct CatalogueScan;
struct LoadProgress;
class PatternStream;
class RendallHeader;
struct LinePiece;

// A tree entry: a group (children, no tag) or a file (tag = full path).
struct PatternNode {
    QString text;
    std::optional<QString> tag;
    std::vector<PatternNode> children;
};

// Thrown by OpenFile when its stop flag was raised while the file was being
// read; the grid then holds part of the pattern and must not be shown.
class LoadAbandoned : public std::runtime_error {
public:
    LoadAbandoned() : std::runtime_error("pattern load abandoned") {}
};

// Where a text read by its content came from, as its messages name it.
enum class TextOrigin { Pasted, Dropped };

class CellsFile {
public:
    // Clears the current grid and reads the file into it. Throws
    // std::runtime_error naming the file and the reason when it cannot be
    // opened, is not a regular file or cannot be read; the grid is
    // untouched unless a regular file was opened.
    static void OpenFile(const QString& fname);
    // The same, abandoning the load with LoadAbandoned soon after `abandon`
    // becomes true (it is checked between pieces of the file).
    static void OpenFile(const QString& fname, const std::atomic<bool>& abandon);
    // The same, telling `progress` the file's size and the bytes read so far.
    static void OpenFile(const QString& fname, const std::atomic<bool>& abandon, LoadProgress& progress);

    // The most text a paste may hold, in characters, and the most bytes a
    // file read by its content may hold.
    static constexpr qint64 kMostPatternText = 64 * 1024 * 1024;
    // Clears the current grid and reads `text`, a paste, with the reader its
    // content asks for (reader_for_content): the Life reader, with its RLE
    // and Life 1.06 detection, or the plaintext reader. The text of a file
    // that OpenFile reads with cells gives the world OpenFile gives. Throws
    // std::runtime_error with a message fit for the user when the text is
    // empty, is over kMostPatternText, opens with control characters (binary
    // data) or sets no live cell, and LoadAbandoned when `abandon` is raised
    // midway. On a throw the grid may hold part of a pattern: the caller
    // restores the world it saved. The messages call it "the pasted text"
    // or "the dropped text", as `origin` says.
    static void OpenText(const QString& text, const std::atomic<bool>& abandon, LoadProgress* progress = nullptr,
                         TextOrigin origin = TextOrigin::Pasted);
    // A dropped file: read as OpenFile reads it when its extension selects
    // a reader, otherwise by its content as OpenText reads a paste (at most
    // kMostPatternText bytes, and it must set a live cell). Only regular
    // files are read. Throws as OpenFile does.
    static void OpenDroppedFile(const QString& fname, const std::atomic<bool>& abandon,
                                LoadProgress* progress = nullptr);

    // Appends the catalogue of "cells" under the working directory.
    static void RegisterFiles(std::vector<PatternNode>& colec);

    // Clears the current grid and reads `device` with the reader that the
    // extension of `fname` selects. OpenFile's work once the file is open.
    static void ReadDevice(QIODevice& device, const QString& fname);
    static void ReadDevice(QIODevice& device, const QString& fname, const std::atomic<bool>& abandon,
                           LoadProgress* progress = nullptr);

    // Plaintext: rows from (100, 100), only "O" is alive, "!" lines skipped.
    static void ReadCellsFile(PatternStream& sr);
    // Life 1.05 around (512, 512); RLE when the first non-empty line is an
    // RLE header, or is a "#" line and the first later line that is neither
    // empty nor a "#" line is one; Life 1.06 when the first non-empty line
    // is "#Life 1.06".
    static void ReadLifeFile(PatternStream& sr);
    // Life 1.06 after its title: each "x y" line sets cell (512 + y, 512 + x).
    static void ReadLife106File(PatternStream& sr);
    // Skips the lines that are empty once trimmed; `line` becomes the first
    // piece of the next line from its first non-space character. False when
    // the text ends first.
    static bool FirstNotEmptyLine(PatternStream& sr, LinePiece& line);
    // RLE body `content` with its top-left cell at row px, column py.
    static void ReadRendallFile(int px, int py, const QString& content);

    // The extension of the file name that ends `path`, from its last period,
    // lowercased; empty when the name has no period.
    static QString LowerExtension(const QString& path);

    // The RLE header and the RLE token. The readers scan for the same text
    // by hand, in constant space on lines of any length (RendallHeader,
    // RendallScanner); the tests hold them to these expressions.
    static const QRegularExpression rx_rendall_fhead;
    static const QRegularExpression rx_rendall_data;

private:
    // Scans the directory at path `dir` (bytes, as the file system has it)
    // into `colec`, within the bounds that `scan` keeps and passing over
    // every directory that it has scanned already.
    static void RegisterFiles(const QByteArray& dir, std::vector<PatternNode>& colec, CatalogueScan& scan);
    static void ReadRendallBranch(PatternStream& sr, const RendallHeader& header);
};

}  // namespace Tessarin
