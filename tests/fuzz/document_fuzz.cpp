// The document built from any offer the stored-state reader accepts: it is a PDF, or the build
// stops with the program's own error. A crash, a hang (the fuzzer's time limit) or any other
// exception is a finding.

#include "core/errors.h"
#include "core/json_reader.h"
#include "core/offer.h"
#include "offer_document.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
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
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Offer offer;
    try {
        json::Reader reader(text);
        if (reader.peek() != json::Kind::object)
            return 0;
        offer = Offer::fromJson(reader);
        reader.finish();
    } catch (const json::SyntaxError&) {
        return 0;
    } catch (const JsonTypeError&) {
        return 0;
    }
    try {
        const QByteArray pdf = makeOfferPdf(offer, CompanySettings{}, AppLanguage::hr);
        if (!pdf.startsWith("%PDF-")) {
            std::fprintf(stderr, "the document is no PDF\n");
            std::abort();
        }
    } catch (const Error&) {
        // a clear error, the accepted outcome for an offer that cannot be printed
    }
    return 0;
}
