// The catalogue of "cells" on temporary trees.
#include "cells_file.h"
#include "file_names.h"
#include "grid_probe.h"
#include "life.h"
#include "pattern_formats.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <clocale>

using Tessarin::CellsFile;
using Tessarin::decode_file_name;
using Tessarin::encode_file_name;
using Tessarin::PatternNode;

namespace {

// The tree as indented text: a group's text, then its children one level in;
// a leaf's text and its tag relative to the root. Tags must be absolute, so
// that a load does not depend on the working directory.
void render(const std::vector<PatternNode>& nodes, const QString& root, int depth, QString& out) {
    for (const PatternNode& n : nodes) {
        out += QString(depth * 2, u' ') + n.text;
        if (n.tag) {
            EXPECT_TRUE(QDir::isAbsolutePath(*n.tag)) << n.tag->toStdString();
            out += " -> " + QDir(root).relativeFilePath(*n.tag);
        }
        out += "\n";
        render(n.children, root, depth + 1, out);
    }
}

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        saved_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    }
    void TearDown() override { QDir::setCurrent(saved_); }

    void make(const QString& relative) {
        const QString path = dir_.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!relative.endsWith(u'/'))
            write_file(path, "O\n");
    }
    void link(const QString& target, const QString& relative) {
        ASSERT_TRUE(QFile::link(target, dir_.filePath(relative)));
    }
    QString scan() {
        std::vector<PatternNode> nodes;
        nodes.push_back({"built-in", std::nullopt, {}});
        CellsFile::RegisterFiles(nodes);
        QString out;
        render(nodes, QDir(dir_.path()).canonicalPath(), 0, out);
        return out;
    }

    QTemporaryDir dir_;
    QString saved_;
};

TEST_F(Catalogue, NoCellsDirectoryAddsNothing) {
    EXPECT_EQ(scan(), "built-in\n");
}

TEST_F(Catalogue, GroupsFirstThenFilesSortedIgnoringCase) {
    for (const char* f : {"cells/b.cells", "cells/A.LIF", "cells/c.txt", "cells/pattern.rle", "cells/Z.Life",
                          "cells/zeta/x.lif", "cells/Alpha/nested/deep.cells", "cells/Alpha/Only/a.txt",
                          "cells/empty/", "cells/beta/Deeper/empty/", "cells/beta/readme", "cells/Gamma.cells/x.lif"})
        make(QString::fromUtf8(f));
    EXPECT_EQ(scan().toStdString(),
              "built-in\n"
              ":: Alpha ::\n"
              "  :: nested ::\n"
              "    deep.cells -> cells/Alpha/nested/deep.cells\n"
              ":: Gamma.cells ::\n"
              "  x.lif -> cells/Gamma.cells/x.lif\n"
              ":: zeta ::\n"
              "  x.lif -> cells/zeta/x.lif\n"
              "A.LIF -> cells/A.LIF\n"
              "b.cells -> cells/b.cells\n"
              "Z.Life -> cells/Z.Life\n");
}

// Names equal but for case are ordered by their exact code units, capitals
// first, whatever order the file system lists them in.
TEST_F(Catalogue, NamesDifferingOnlyInCaseAreTiedByExactName) {
    for (const char* f : {"cells/glider.cells", "cells/Glider.cells", "cells/GLIDER.cells", "cells/gLider.cells",
                          "cells/soup/a.cells", "cells/Soup/b.cells", "cells/SOUP/c.cells"})
        make(QString::fromUtf8(f));
    EXPECT_EQ(scan().toStdString(),
              "built-in\n"
              ":: SOUP ::\n"
              "  c.cells -> cells/SOUP/c.cells\n"
              ":: Soup ::\n"
              "  b.cells -> cells/Soup/b.cells\n"
              ":: soup ::\n"
              "  a.cells -> cells/soup/a.cells\n"
              "GLIDER.cells -> cells/GLIDER.cells\n"
              "Glider.cells -> cells/Glider.cells\n"
              "gLider.cells -> cells/gLider.cells\n"
              "glider.cells -> cells/glider.cells\n");
}

TEST_F(Catalogue, SymlinkCycleEndsAndOtherLinksAreFollowed) {
    make("cells/loop/inner/x.cells");
    make("cells/shared/s.lif");
    link("..", "cells/loop/inner/up");        // back to loop: a cycle
    link("../..", "cells/loop/inner/top");    // back to cells itself
    link("../shared", "cells/loop/to_shared");  // not a cycle
    link("../loop", "cells/shared/back");  // loop -> shared -> loop
    // Each folder once, at the first path the sorted scan reaches it by:
    // shared under loop/to_shared, so not again at the top; the links back
    // up, and the top-level shared, are what the note counts.
    const std::string tree = scan().toStdString();
    EXPECT_EQ(tree,
              "built-in\n"
              ":: loop ::\n"
              "  :: inner ::\n"
              "    x.cells -> cells/loop/inner/x.cells\n"
              "  :: to_shared ::\n"
              "    s.lif -> cells/loop/to_shared/s.lif\n"
              "(left out: 4 folders reached again through links)\n");
}

