// The pattern library shipped in cells/: every file names its pattern and
// says what it does in the library's stated form (library_claims.h), and
// every figure it states is checked here by running the pattern, on this
// torus or on an open plane (open_plane.h) as the sentence says.
#include "cells_file.h"
#include "corpus_files.h"
#include "grid_probe.h"
#include "library_claims.h"
#include "life.h"
#include "open_plane.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

using Tessarin::CellsFile;

namespace {

const QString kLibrary = QStringLiteral(TESSARIN_CELLS_DIR);

// A settled pattern's population repeats with a period of at most
// kMostSettledPeriod, checked for kSettledFor generations.
constexpr int kMostSettledPeriod = 240;
constexpr int kSettledFor = 3000;
// A glider's way round the torus: a settled pattern that does the same on
// both has let each of its gliders come round once.
constexpr int kGliderRound = 4096;

QStringList library_files() {
    QStringList files;
    for (const QString& path : pattern_files_under(kLibrary))
        files << QDir(kLibrary).relativeFilePath(path);
    return files;
}

// The live cells of the current grid, read a word at a time, sorted.
std::vector<Cell> torus_cells() {
    std::vector<Cell> cells;
    for (int w = 0; w < life_data2::INDEX_SUP; ++w)
        for (uint32_t bits = data1->data[w]; bits; bits &= bits - 1)
            cells.push_back({(w >> 2) & 1023, (w >> 12) * 128 + (w & 3) * 32 + std::countr_zero(bits)});
    std::sort(cells.begin(), cells.end());
    return cells;
}

std::vector<Cell> shifted(std::vector<Cell> cells, int dr, int dc) {
    for (Cell& c : cells)
        c = {(c.row + dr) & 1023, (c.col + dc) & 1023};
    std::sort(cells.begin(), cells.end());
    return cells;
}

// The cells moved so that their box starts at (0, 0): the shape alone.
std::vector<Cell> shape(std::vector<Cell> cells) {
    int r0 = 1024, c0 = 1024;
    for (const Cell& c : cells) {
        r0 = std::min(r0, c.row);
        c0 = std::min(c0, c.col);
    }
    return shifted(std::move(cells), -r0, -c0);
}

struct Box {
    int r0 = 1024, r1 = -1, c0 = 1024, c1 = -1;
    bool holds(const Cell& c) const { return c.row >= r0 && c.row <= r1 && c.col >= c0 && c.col <= c1; }
};

Box box_around(const std::vector<Cell>& cells, int margin) {
    Box b;
    for (const Cell& c : cells) {
        b.r0 = std::min(b.r0, c.row - margin);
        b.r1 = std::max(b.r1, c.row + margin);
        b.c0 = std::min(b.c0, c.col - margin);
        b.c1 = std::max(b.c1, c.col + margin);
    }
    return b;
}

// Whether the torus shows the plane, each cell of the plane at its row and
// column modulo 1024.
bool torus_shows(const OpenPlane& plane) {
    static life_data2 image;
    std::memset(&image, 0, sizeof image);
    for (const PlaneCell& c : plane.cells())
        image.set_s(static_cast<int>(c.row & 1023), static_cast<int>(c.col & 1023), true);
    return same_world(&image, data1);
}

void expect_still_life(const life_data2& start) {
    *data1 = start;
    step(1);
    EXPECT_TRUE(same_world(&start, data1)) << "it changed";
}

void expect_oscillator(const life_data2& start, int period) {
    *data1 = start;
    for (int p = 1; p < period; ++p) {
        step(1);
        EXPECT_FALSE(same_world(&start, data1)) << "back already after " << p;
    }
    step(1);
    EXPECT_TRUE(same_world(&start, data1)) << "not back after " << period;
}

void expect_ship(const life_data2& start, int period, Move move) {
    *data1 = start;
    const std::vector<Cell> cells = torus_cells();
    const std::vector<Cell> own_shape = shape(cells);
    for (int p = 1; p < period; ++p) {
        step(1);
        EXPECT_NE(shape(torus_cells()), own_shape) << "its shape is back already after " << p;
    }
    step(1);
    EXPECT_EQ(torus_cells(), shifted(cells, move.rows, move.cols)) << "not moved as stated";
}

// Its first return is after as many periods as the torus needs to bring
// both of its moves back to 0.
void expect_comes_back(const life_data2& start, int period, Move move, int stated) {
    const int periods = 1024 / std::gcd(1024, std::gcd(std::abs(move.rows), std::abs(move.cols)));
    EXPECT_EQ(stated, periods * period) << "not its first return";
    *data1 = start;
    step(stated);
    EXPECT_TRUE(same_world(&start, data1)) << "not back after " << stated;
}

// A glider has been fired once its cells are clear of the file's own
// cells' box grown by 2 on each side; the box itself repeats.
void expect_gun(const life_data2& start, int period, int gliders, int first) {
    *data1 = start;
    const Box box = box_around(torus_cells(), 2);
    auto outside = [&box] {
        int n = 0;
        for (const Cell& c : torus_cells())
            n += !box.holds(c);
        return n;
    };
    auto inside = [&box] {
        std::vector<Cell> cells = torus_cells();
        std::erase_if(cells, [&box](const Cell& c) { return !box.holds(c); });
        return cells;
    };
    ASSERT_GT(first, 0);
    step(first - 1);
    EXPECT_LT(outside(), 5) << "a glider is out before generation " << first;
    step(1);
    const int at_first = outside();
    EXPECT_GE(at_first, 5) << "no glider out at generation " << first;
    std::vector<Cell> phase;
    for (int k = 1; k <= 3; ++k) {
        step(period - 1);
        if (gliders == 1) {
            EXPECT_LT(outside(), 5 * (k + 1)) << "glider " << k + 1 << " early";
        }
        step(1);
        EXPECT_EQ(outside(), at_first + 5 * gliders * k) << "after " << k << " periods";
        if (k == 1)
            phase = inside();
        if (k == 2) {
            EXPECT_EQ(inside(), phase) << "the gun does not repeat every " << period;
        }
    }
}

// Settled at generation N: at N its cells, but for the spaceships flying
// free, recur after some Q <= kMostSettledPeriod generations, while at N - 1
// they do not recur after Q; and its population goes on repeating every Q
// generations for kSettledFor more. `populations` runs from generation 0,
// `around` from N - 1 to N + kMostSettledPeriod.
void expect_settles(const std::vector<int64_t>& populations, const std::vector<std::vector<PlaneCell>>& around,
                    Settling s) {
    const size_t n = static_cast<size_t>(s.generation);
    ASSERT_GT(populations.size(), n + kSettledFor);
    ASSERT_EQ(around.size(), size_t{kMostSettledPeriod} + 2);
    EXPECT_EQ(populations[n], s.population);
    const std::vector<PlaneCell> settled = OpenPlane::without_free_ships(around[1]);
    int period = 0;
    for (int q = 1; q <= kMostSettledPeriod && !period; ++q)
        if (OpenPlane::without_free_ships(around[1 + q]) == settled)
            period = q;
    ASSERT_NE(period, 0) << "it does not recur from generation " << n;
    if (n > 0) {
        EXPECT_NE(OpenPlane::without_free_ships(around[0]), OpenPlane::without_free_ships(around[period]))
            << "settled before generation " << n;
    }
    for (size_t g = n; g + period <= n + kSettledFor; ++g)
        ASSERT_EQ(populations[g], populations[g + period]) << "unsettled again at generation " << g + period;
}

// The open plane as far as the claims need it, and beside it the torus up
// to the generation where they part.
void expect_plane_claims(const life_data2& start, const LibraryClaims& c) {
    *data1 = start;
    OpenPlane plane;
    for (const Cell& cell : torus_cells())
        plane.set(cell.row, cell.col);
    const int parts = c.as_on_plane_until.value_or(0);
    const int settles = c.plane_settles ? c.plane_settles->generation : -kSettledFor;
    const int end = std::max(parts, settles + (c.same_as_plane ? kGliderRound : kSettledFor));
    std::vector<int64_t> populations{plane.population()};
    std::vector<std::vector<PlaneCell>> around;
    for (int g = 0; g <= end; ++g) {
        if (g > 0) {
            plane.step(1);
            populations.push_back(plane.population());
        }
        if (g >= settles - 1 && g <= settles + kMostSettledPeriod)
            around.push_back(plane.cells());
        if (parts > 0 && g == parts - 1) {
            step(parts - 1);
            EXPECT_TRUE(torus_shows(plane)) << "the torus differs from the plane before generation " << parts;
        } else if (parts > 0 && g == parts) {
            step(1);
            EXPECT_FALSE(torus_shows(plane)) << "the torus is still the plane at generation " << parts;
        }
    }
    if (c.same_as_plane) {
        step(end);
        EXPECT_TRUE(torus_shows(plane)) << "the torus differs from the plane by generation " << end;
    }
    if (c.plane_settles)
        expect_settles(populations, around, *c.plane_settles);
}

// What each folder's files must at least state.
bool states_what_its_folder_holds(const QString& folder, const LibraryClaims& c) {
    if (folder == u"still-lifes")
        return c.still;
    if (folder == u"oscillators")
        return c.oscillator.has_value();
    if (folder == u"spaceships")
        return c.ship_period && c.comes_back;
    if (folder == u"guns")
        return c.gun_period && c.as_on_plane_until;
    if (folder == u"methuselahs")
        return c.plane_settles && (c.as_on_plane_until || c.same_as_plane);
    if (folder == u"puffers-and-rakes" || folder == u"growth")
        return c.as_on_plane_until.has_value();
    return false;
}

TEST(Library, HoldsTwoHundredPatternsInItsFolders) {
    const QStringList files = library_files();
    EXPECT_GE(files.size(), 200);
    QStringList folders;
    for (const QString& file : files)
        if (!folders.contains(file.section(u'/', 0, 0)))
            folders << file.section(u'/', 0, 0);
    folders.sort();
    EXPECT_EQ(folders, QStringList({"growth", "guns", "methuselahs", "oscillators", "puffers-and-rakes",
                                    "spaceships", "still-lifes"}));
}

TEST(Library, EveryFormatIsShipped) {
    int rle = 0, life105 = 0, life106 = 0, plaintext = 0;
    for (const QString& file : library_files()) {
        QFile f(kLibrary + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        rle += !file.endsWith(".cells") && text.contains("\nx = ");
        life105 += text.startsWith("#Life 1.05");
        life106 += text.startsWith("#Life 1.06");
        plaintext += file.endsWith(".cells");
    }
    EXPECT_GE(rle, 20);
    EXPECT_GE(life105, 20);
    EXPECT_GE(life106, 10);
    EXPECT_GE(plaintext, 20);
}

// A file of the library, by its path below cells/.
struct Shipped {
    QString file;
};

void PrintTo(const Shipped& s, std::ostream* os) { *os << s.file.toStdString(); }

std::vector<Shipped> shipped_files() {
    std::vector<Shipped> files;
    for (const QString& file : library_files())
        files.push_back({file});
    return files;
}

class LibraryFile : public ::testing::TestWithParam<Shipped> {};

TEST_P(LibraryFile, DoesWhatItSays) {
    const QString file = GetParam().file;
    const QString path = kLibrary + "/" + file;
    const LibraryText text = read_library_text(path);
    EXPECT_FALSE(text.name.isEmpty()) << "no name";
    EXPECT_GE(text.description.size(), 1);
    EXPECT_LE(text.description.size(), 3);
    const LibraryClaims c = read_claims(text.description);
    EXPECT_TRUE(c.unread.isEmpty()) << "figures in no stated form: " << c.unread.join(" | ").toStdString();
    EXPECT_TRUE(states_what_its_folder_holds(file.section(u'/', 0, 0), c)) << "says too little for its folder";

    fill_marker_world();
    CellsFile::OpenFile(path);
    ASSERT_GT(population(), 0);
    const life_data2 start = *data1;
    if (c.still)
        expect_still_life(start);
    if (c.oscillator)
        expect_oscillator(start, *c.oscillator);
    if (c.ship_period)
        expect_ship(start, *c.ship_period, c.ship_move);
    if (c.comes_back)
        expect_comes_back(start, c.ship_period.value_or(0), c.ship_move, *c.comes_back);
    if (c.gun_period)
        expect_gun(start, *c.gun_period, c.gun_gliders, c.first_glider);
    if (c.plane_settles || c.as_on_plane_until || c.same_as_plane)
        expect_plane_claims(start, c);
}

INSTANTIATE_TEST_SUITE_P(Library, LibraryFile, ::testing::ValuesIn(shipped_files()), [](const auto& info) {
    std::string name;
    for (const QChar c : info.param.file.section(u'.', 0, 0))
        name += c.isLetterOrNumber() ? static_cast<char>(c.unicode()) : '_';
    return name;
});

}  // namespace
