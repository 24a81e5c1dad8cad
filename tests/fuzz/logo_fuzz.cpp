// The company logo from any settings: the first input byte chooses whether the rest is the stored
// Base64 text itself or the bytes of an image (stored as their Base64). Decoding it for the
// screen and for the document gives a logo, the icon or no logo, and never fails otherwise.

#include "document_logo.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>

using namespace merivo;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: libFuzzer ends the process through exit(), and a static application would be
    // destroyed after Qt's own per-thread data, which its font cache still reaches for.
    static const auto* application = new QGuiApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    CompanySettings settings;
    settings.logoData = data[0] % 2 ? QString::fromLatin1(rest) : QString::fromLatin1(rest.toBase64());
    // The screen falls back to the icon; the document decodes what it was given.
    if (previewLogo(settings).isNull())
        std::abort(); // not even the icon
    if (const DataFile printed = loadLogoBytes(settings); printed.bytes)
        QImage::fromData(*printed.bytes).isNull();
    return 0;
}