// Nodes in the tree, at every depth.
size_t node_count(const std::vector<PatternNode>& nodes) {
    size_t n = nodes.size();
    for (const PatternNode& node : nodes)
        n += node_count(node.children);
    return n;
}

// Levels of folders, each holding a pattern and two links to the next
// level: 2^20 paths to the last one, no loop. Listed once each, and fast.
TEST_F(Catalogue, LinkLatticeListsEachFolderOnce) {
    constexpr int kLevels = 20;
    for (int level = 0; level <= kLevels; ++level) {
        const QString folder = level == 0 ? QStringLiteral("cells") : QStringLiteral("level%1").arg(level);
        make(folder + "/p.cells");
        if (level < kLevels) {
            link(QStringLiteral("../level%1").arg(level + 1), folder + "/a");
            link(QStringLiteral("../level%1").arg(level + 1), folder + "/b");
        }
    }
    const auto start = std::chrono::steady_clock::now();
    const QString tree = scan();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));  // only a hang misses it
    // Down the a links: each level's group holds the next one's, then its pattern.
    std::string expected = "built-in\n", path = "cells";
    for (int level = 0; level < kLevels; ++level) {
        expected += std::string(level * 2, ' ') + ":: a ::\n";
        path += "/a";
    }
    for (int level = kLevels; level >= 0; --level) {
        expected += std::string(level * 2, ' ') + "p.cells -> " + path + "/p.cells\n";
        path.resize(path.size() - 2);
    }
    expected += "(left out: 20 folders reached again through links)\n";
    EXPECT_EQ(tree.toStdString(), expected);
}

// A cells folder that is a link to /sys: links with many paths to each
// folder, and more entries than any pattern library. The scan ends quickly
// and within its bound of entries. /sys holds no pattern, so the tree holds
// at most the notes of what the bounds left out (here /sys is read whole in
// about 0.25 s; where it is larger the bounds end the scan).
TEST_F(Catalogue, LinkToSysEndsQuickly) {
    if (!QFileInfo(QStringLiteral("/sys/devices")).isDir())
        GTEST_SKIP() << "no /sys here";
    link("/sys", "cells");
    const auto start = std::chrono::steady_clock::now();
    std::vector<PatternNode> nodes;
    CellsFile::RegisterFiles(nodes);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));  // only a hang misses it
    EXPECT_LE(node_count(nodes), size_t{2});
    for (const PatternNode& note : nodes) {
        EXPECT_TRUE(note.text.startsWith(u"(left out: everything ")) << note.text.toStdString();
        EXPECT_FALSE(note.tag.has_value());
        EXPECT_TRUE(note.children.empty());
    }
}

// Only what resolves to a regular file is listed: not a FIFO, a device, a
// directory named like a pattern file, a link to any of them or a broken
// link. A directory so named is a group like any other.
TEST_F(Catalogue, OnlyRegularFilesAreListed) {
    make("cells/a.cells");
    make("cells/folder.lif/inner.cells");
    make("cells/empty.lif/");
    make("cells/d.cells/noext");
    ASSERT_EQ(mkfifo(QFile::encodeName(dir_.filePath("cells/pipe.lif")).constData(), 0600), 0);
    link("a.cells", "cells/to-a.lif");
    link("pipe.lif", "cells/x.lif");
    link("/dev/zero", "cells/z.cells");
    link("/dev/null", "cells/n.life");
    link("empty.lif", "cells/to-empty.cells");
    link("gone.cells", "cells/broken.cells");
    EXPECT_EQ(scan().toStdString(),
              "built-in\n"
              ":: folder.lif ::\n"
              "  inner.cells -> cells/folder.lif/inner.cells\n"
              "a.cells -> cells/a.cells\n"
              "to-a.lif -> cells/to-a.lif\n");
}

TEST_F(Catalogue, FileDeletedAfterTheScanIsRefused) {
    make("cells/a.cells");
    std::vector<PatternNode> nodes;
    CellsFile::RegisterFiles(nodes);
    ASSERT_EQ(nodes.size(), 1u);
    ASSERT_TRUE(QFile::remove(*nodes[0].tag));
    expect_refused(*nodes[0].tag, "No such file");
}

