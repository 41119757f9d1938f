/*
 * Reads what a pattern file says about itself and turns its stated figures into numbers.
 * read_library_text sorts the comment lines into name, author and description; read_claims then
 * tries each description line against the sentence patterns in turn, and the first that matches
 * fills its fields. The patterns are built from kFigure during static initialization, so kFigure
 * must stay above them. A line with digits that fits no pattern is kept in unread rather than
 * dropped.
 */
#include "library_claims.h"

#include "pattern_formats.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A figure: digits, with commas between thousands.
const QString kFigure = QStringLiteral(R"((\d{1,3}(?:,\d{3})*))");

// Works on a copy, since remove edits in place: "1,103" gives 1103. Text that is empty or too
// large for an int gives 0.
int figure(const QString& text) {
    return QString(text).remove(u',').toInt();
}

// Anchored at both ends, so extra words spoil the match. Each # brings its own capture group,
// which counts in the numbering.
QRegularExpression form(const QString& pattern) {
    return QRegularExpression(QChar(u'^') + QString(pattern).replace(QChar(u'#'), kFigure) + QChar(u'$'));
}

// The stated forms, one sentence each; # stands for a figure.
const QRegularExpression kStill = form(R"(It never changes\.)");
const QRegularExpression kOscillator = form(R"(It repeats every # generations, in place\.)");
// Groups: 1 and 2 first distance and way, 3 and 4 the optional second pair, 5 the period.
const QRegularExpression kShip = form(R"(It moves # cells? (up|down|left|right)(?: and # cells? (up|down|left|right))? every # generations\.)");
const QRegularExpression kComesBack = form(R"(On this torus it comes back to where it started after # generations\.)");
// The # inside the first group is group 2, so the period is 3 and the first generation 4.
const QRegularExpression kGun = form(R"(It fires (a glider|# gliders) every # generations, the first at generation #\.)");
const QRegularExpression kSettles = form(R"(On an open plane it settles at generation # with (#|no) cells\.)");
const QRegularExpression kSameAsPlane = form(R"(On this torus it does the same as on an open plane\.)");
// The "when" clause admits no digits, so a second figure there leaves the line unread.
const QRegularExpression kAsOnPlane = form(R"(On this torus it runs as on an open plane until generation #(?:, when [^\d]*)?\.)");

Move move_of(int cells, const QString& way) {
    if (way == u"up")
        return {-cells, 0};
    if (way == u"down")
        return {cells, 0};
    return {0, way == u"left" ? -cells : cells};
}

// Reads one line; false when it is in no stated form.
bool read_claim(const QString& line, LibraryClaims& c) {
    QRegularExpressionMatch m;
    if ((m = kStill.match(line)).hasMatch()) {
        c.still = true;
    } else if ((m = kOscillator.match(line)).hasMatch()) {
        c.oscillator = figure(m.captured(1));
    } else if ((m = kShip.match(line)).hasMatch()) {
        const Move first = move_of(figure(m.captured(1)), m.captured(2));
        // An absent second pair captures as empty and adds nothing. "1 cell down and 1 cell right"
        // gives {1, 0} + {0, 1} = {1, 1}.
        const Move second = m.captured(3).isEmpty() ? Move{} : move_of(figure(m.captured(3)), m.captured(4));
        c.ship_move = {first.rows + second.rows, first.cols + second.cols};
        c.ship_period = figure(m.captured(5));
    } else if ((m = kComesBack.match(line)).hasMatch()) {
        c.comes_back = figure(m.captured(1));
    } else if ((m = kGun.match(line)).hasMatch()) {
        c.gun_gliders = m.captured(1) == u"a glider" ? 1 : figure(m.captured(2));
        c.gun_period = figure(m.captured(3));
        c.first_glider = figure(m.captured(4));
    } else if ((m = kSettles.match(line)).hasMatch()) {
        c.plane_settles = Settling{figure(m.captured(1)), m.captured(2) == u"no" ? 0 : figure(m.captured(2))};
    } else if ((m = kSameAsPlane.match(line)).hasMatch()) {
        c.same_as_plane = true;
    } else if ((m = kAsOnPlane.match(line)).hasMatch()) {
        c.as_on_plane_until = figure(m.captured(1));
    } else {
        return false;
    }
    return true;
}

}  // namespace

LibraryClaims read_claims(const QStringList& description) {
    static const QRegularExpression digit(QStringLiteral(R"(\d)"));
    LibraryClaims claims;
    // When two lines have the same form, the later overwrites the earlier. Prose without digits is
    // skipped silently.
    for (const QString& line : description)
        if (!read_claim(line, claims) && line.contains(digit))
            claims.unread << line;
    return claims;
}

LibraryText read_library_text(const QString& path) {
    LibraryText text;
    const Tessarin::PatternFormat* format = Tessarin::format_for_file(path);
    QFile file(path);
    if (!format || !file.open(QIODevice::ReadOnly))
        return text;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        // The first matching entry wins, so a longer start such as "#D Name:" must precede "#D" in
        // the table.
        const auto comment = std::ranges::find_if(format->comment_lines, [&line](const Tessarin::CommentLine& c) {
            return line.startsWith(QStringView(c.start.data(), qsizetype(c.start.size())));
        });
        if (comment == format->comment_lines.end())
            continue;
        const QString says = line.mid(qsizetype(comment->start.size())).trimmed();
        if (says.isEmpty())
            continue;  // Life 1.05's "#N" names the rule
        switch (comment->says) {
        case Tessarin::CommentLine::Says::Name:
            text.name = says;
            break;
        case Tessarin::CommentLine::Says::Author:
            text.author = says;
            break;
        case Tessarin::CommentLine::Says::Description:
            text.description << says;
            break;
        }
    }
    return text;
}
