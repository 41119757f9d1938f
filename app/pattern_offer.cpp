#include "pattern_offer.h"

#include <QElapsedTimer>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

#include <chrono>

namespace Tessarin {

namespace {

using namespace Qt::StringLiterals;

// A program that answers does so within milliseconds. Qt gives up on one
// that does not after its timeout and then reports no formats or no data,
// as for an empty clipboard: only the time taken tells the two apart.
constexpr std::chrono::milliseconds kNoAnswer{1000};

const QString kFiles = u"text/uri-list"_s;
const QString kText = u"text/plain"_s;
const QString kUtf8Text = u"text/plain;charset=utf-8"_s;
const QString kHtml = u"text/html"_s;

// The formats offered, without the X11 selection's own targets ("TARGETS",
// "MULTIPLE", "TIMESTAMP"), which name no data. One question.
QStringList offered_formats(const QMimeData& data) {
    QStringList formats = data.formats();
    formats.removeIf([](const QString& format) { return !format.contains(u'/'); });
    return formats;
}

bool is_image(const QString& format) {
    return format.startsWith(u"image/"_s) || format == u"application/x-qt-image"_s;
}

std::optional<QString> first_local_file(const QMimeData& data) {
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return std::nullopt;
}

// text() asks for UTF-8 text before plain text, which would be two waits
// on a program that never answers: only the one offered is asked for.
QString plain_text(const QMimeData& data, const QStringList& formats) {
    if (formats.contains(kUtf8Text))
        return QString::fromUtf8(data.data(kUtf8Text));
    return data.text();
}

// Why there is no pattern to load, when no text is offered.
QString without_text(const QStringList& formats, const QString& holder, qint64 waited_ms) {
    if (formats.isEmpty() && waited_ms >= kNoAnswer.count())
        return u"The program that holds the clipboard did not answer."_s;
    if (formats.isEmpty())
        return holder + u" is empty."_s;
    for (const QString& format : formats)
        if (is_image(format))
            return holder + u" holds no text: it holds an image."_s;
    return holder + u" holds no text: it holds data of the kind \""_s + formats.front() + u"\"."_s;
}

}  // namespace

bool offers_pattern(const QMimeData* data) {
    if (!data)
        return false;
    const QStringList formats = offered_formats(*data);
    if (formats.contains(kFiles))
        return first_local_file(*data).has_value();
    return formats.contains(kText) || formats.contains(kUtf8Text) || formats.contains(kHtml);
}

PatternOffer read_offer(const QMimeData* data, OfferedBy by) {
    const QString holder = by == OfferedBy::Paste ? u"The clipboard"_s : u"What was dropped"_s;
    if (!data)
        return {std::nullopt, holder + u" is empty."_s};
    QElapsedTimer waited;
    waited.start();
    const QStringList formats = offered_formats(*data);
    if (formats.contains(kFiles)) {
        if (std::optional<QString> file = first_local_file(*data))
            return {Command{Command::Kind::DroppedFile, *file}, {}};
        return {std::nullopt, holder + u" holds a link, not a file on this computer."_s};
    }
    Command command{by == OfferedBy::Paste ? Command::Kind::Text : Command::Kind::DroppedText, {}};
    if (formats.contains(kText) || formats.contains(kUtf8Text)) {
        command.value = plain_text(*data, formats);
    } else if (formats.contains(kHtml)) {
        command.value = data->html();
        command.html = true;
    } else {
        return {std::nullopt, without_text(formats, holder, waited.elapsed())};
    }
    if (command.value.isEmpty() && waited.elapsed() >= kNoAnswer.count())
        return {std::nullopt, u"The program that holds the clipboard did not answer."_s};
    return {std::move(command), {}};
}

}  // namespace Tessarin
