// Why a read failed, told from the file itself after the fact, so that the reading code stays as it is. The file is
// read as the reader reads it (a regular file within the size limit) and handed to Qt's reader only where the
// codec's own checks let the reader take it: a file the read refused may announce lengths a decoder would allocate
// (a PNG text chunk of 2 GB in a file of 41 bytes), and explaining the refusal must not cost what the refusal saved.
#include "qvcodec/CQvImageCodec.h"
#include "qvcodec/ImageFileBytes.h"
#include "qvcodec/private/AllocationLimit.h"
#include "qvcodec/private/CompleteImageData.h"
#include "qvcodec/private/FormatName.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixelFormat>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QvCodecReadFailure FromErrno(int error)
{
    return error == EACCES || error == EPERM ? QvCodecReadFailure::NoAccess : QvCodecReadFailure::NotFound;
}

// Bytes the decoded picture takes as the reader would hand it over (a 32-bit guess where the header names no
// pixel format).
long long DecodedBytes(const QSize& size, QImage::Format format)
{
    const int bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    return qvcodec::QtImageBytes(size.width(), size.height(), bits);
}

bool IsTooLarge(const QSize& size, QImage::Format format)
{
    if (!size.isValid())
        return false;
    if (size.width() > kQvMaxImageSide || size.height() > kQvMaxImageSide)
        return true;
    const long long decoded = DecodedBytes(size, format);
    return decoded > kQvMaxImageBytes || decoded > qvcodec::ImageAllocationLimitBytes();
}

}  // namespace

QvCodecReadFailure CQvImageCodec::WhyReadFails(const char* path, const char* format, int frame) const
{
    if (!path || !*path)
        return QvCodecReadFailure::NotFound;
    struct stat st {};
    if (::stat(path, &st) != 0)
        return FromErrno(errno);
    if (!S_ISREG(st.st_mode))
        return QvCodecReadFailure::NotAPicture;
    if (static_cast<uint64_t>(st.st_size) > kMaxImageFileBytes)
        return QvCodecReadFailure::TooLarge;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FromErrno(errno);
    ::close(fd);

    const std::string wanted = format ? qvcodec::FormatName(QString::fromUtf8(format)) : std::string();
    if (format && !IsInstalled(wanted))
        return QvCodecReadFailure::NotAPicture;
    QByteArray bytes;
    if (!ReadImageFileBytes(path, bytes))
        return QvCodecReadFailure::Damaged;  // it changed since the stat above
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Telling the format looks at the signature only.
    QImageReader reader(&buffer, QByteArray::fromStdString(wanted));
    reader.setAutoDetectImageFormat(format == nullptr);
    const std::string found = qvcodec::FormatName(QString::fromLatin1(reader.format()));
    if (!IsInstalled(found))
        return QvCodecReadFailure::NotAPicture;
    if (!IsDecodableImageFile(bytes, found, frame, ImageFileCheck::Structure))
        // Not for the decoder: only the size its header states can still tell a picture too large from a damaged one.
        return IsTooLarge(StatedImageSize(bytes, found), QImage::Format_Invalid) ? QvCodecReadFailure::TooLarge
                                                                               : QvCodecReadFailure::Damaged;
    if (frame > 0 && !reader.jumpToImage(frame))
        return QvCodecReadFailure::Damaged;
    return IsTooLarge(reader.size(), reader.imageFormat()) ? QvCodecReadFailure::TooLarge : QvCodecReadFailure::Damaged;
}
