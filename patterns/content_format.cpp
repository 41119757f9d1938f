#include "content_format.h"

#include "content_rules.h"
#include "life106.h"
#include "pattern_formats.h"
#include "pattern_stream.h"
#include "rendall_header.h"

#include <QStringView>

#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

namespace Tessarin {

namespace {

// The Life reader lowercases non-ASCII text fully, but no character other
// than an ASCII letter lowers to one that the RLE header, the Life 1.06
// title or a rule's line start is made of, so lowering ASCII alone gives the
// same answers.
constexpr char16_t ascii_lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Trimmed lines fed in pieces, one line after another, until one decides.
class ReaderSniffer {
public:
    void feed(QStringView piece);
    // The line has ended: the verdict of the first rule that decides, and
    // its row of the table.
    std::pair<ContentVerdict, const PatternFormat*> endLine();
    bool sawControl() const { return control_; }
    // For a refusal: the first row that was no row of cells, cut short.
    QString prose() const;

private:
    static constexpr size_t kHead = 10;  // characters of a line that the rules see

    void feedLowered(QStringView lowered);
    void keepShown(QStringView part);
    std::pair<ContentVerdict, const PatternFormat*> decide();

    bool seen_line_ = false;  // a non-empty line has ended
    bool seen_row_ = false;   // a line that is neither empty nor "#" has ended
    // The current line, lowered.
    std::optional<ContentLine::Kind> kind_;  // none while it is empty
    RendallHeader header_;
    Life106Title title_;
    char16_t head_[kHead] = {};  // its first characters
    size_t head_size_ = 0;
    bool star_ = false, big_o_ = false;
    bool odd_ = false;  // a character that no row of cells holds
    // Its first characters as they stand, for the notice.
    static constexpr qsizetype kShown = 60;
    char16_t shown_[kShown + 1] = {};
    qsizetype shown_size_ = 0;
    bool shown_more_ = false;  // more than white space came after it
    bool control_ = false;  // in any line so far
    bool seen_bang_ = false;
    QString odd_row_;  // the first row that held other characters
    bool odd_row_cut_ = false;  // and it went on past what was kept of it
};

// The characters of a plaintext row: "O", and what the plaintext reader
// takes as dead and real files hold in rows, white space of every kind
// among them (a form feed ending a line is no letter).
bool in_row_of_cells(char16_t c) {
    return c == u'.' || c == u'O' || c == u'o' || c == u'*' || QChar::isSpace(c);
}

void ReaderSniffer::feed(QStringView piece) {
    if (!kind_) {
        qsizetype i = 0;
        while (i < piece.size() && piece[i].isSpace())
            ++i;
        if (i == piece.size())
            return;
        piece = piece.mid(i);
        const char16_t c = piece[0].unicode();
        kind_ = c == u'#' ? ContentLine::Kind::Hash : c == u'!' ? ContentLine::Kind::Bang : ContentLine::Kind::Row;
    }
    char16_t lowered[256];
    while (!piece.isEmpty()) {
        const QStringView part = piece.left(qsizetype(std::size(lowered)));
        for (qsizetype i = 0; i < part.size(); ++i) {
            const char16_t c = part[i].unicode();
            star_ |= c == u'*';
            big_o_ |= c == u'O';
            odd_ |= !in_row_of_cells(c);
            control_ |= c < u' ' && (c < u'\t' || c > u'\r');
            lowered[i] = ascii_lower(c);
        }
        feedLowered(QStringView(lowered, part.size()));
        keepShown(part);
        piece = piece.mid(part.size());
    }
}

void ReaderSniffer::feedLowered(QStringView lowered) {
    // The Life reader looks for a header on the first line and on the first
    // row after "#" lines (its content rule tells which), for the title on
    // the first line only.
    if (!seen_row_)
        header_.feed(lowered);
    if (!seen_line_)
        title_.feed(lowered);
    for (qsizetype i = 0; i < lowered.size() && head_size_ < std::size(head_); ++i)
        head_[head_size_++] = lowered[i].unicode();
}

void ReaderSniffer::keepShown(QStringView part) {
    qsizetype i = 0;
    for (; i < part.size() && shown_size_ <= kShown; ++i)
        shown_[shown_size_++] = part[i].unicode();
    // Past what is kept, only whether more than white space follows counts.
    for (; i < part.size() && !shown_more_; ++i)
        shown_more_ = !part[i].isSpace();
}

QString ReaderSniffer::prose() const {
    if (odd_row_.size() <= kShown && !odd_row_cut_)
        return odd_row_;
    return odd_row_.left(kShown).trimmed() + u'\u2026';
}

std::pair<ContentVerdict, const PatternFormat*> ReaderSniffer::decide() {
    header_.endLine();
    const bool row = *kind_ == ContentLine::Kind::Row;
    const bool after_odd_row = !odd_row_.isEmpty();
    if (row && odd_ && odd_row_.isEmpty()) {
        // Not fromUtf16, which would take a leading U+FEFF for a byte-order
        // mark and drop it from the quoted line.
        odd_row_ = QString(reinterpret_cast<const QChar*>(shown_), shown_size_).trimmed();
        odd_row_cut_ = shown_more_;
    }
    const ContentLine line{
        .kind = *kind_,
        .first = !seen_line_,
        .after_hash_only = !seen_row_,
        .head = std::u16string_view(head_, head_size_),
        .rle_header = header_.found(),
        .life106_title = !seen_line_ && title_.matched(),
        .star = star_,
        .big_o = big_o_,
        .cells_only = !odd_,
        .after_bang = seen_bang_,
        .after_odd_row = after_odd_row,
    };
    for (const PatternFormat& format : kPatternFormats)
        if (const ContentVerdict verdict = format.content_rule(line); verdict != ContentVerdict::Undecided)
            return {verdict, &format};
    return {ContentVerdict::Undecided, nullptr};
}

std::pair<ContentVerdict, const PatternFormat*> ReaderSniffer::endLine() {
    if (!kind_)
        return {ContentVerdict::Undecided, nullptr};
    const auto decided = decide();
    seen_line_ = true;
    seen_row_ |= kind_ != ContentLine::Kind::Hash;
    seen_bang_ |= kind_ == ContentLine::Kind::Bang;
    kind_.reset();
    header_ = RendallHeader();
    head_size_ = 0;
    shown_size_ = 0;
    shown_more_ = false;
    star_ = big_o_ = odd_ = false;
    return decided;
}

}  // namespace

ContentChoice reader_for_content(PatternStream& sr) {
    ReaderSniffer sniffer;
    LinePiece piece;
    while (sr.readLinePiece(piece)) {
        sniffer.feed(piece.text);
        // Binary data need not be read to a line end, which it may lack.
        if (sniffer.sawControl())
            return {.format = nullptr, .refusal = ContentChoice::Refusal::Binary};
        if (!piece.last)
            continue;
        const auto [verdict, format] = sniffer.endLine();
        if (verdict == ContentVerdict::Picks)
            return {.format = format};
        if (verdict == ContentVerdict::Refuses)
            return {.format = nullptr, .refusal = ContentChoice::Refusal::Prose, .prose = sniffer.prose()};
    }
    return {.format = &kUndecidedFormat};
}

}  // namespace Tessarin
