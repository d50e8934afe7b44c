// Decoding a PNG straight into the rows of a CQvImage, without Qt's image between: the file is read in blocks by
// offset and the decoder writes each row where the image keeps it, so a read holds little more than the image. The
// pixels, colour model, palette and QvCodecReadNote are those Qt's reader and QImageToQvImage give for every kind
// of PNG (grey of 1 to 16 bits, palette, colour, with alpha or a transparent colour, interlaced or not; gamma is
// not applied). Internal to QvCodec; any thread.
#pragma once

#include "qvcodec/CQvImageCodec.h"
#include "qvimage/CQvImage.h"

class ImageFile;

enum class PngDecodeResult
{
    Decoded,     // `target` (and `note`, when given) hold the image
    Refused,     // broken, cut short, beyond the allocation limit: `target` and `note` untouched
    NotHandled,  // a kind left to Qt (a 1-bit palette of other than two colours): `target` and `note` untouched
};

// Every chunk is first found inside the file (a length the file cannot hold is refused before anything is
// allocated); the decoder keeps no text chunk larger than it needs and no image larger than Qt's allocation limit.
PngDecodeResult DecodePngIntoQvImage(const ImageFile& file, CQvImage& target, QvCodecReadNote* note);
