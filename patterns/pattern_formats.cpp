/*
 * Finds a path's reader by looking its lowercased extension up in the format table, then runs it
 * on a cleared grid.
 */
#include "pattern_formats.h"

#include "life.h"
#include "pattern_stream.h"

#include <algorithm>

namespace Tessarin {

QString LowerExtension(const QString& path) {
    // Without a slash, lastIndexOf gives -1 and mid(0) keeps everything; "a.b/glider" yields no
    // extension.
    const QStringView name = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toString().toLower();
}

const PatternFormat* format_for_file(const QString& path) {
    const QString ext = LowerExtension(path);
    // Row order cannot matter here: the header's static_assert gives each extension one row.
    for (const PatternFormat& format : kPatternFormats)
        if (std::ranges::any_of(format.extensions, [&](std::u16string_view e) { return QStringView(e) == ext; }))
            return &format;
    return nullptr;
}

void ReadDevice(QIODevice& device, const QString& fname, const LoadContext& load) {
    data1->set_clear();
    const PatternFormat* format = format_for_file(fname);
    PatternStream sr(&device, load);
    if (format)
        format->read(sr);
}

}  // namespace Tessarin
