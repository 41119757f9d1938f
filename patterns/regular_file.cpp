#include "regular_file.h"

#include "file_names.h"

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace Tessarin {

namespace {

QString system_reason(int error) {
    return QString::fromStdString(std::generic_category().message(error));
}

QString not_regular(mode_t mode) {
    const QString reason = QStringLiteral("not a regular file");
    if (S_ISDIR(mode))
        return reason + QStringLiteral(" (a directory)");
    if (S_ISFIFO(mode))
        return reason + QStringLiteral(" (a named pipe)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return reason + QStringLiteral(" (a device)");
    if (S_ISSOCK(mode))
        return reason + QStringLiteral(" (a socket)");
    return reason;
}

}  // namespace

void refuse_file(const QString& fname, const QString& reason) {
    throw std::runtime_error((shown_file_name(fname) + QStringLiteral(": ") + reason).toStdString());
}

void open_regular_file(const QString& fname, QFile& file) {
    // The check is made on what was opened, not on the name beforehand, so
    // that nothing can be swapped in between. O_NONBLOCK changes nothing for
    // a regular file; for a FIFO it keeps open() from waiting for a writer.
    const int fd = ::open(encode_file_name(fname).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        refuse_file(fname, system_reason(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        refuse_file(fname, system_reason(error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse_file(fname, not_regular(st.st_mode));
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        refuse_file(fname, file.errorString());
    }
}

}  // namespace Tessarin
