// The pattern library shipped in cells/: every file loads as what its
// folder says it is, and carries a name and a comment.
#include "cells_file.h"
#include "corpus_files.h"
#include "grid_probe.h"
#include "life.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

using Tessarin::CellsFile;

namespace {

const QString kLibrary = QStringLiteral(TESSARIN_CELLS_DIR);

// Filled by position in the table, so the order of the fields matters: {140, 0, 70, 0, 0, 12} is
// period 140, 70 columns to the right and a front depth of 12. Still lifes need no figures and use
// {}.
struct Expected {
    int period = 0;            // oscillators, spaceships, guns, puffers
    int dr = 0, dc = 0;        // spaceships and puffers: shift per period
    int generations = 0;       // methuselahs: population after this many
    int population = 0;
    int front_depth = 0;       // puffers: columns behind the leading edge that repeat
};

// Methuselah figures are those of an unbounded plane. Acorn and rabbits send
// gliders around the torus before they settle, so they are checked at a
// generation before that, where torus and plane still agree.
const std::map<QString, Expected> kLibraryTable = {
    {"still-lifes/block.cells", {}},          {"still-lifes/beehive.cells", {}},
    {"still-lifes/loaf.cells", {}},           {"still-lifes/boat.lif", {}},
    {"still-lifes/ship.lif", {}},             {"still-lifes/tub.cells", {}},
    {"still-lifes/pond.lif", {}},             {"still-lifes/barge.cells", {}},
    {"still-lifes/long-boat.life", {}},       {"still-lifes/aircraft-carrier.cells", {}},
    {"still-lifes/snake.lif", {}},            {"still-lifes/eater-1.lif", {}},
    {"still-lifes/mango.cells", {}},          {"still-lifes/hat.lif", {}},
    {"still-lifes/integral-sign.life", {}},
    {"oscillators/blinker.cells", {2}},       {"oscillators/toad.cells", {2}},
    {"oscillators/beacon.lif", {2}},          {"oscillators/clock.cells", {2}},
    {"oscillators/pulsar.lif", {3}},          {"oscillators/pentadecathlon.cells", {15}},
    {"oscillators/figure-eight.lif", {8}},    {"oscillators/koks-galaxy.lif", {8}},
    {"oscillators/octagon-2.cells", {5}},     {"oscillators/tumbler.life", {14}},
    {"oscillators/queen-bee-shuttle.cells", {30}}, {"oscillators/mold.cells", {4}},
    {"oscillators/mazing.lif", {4}},          {"oscillators/caterer.lif", {3}},
    {"oscillators/unix.lif", {6}},            {"oscillators/pinwheel.lif", {4}},
    {"spaceships/glider.lif", {4, 1, 1}},
    {"spaceships/lightweight-spaceship.lif", {4, 0, -2}},
    {"spaceships/middleweight-spaceship.lif", {4, 0, -2}},
    {"spaceships/heavyweight-spaceship.lif", {4, 0, -2}},
    {"spaceships/copperhead.lif", {10, -1, 0}},
    {"spaceships/loafer.life", {7, 0, -1}},
    {"guns/gosper-glider-gun.cells", {30}},   {"guns/simkin-glider-gun.lif", {120}},
    {"methuselahs/r-pentomino.cells", {0, 0, 0, 1103, 116}},
    {"methuselahs/acorn.lif", {0, 0, 0, 3000, 565}},
    {"methuselahs/diehard.lif", {0, 0, 0, 130, 0}},
    {"methuselahs/b-heptomino.life", {0, 0, 0, 148, 28}},
    {"methuselahs/pi-heptomino.cells", {0, 0, 0, 173, 55}},
    {"methuselahs/thunderbird.lif", {0, 0, 0, 243, 46}},
    {"methuselahs/rabbits.cells", {0, 0, 0, 2000, 497}},
    {"puffers/puffer-train.lif", {140, 0, 70, 0, 0, 12}},
};

QStringList library_files() {
    QStringList files;
    for (const QString& path : pattern_files_under(kLibrary))
        files << QDir(kLibrary).relativeFilePath(path);
    return files;
}

// The mask wraps coordinates on the 1024-cell torus, negative ones too: column 1 shifted by -2
// becomes 1023. Wrapping can break the order, hence the sort before lists are compared.
std::vector<Cell> shifted(std::vector<Cell> cells, int dr, int dc) {
    for (Cell& c : cells)
        c = {(c.row + dr) & 1023, (c.col + dc) & 1023};
    std::sort(cells.begin(), cells.end());
    return cells;
}

// Starts inside out, so that the first cell sets all four sides. With no cells it stays that way,
// and inside() then finds nothing.
struct Box {
    int r0 = 1024, r1 = -1, c0 = 1024, c1 = -1;
};

// Knows nothing of the wrap: a pattern lying across the seam gets a box almost as wide as the
// grid.
Box bounding_box(const std::vector<Cell>& cells) {
    Box b;
    for (const auto& [r, c] : cells) {
        b.r0 = std::min(b.r0, r); b.r1 = std::max(b.r1, r);
        b.c0 = std::min(b.c0, c); b.c1 = std::max(b.c1, c);
    }
    return b;
}

// Scans row by row, so equal contents give equal vectors and can be compared with ==.
std::vector<Cell> inside(const Box& b) {
    std::vector<Cell> cells;
    for (int r = b.r0; r <= b.r1; ++r)
        for (int c = b.c0; c <= b.c1; ++c)
            if (data1->get(r, c))
                cells.emplace_back(r, c);
    return cells;
}

void expect_still_life() {
    const life_data2 start = *data1;
    step(1);
    EXPECT_TRUE(same_world(&start, data1));
}

// Every generation before the last must differ from the start, so a multiple of the true period
// fails: a blinker listed with 4 would be caught after 2.
void expect_oscillator(int period) {
    const life_data2 start = *data1;
    for (int p = 1; p < period; ++p) {
        step(1);
        EXPECT_FALSE(same_world(&start, data1)) << "back already after " << p;
    }
    step(1);
    EXPECT_TRUE(same_world(&start, data1));
}

// Compares exact cells at the end of one period only. For the glider, {4, 1, 1} means each cell
// set reappears one row down and one column right after 4 generations.
void expect_spaceship(const Expected& e) {
    const std::vector<Cell> start = live_cells();
    step(e.period);
    EXPECT_EQ(live_cells(), shifted(start, e.dr, e.dc));
}

// The gun's own box repeats with the period while each glider leaves it,
// and every period adds one glider outside.
void expect_gun(int period) {
    // The box is taken before the first step, while no glider has left yet, and stays fixed from
    // then on.
    const Box box = bounding_box(live_cells());
    step(2 * period);
    const std::vector<Cell> phase = inside(box);
    const int before = population();
    step(period);
    EXPECT_EQ(inside(box), phase);
    // A glider has 5 cells in each of its phases, so one more glider means exactly 5 more cells.
    // The whole check runs three periods, 360 generations for a period of 120; a glider moves 90
    // cells in that time, too few to come round the torus.
    EXPECT_EQ(population(), before + 5);
}

// The cells within `depth` columns of the rightmost live one, relative to it.
std::vector<Cell> front(int depth, int& edge) {
    // Also handed back to the caller, who measures the distance travelled from it. With edge 100
    // and depth 12, columns 89 to 100 are kept as -11 to 0. Rows stay absolute, so a vertical
    // drift would show as a difference.
    edge = bounding_box(live_cells()).c1;
    std::vector<Cell> cells;
    for (const auto& [r, c] : live_cells())
        if (c > edge - depth)
            cells.emplace_back(r, c - edge);
    return cells;
}

// Takes the rightmost column as the leading edge, so it suits only puffers that travel right. Two
// periods pass before the first look; one period later the front must look the same, lie dc
// columns further on, and have left more cells in the world. The debris itself is not compared, as
// it need not repeat.
void expect_puffer(const Expected& e) {
    step(2 * e.period);
    int edge = 0, later_edge = 0;
    const std::vector<Cell> engine = front(e.front_depth, edge);
    const int before = population();
    step(e.period);
    EXPECT_EQ(front(e.front_depth, later_edge), engine);
    EXPECT_EQ(later_edge - edge, e.dc);
    EXPECT_GT(population(), before);
}

void expect_kind(const QString& folder, const Expected& e) {
    if (folder == u"still-lifes")
        expect_still_life();
    else if (folder == u"oscillators")
        expect_oscillator(e.period);
    else if (folder == u"spaceships")
        expect_spaceship(e);
    else if (folder == u"guns")
        expect_gun(e.period);
    else if (folder == u"puffers")
        expect_puffer(e);
    else if (folder == u"methuselahs") {
        // Only the number of cells is compared, not their places. Diehard expects 0 after 130
        // generations.
        step(e.generations);
        EXPECT_EQ(population(), e.population);
    } else {
        // A new folder needs its own branch here; without one its files fail instead of passing
        // unchecked.
        ADD_FAILURE() << "unknown folder " << folder.toStdString();
    }
}

// A name and a comment, where the format keeps them: "!" lines, "#D" lines,
// or "#N"/"#C" after the end of an RLE body.
void expect_name_and_comment(const QString& path) {
    QFile f(path);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QStringList lines = text.split(u'\n');
    // The content decides, not the extension, because .lif files may hold either RLE or Life 1.05.
    if (text.startsWith(u"x = ")) {
        EXPECT_TRUE(lines.filter(QRegularExpression("^#N \\S")).size() == 1);
        EXPECT_FALSE(lines.filter(QRegularExpression("^#C \\S")).isEmpty());
    } else if (text.startsWith(u"#Life 1.05")) {
        EXPECT_TRUE(lines.filter(QRegularExpression("^#D Name: \\S")).size() == 1);
        // The "#D Name:" line matches this pattern too, so 2 means the name and at least one more
        // line.
        EXPECT_GE(lines.filter(QRegularExpression("^#D \\S")).size(), 2);
    } else {
        EXPECT_TRUE(lines.filter(QRegularExpression("^!Name: \\S")).size() == 1);
        EXPECT_GE(lines.filter(QRegularExpression("^!\\S")).size(), 2);
    }
}

TEST(Library, TableListsExactlyTheShippedFiles) {
    QStringList listed;
    for (const auto& entry : kLibraryTable)
        listed << entry.first;
    listed.sort();
    // Compares order as well as contents. A file without a table entry fails here, and so does an
    // entry without a file.
    EXPECT_EQ(library_files(), listed);
    EXPECT_GE(listed.size(), 40);
}

TEST(Library, EveryFormatIsShipped) {
    int rle = 0, life105 = 0, plaintext = 0;
    for (const QString& file : library_files()) {
        QFile f(kLibrary + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(16);
        // Each test adds 0 or 1. A .cells file counts as plaintext whatever its header.
        rle += head.startsWith("x = ") && !file.endsWith(".cells");
        life105 += head.startsWith("#Life 1.05");
        plaintext += file.endsWith(".cells");
    }
    EXPECT_GE(rle, 10);
    EXPECT_GE(life105, 10);
    EXPECT_GE(plaintext, 10);
}

// GoogleTest finds this by argument-dependent lookup through Expected, so it must stay in the same
// namespace.
void PrintTo(const std::pair<const QString, Expected>& entry, std::ostream* os) {
    *os << entry.first.toStdString();
}

class LibraryFile : public ::testing::TestWithParam<std::pair<const QString, Expected>> {};

TEST_P(LibraryFile, IsWhatItsFolderSays) {
    const auto& [file, expected] = GetParam();
    const QString path = kLibrary + "/" + file;
    expect_name_and_comment(path);
    fill_marker_world();
    CellsFile::OpenFile(path);
    // An empty world would pass as a still life, so a load that yields no cells has to stop here.
    ASSERT_GT(population(), 0);
    expect_kind(file.section(u'/', 0, 0), expected);
}

// Test names may hold only letters, digits and underscores: "still-lifes/eater-1.lif" becomes
// still_lifes_eater_1. The extension is dropped, so two files in a folder that differ only in it
// would clash.
INSTANTIATE_TEST_SUITE_P(Library, LibraryFile, ::testing::ValuesIn(kLibraryTable), [](const auto& info) {
    std::string name;
    for (const QChar c : info.param.first.section(u'.', 0, 0))
        name += c.isLetterOrNumber() ? static_cast<char>(c.unicode()) : '_';
    return name;
});

}  // namespace