// A Latin-1 name from an old archive is listed under the C and the UTF-8
// locale alike, shown with its stray byte replaced, and its tag opens that
// very file; a directory so named is a group like any other.
TEST_F(Catalogue, NameNotUtf8IsListedAndOpensByItsTag) {
    const QByteArray root = encode_file_name(dir_.path());
    ASSERT_EQ(::mkdir(root + "/cells", 0700), 0);
    ASSERT_EQ(::mkdir(root + "/cells/M\xFCll", 0700), 0);
    const auto create = [&](const QByteArray& relative, const QByteArray& bytes) {
        const int fd = ::open(root + "/" + relative, O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
        ::close(fd);
    };
    create("cells/caf\xE9.lif", "*\n");
    create("cells/caf\xC3\xA9.lif", "**\n");  // the same name in UTF-8: another file
    create("cells/M\xFCll/x\xFF\xFE.cells", "O\n");
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        if (!std::setlocale(LC_ALL, locale))
            continue;
        std::vector<PatternNode> nodes;
        CellsFile::RegisterFiles(nodes);
        ASSERT_EQ(nodes.size(), 3u);
        EXPECT_EQ(nodes[0].text, QString::fromUtf8(":: M\uFFFDll ::"));
        ASSERT_EQ(nodes[0].children.size(), 1u);
        EXPECT_EQ(nodes[0].children[0].text, QString::fromUtf8("x\uFFFD\uFFFD.cells"));
        EXPECT_EQ(nodes[1].text, QString::fromUtf8("caf\u00E9.lif"));
        EXPECT_EQ(nodes[2].text, QString::fromUtf8("caf\uFFFD.lif"));
        EXPECT_EQ(encode_file_name(*nodes[2].tag), root + "/cells/caf\xE9.lif");
        EXPECT_EQ(encode_file_name(*nodes[0].children[0].tag), root + "/cells/M\xFCll/x\xFF\xFE.cells");
        const std::pair<const PatternNode*, std::vector<Cell>> loads[] = {
            {&nodes[2], {{512, 512}}},
            {&nodes[1], {{512, 512}, {512, 513}}},
            {&nodes[0].children[0], {{100, 100}}},
        };
        for (const auto& [node, cells] : loads) {
            fill_marker_world();
            ASSERT_NO_THROW(CellsFile::OpenFile(*node->tag));
            EXPECT_EQ(live_cells(), cells) << node->text.toStdString();
        }
    }
    std::setlocale(LC_ALL, saved.c_str());
    // QTemporaryDir cannot remove what it cannot name.
    ::unlink(root + "/cells/M\xFCll/x\xFF\xFE.cells");
    ::rmdir(root + "/cells/M\xFCll");
    ::unlink(root + "/cells/caf\xE9.lif");
    // Gone, it is refused with its name as the tree shows it.
    try {
        CellsFile::OpenFile(decode_file_name(root + "/cells/caf\xE9.lif"));
        ADD_FAILURE() << "a missing file loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/cells/caf\uFFFD.lif: No such file"), std::string::npos) << e.what();
    }
}

// The extension is the file name's, never a folder's.
TEST(LowerExtension, IsTakenFromTheFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"/p/d.cells/noext", ""},  {"d.cells/noext", ""},     {"noext", ""},
        {"/p/q.r/s.Cells", ".cells"}, {"a.b.LIFE", ".life"}, {"x.LIF", ".lif"},
        {".cells", ".cells"},      {"/p/dir.lif/", ""},
    };
    for (const auto& [path, ext] : cases)
        EXPECT_EQ(Tessarin::LowerExtension(QString::fromLatin1(path)).toStdString(), ext) << path;
}

}  // namespace

namespace {

// Any bytes survive the round trip through the tag's string; valid UTF-8
// decodes as QString::fromUtf8 decodes it.
TEST(FileNames, BytesSurviveTheRoundTrip) {
    const QByteArray table[] = {
        "plain.lif", "caf\xC3\xA9.lif", "caf\xE9.lif", "\xFF\xFE\x80", "\xC0\xAF", "\xED\xA0\x80\xED\xB0\x80",
        "\xF4\x90\x80\x80", "\xF0\x9F\x98\x80\xB0", "\xE2\x82", "a\xE2\x82\xAC" "b", "\xED\xB2\x80",
    };
    for (const QByteArray& bytes : table) {
        const QString name = Tessarin::decode_file_name(bytes);
        EXPECT_EQ(Tessarin::encode_file_name(name), bytes) << bytes.toHex().toStdString();
        if (QString::fromUtf8(bytes).toUtf8() == bytes) {
            EXPECT_EQ(name, QString::fromUtf8(bytes)) << bytes.toHex().toStdString();
        }
        EXPECT_FALSE(Tessarin::shown_file_name(name).toUtf8().isEmpty());
    }
    std::srand(17);
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        for (int i = std::rand() % 9; i > 0; --i)
            bytes += static_cast<char>(std::rand() % 2 ? 0x80 + std::rand() % 0x80 : std::rand() % 0x100);
        bytes.replace('\0', 'z');
        ASSERT_EQ(Tessarin::encode_file_name(Tessarin::decode_file_name(bytes)), bytes) << bytes.toHex().toStdString();
    }
    // Shown, a stray byte is one replacement character; valid text stays.
    EXPECT_EQ(Tessarin::shown_file_name(Tessarin::decode_file_name("\xF0\x9F\x98\x80-\xE9")),
              QString::fromUtf8("\xF0\x9F\x98\x80-\uFFFD"));
}

}  // namespace
