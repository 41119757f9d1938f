#pragma once
// File names as the file system keeps them: bytes, nearly always UTF-8. A
// name that is not valid UTF-8 must still reach open() byte for byte, so it
// is carried in a QString losslessly: valid UTF-8 decodes as usual, and each
// byte that is not part of valid UTF-8 (0x80 to 0xFF) becomes the lone low
// surrogate U+DC00 + byte, which no valid UTF-8 decodes to. Encoding turns
// such lone surrogates back into their bytes. A name that is valid UTF-8 is
// the same string as QString::fromUtf8 gives.

#include <QByteArray>
#include <QString>

namespace Tessarin {

QString decode_file_name(const QByteArray& bytes);
QByteArray encode_file_name(const QString& name);
// A decoded name for people to read: every byte that was not valid UTF-8
// shown as U+FFFD, the replacement character.
QString shown_file_name(const QString& name);

}  // namespace Tessarin
