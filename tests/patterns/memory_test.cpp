// Peak memory of a load, whatever the file: a 256 MiB file (one endless
// line, a huge RLE body, a huge count) must take at most 16 MiB more than a
// tiny file of the same kind, and load the same cells. Each load runs in a
// child process (load_probe), whose VmHWM is its peak resident size.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr qint64 kBig = qint64{256} << 20;
constexpr long kAllowanceKb = 16 * 1024;

struct Probe {
    QByteArray checksum;
    long peak_kb = -1;
};

Probe probe(const QString& path) {
    QProcess child;
    child.start(QString::fromUtf8(TESSARIN_LOAD_PROBE), {path});
    EXPECT_TRUE(child.waitForFinished(240'000)) << path.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2)
        return {};
    return {fields[0], fields[1].toLong()};
}

// head, then `block` repeated `count` times, then tail.
bool write_repeated(const QString& path, const QByteArray& head, const QByteArray& block, qint64 count,
                    const QByteArray& tail) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(head) != head.size())
        return false;
    const qint64 per_write = std::max<qint64>(1, (1 << 20) / block.size());
    const QByteArray chunk = block.repeated(per_write);
    for (qint64 written = 0; written < count; written += per_write) {
        const QByteArray& part = count - written >= per_write ? chunk : block.repeated(count - written);
        if (f.write(part) != part.size())
            return false;
    }
    return f.write(tail) == tail.size();
}

struct BigFile {
    const char* name;  // its extension selects the reader
    QByteArray head, block, tail;
};

// A block of 1024 row characters, or of rows that move down 1024 rows,
// writes the same cells however often it repeats: the big file loads as the
// tiny one with a single block.
QByteArray plaintext_row() {
    QByteArray row;
    for (int i = 0; i < 1024; ++i)
        row += i % 3 == 0 ? 'O' : i % 5 == 0 ? ' ' : '.';
    return row;
}

const BigFile kBigFiles[] = {
    {"line.cells", "!one endless row\n", plaintext_row(), "\n"},
    {"line.lif", "#Life 1.05\n", QByteArray("..*.*...* ").repeated(102) + "****", "\n"},
    {"body.lif", "x = 1000, y = 1000\n", QByteArray("3o2b$").repeated(1024), "!"},
    {"count.lif", "x = 0, y = 0\n", "0", "7o!"},
    {"life106.lif", "#Life 1.06\n", "1 2\n-3 +4\n#C x\n\n", "5 6\n"},
    {"digits106.lif", "#Life 1.06\n-1 ", "0", "7\n"},
    {"comments.lif", "#N x\n", "#C x = 1, y = 1\n\n", "x = 3, y = 3\nbo$2bo$3o!"},
    {"commentline.lif", "#C ", "x = 1, ", "\nx = 3, y = 3\nbo$2bo$3o!"},
};

void PrintTo(const BigFile& f, std::ostream* os) { *os << f.name; }

class BigFileMemory : public ::testing::TestWithParam<BigFile> {};

TEST_P(BigFileMemory, PeakStaysNearATinyFileAndCellsAreTheSame) {
    const BigFile& f = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tiny = dir.filePath(QStringLiteral("tiny-") + f.name);
    const QString big = dir.filePath(QStringLiteral("big-") + f.name);
    ASSERT_TRUE(write_repeated(tiny, f.head, f.block, 1, f.tail));
    ASSERT_TRUE(write_repeated(big, f.head, f.block, kBig / f.block.size(), f.tail));
    const Probe small = probe(tiny);
    const Probe large = probe(big);
    QFile::remove(big);
    ASSERT_GT(small.peak_kb, 0);
    EXPECT_EQ(large.checksum, small.checksum);
    EXPECT_LE(large.peak_kb - small.peak_kb, kAllowanceKb)
        << "tiny file " << small.peak_kb << " kB, 256 MiB file " << large.peak_kb << " kB";
    std::printf("VmHWM %s: tiny %ld kB, 256 MiB %ld kB\n", f.name, small.peak_kb, large.peak_kb);
}

INSTANTIATE_TEST_SUITE_P(Loads, BigFileMemory, ::testing::ValuesIn(kBigFiles), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
});

}  // namespace
