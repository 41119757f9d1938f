#include "content_format.h"

#include "life106.h"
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
// title or "#p" is made of, so lowering ASCII alone gives the same answers.
constexpr char16_t ascii_lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Trimmed lines fed in pieces, one line after another, until one decides.
class ReaderSniffer {
public:
    void feed(QStringView piece);
    // The line has ended: the reader it asks for, if it decides.
    std::optional<ContentReader> endLine();
    bool sawControl() const { return control_; }
    // For Prose: the first row that is no row of cells, trimmed and cut short.
    QString prose() const;

private:
    enum class Kind { Empty, Hash, Bang, Row };
    static constexpr std::u16string_view kLife105 = u"#life 1.05";

    void feedLowered(QStringView lowered);
    std::optional<ContentReader> decide();
    std::optional<ContentReader> decideRow();
    void keepShown(QStringView part);
    bool startsWith(std::u16string_view text) const { return std::u16string_view(head_, head_size_).starts_with(text); }

    bool seen_line_ = false;  // a non-empty line has ended
    bool seen_row_ = false;   // a line that is neither empty nor "#" has ended
    // The current line, lowered.
    Kind kind_ = Kind::Empty;
    RendallHeader header_;
    Life106Title title_;
    char16_t head_[kLife105.size()] = {};  // its first characters
    size_t head_size_ = 0;
    bool star_ = false, big_o_ = false;
    bool odd_ = false;  // a character that is none of a plaintext row's
    // Its first characters as they stand, for the notice.
    static constexpr qsizetype kShown = 60;
    char16_t shown_[kShown + 1] = {};
    qsizetype shown_size_ = 0;
    bool control_ = false;      // in any line so far
    bool bang_ = false;         // a "!" line came
    QString odd_row_;           // the first row that held an odd character
};

// What the plaintext reader reads as a row: "O" alive, the rest dead, of
// which only these are in rows that real plaintext files hold.
constexpr bool in_plaintext_row(char16_t c) {
    return c == u'.' || c == u'O' || c == u'o' || c == u'*' || c == u' ' || c == u'\t' || c == u'\u00a0';
}

void ReaderSniffer::feed(QStringView piece) {
    if (kind_ == Kind::Empty) {
        qsizetype i = 0;
        while (i < piece.size() && piece[i].isSpace())
            ++i;
        if (i == piece.size())
            return;
        piece = piece.mid(i);
        const char16_t c = piece[0].unicode();
        kind_ = c == u'#' ? Kind::Hash : c == u'!' ? Kind::Bang : Kind::Row;
    }
    char16_t lowered[256];
    while (!piece.isEmpty()) {
        const QStringView part = piece.left(qsizetype(std::size(lowered)));
        for (qsizetype i = 0; i < part.size(); ++i) {
            const char16_t c = part[i].unicode();
            star_ |= c == u'*';
            big_o_ |= c == u'O';
            odd_ |= !in_plaintext_row(c);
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
    // row after "#" lines (decide() tells which), for the title on the first
    // line only.
    if (!seen_row_)
        header_.feed(lowered);
    if (!seen_line_)
        title_.feed(lowered);
    for (qsizetype i = 0; i < lowered.size() && head_size_ < std::size(head_); ++i)
        head_[head_size_++] = lowered[i].unicode();
}

std::optional<ContentReader> ReaderSniffer::decide() {
    header_.endLine();
    const bool header_line = !seen_line_ || (kind_ == Kind::Row && !seen_row_);
    if (header_line && header_.found())
        return ContentReader::Life;
    if (!seen_line_ && title_.matched())
        return ContentReader::Life;
    switch (kind_) {
    case Kind::Hash:
        if (startsWith(u"#p") || startsWith(kLife105))
            return ContentReader::Life;
        return std::nullopt;
    case Kind::Bang:
        bang_ = true;
        return std::nullopt;
    case Kind::Row:
        return decideRow();
    case Kind::Empty:
        break;
    }
    return std::nullopt;
}

std::optional<ContentReader> ReaderSniffer::decideRow() {
    if (odd_ && odd_row_.isEmpty())
        odd_row_ = QString::fromUtf16(shown_, shown_size_).trimmed();
    if (bang_ || big_o_)
        return odd_row_.isEmpty() ? ContentReader::Plaintext : ContentReader::Prose;
    if (star_)
        return ContentReader::Life;
    return std::nullopt;
}

void ReaderSniffer::keepShown(QStringView part) {
    for (qsizetype i = 0; i < part.size() && shown_size_ <= kShown; ++i)
        shown_[shown_size_++] = part[i].unicode();
}

QString ReaderSniffer::prose() const {
    if (odd_row_.size() <= kShown)
        return odd_row_;
    return odd_row_.left(kShown).trimmed() + u'\u2026';
}

std::optional<ContentReader> ReaderSniffer::endLine() {
    if (kind_ == Kind::Empty)
        return std::nullopt;
    const std::optional<ContentReader> reader = decide();
    seen_line_ = true;
    seen_row_ |= kind_ != Kind::Hash;
    kind_ = Kind::Empty;
    header_ = RendallHeader();
    head_size_ = 0;
    shown_size_ = 0;
    star_ = big_o_ = odd_ = false;
    return reader;
}

}  // namespace

ContentReading reader_for_content(PatternStream& sr) {
    ReaderSniffer sniffer;
    LinePiece piece;
    while (sr.readLinePiece(piece)) {
        sniffer.feed(piece.text);
        // Binary data need not be read to a line end, which it may lack.
        if (sniffer.sawControl())
            return {ContentReader::Binary, {}};
        if (!piece.last)
            continue;
        if (const std::optional<ContentReader> reader = sniffer.endLine())
            return {*reader, *reader == ContentReader::Prose ? sniffer.prose() : QString()};
    }
    return {ContentReader::Plaintext, {}};
}

}  // namespace Tessarin
