#pragma once
// What a file of the shipped library says about its pattern: its name, its
// discoverer, its description lines, and the figures those lines state in
// the library's one stated form (ARCHITECTURE.md, "The pattern library").

#include <QString>
#include <QStringList>

#include <optional>

struct LibraryText {
    QString name;
    QString author;          // discoverer and year, where known
    QStringList description; // the other comment lines
};

// The comment lines of the file at `path`, as the readers' table of formats
// tells them (kPatternFormats): "#N", "#O" and "#C" before an RLE header;
// "#D Name:", "#D Author:" and "#D" in Life 1.05 and 1.06; "!Name:",
// "!Author:" and "!" in plaintext.
LibraryText read_library_text(const QString& path);

struct Move {
    int rows = 0, cols = 0;  // down and right are positive
};

struct Settling {
    int generation = 0;
    int population = 0;
};

struct LibraryClaims {
    bool still = false;                  // "It never changes."
    std::optional<int> oscillator;       // its period
    std::optional<int> ship_period;      // with ship_move
    Move ship_move;
    std::optional<int> comes_back;       // generations until it is back on the torus
    std::optional<int> gun_period;       // with gun_gliders and first_glider
    int gun_gliders = 0;
    int first_glider = 0;
    std::optional<Settling> plane_settles;
    std::optional<int> as_on_plane_until;  // the first generation the torus differs
    bool same_as_plane = false;            // to the end of plane_settles' check
    QStringList unread;                    // lines with figures in no stated form
};

// The figures stated by `description`, one stated form a line.
LibraryClaims read_claims(const QStringList& description);
