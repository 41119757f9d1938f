/*
 * Splits a name into stretches of valid UTF-8, converted whole, and stray bytes, each carried as
 * one escape character. Decoding finds the strays with utf8_length; encoding and display find the
 * escapes with is_escape. The two tests must agree on what an escape is, or a name would not
 * survive the round trip.
 */
#include "file_names.h"

#include <cstdint>

namespace Tessarin {

namespace {

constexpr char16_t kEscape = 0xDC00;

bool continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at bytes[i], or 0 when there is
// none: no overlong forms, no surrogates, nothing past U+10FFFF.
qsizetype utf8_length(const QByteArray& bytes, qsizetype i) {
    // Past the end this reads 0, which is no continuation byte, so a sequence cut short there
    // counts as invalid.
    const auto at = [&](qsizetype k) { return i + k < bytes.size() ? static_cast<uint8_t>(bytes[i + k]) : 0; };
    const uint8_t b0 = at(0), b1 = at(1);
    if (b0 < 0x80)
        return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return continuation(b1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would
        // make a surrogate.
        const bool second_ok = b0 == 0xE0 ? b1 >= 0xA0 && b1 <= 0xBF
                               : b0 == 0xED ? b1 >= 0x80 && b1 <= 0x9F
                                            : continuation(b1);
        return second_ok && continuation(at(2)) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        const bool second_ok = b0 == 0xF0 ? b1 >= 0x90 && b1 <= 0xBF
                               : b0 == 0xF4 ? b1 >= 0x80 && b1 <= 0x8F
                                            : continuation(b1);
        return second_ok && continuation(at(2)) && continuation(at(3)) ? 4 : 0;
    }
    return 0;
}

bool is_escape(QStringView name, qsizetype i) {
    const char16_t c = name[i].unicode();
    // A low surrogate after a high one belongs to a real pair: U+10080 is D800 DC80, and its
    // second half must not become byte 80.
    return c >= kEscape + 0x80 && c <= kEscape + 0xFF && (i == 0 || !name[i - 1].isHighSurrogate());
}

}  // namespace

QString decode_file_name(const QByteArray& bytes) {
    QString name;
    qsizetype run = 0;  // start of the valid UTF-8 not yet decoded
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = utf8_length(bytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        // For the bytes 61 FF 62 this appends "a", then U+DCFF follows and run becomes 2; the "b"
        // is added after the loop.
        name += QString::fromUtf8(bytes.constData() + run, i - run);
        name += QChar(kEscape + static_cast<uint8_t>(bytes[i]));
        run = ++i;
    }
    return name + QString::fromUtf8(bytes.constData() + run, bytes.size() - run);
}

QByteArray encode_file_name(const QString& name) {
    QByteArray bytes;
    qsizetype run = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!is_escape(name, i))
            continue;
        bytes += QStringView(name).mid(run, i - run).toUtf8();
        bytes += static_cast<char>(name[i].unicode() - kEscape);
        run = i + 1;
    }
    return bytes + QStringView(name).mid(run).toUtf8();
}

QString shown_file_name(const QString& name) {
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (is_escape(name, i))
            shown[i] = QChar::ReplacementCharacter;
    return shown;
}

}  // namespace Tessarin
