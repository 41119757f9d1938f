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
    // The line has ended: the reader it asks for, if it decides.
    const PatternFormat* endLine();
    bool sawControl() const { return control_; }

private:
    static constexpr size_t kHead = 10;  // characters of a line that the rules see

    void feedLowered(QStringView lowered);
    const PatternFormat* decide();

    bool seen_line_ = false;  // a non-empty line has ended
    bool seen_row_ = false;   // a line that is neither empty nor "#" has ended
    // The current line, lowered.
    std::optional<ContentLine::Kind> kind_;  // none while it is empty
    RendallHeader header_;
    Life106Title title_;
    char16_t head_[kHead] = {};  // its first characters
    size_t head_size_ = 0;
    bool star_ = false, big_o_ = false;
    bool control_ = false;  // in any line so far
};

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
            control_ |= c < u' ' && (c < u'\t' || c > u'\r');
            lowered[i] = ascii_lower(c);
        }
        feedLowered(QStringView(lowered, part.size()));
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

const PatternFormat* ReaderSniffer::decide() {
    header_.endLine();
    const ContentLine line{
        .kind = *kind_,
        .first = !seen_line_,
        .after_hash_only = !seen_row_,
        .head = std::u16string_view(head_, head_size_),
        .rle_header = header_.found(),
        .life106_title = !seen_line_ && title_.matched(),
        .star = star_,
        .big_o = big_o_,
    };
    for (const PatternFormat& format : kPatternFormats)
        if (format.content_rule(line) == ContentVerdict::Picks)
            return &format;
    return nullptr;
}

const PatternFormat* ReaderSniffer::endLine() {
    if (!kind_)
        return nullptr;
    const PatternFormat* format = decide();
    seen_line_ = true;
    seen_row_ |= kind_ != ContentLine::Kind::Hash;
    kind_.reset();
    header_ = RendallHeader();
    head_size_ = 0;
    star_ = big_o_ = false;
    return format;
}

}  // namespace

ContentChoice reader_for_content(PatternStream& sr) {
    ReaderSniffer sniffer;
    LinePiece piece;
    while (sr.readLinePiece(piece)) {
        sniffer.feed(piece.text);
        // Binary data need not be read to a line end, which it may lack.
        if (sniffer.sawControl())
            return {nullptr, ContentChoice::Refusal::Binary};
        if (!piece.last)
            continue;
        if (const PatternFormat* format = sniffer.endLine())
            return {format};
    }
    return {&kUndecidedFormat};
}

}  // namespace Tessarin
