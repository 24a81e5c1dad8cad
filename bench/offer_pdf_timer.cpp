// Times makeOfferPdf in process on one offer file, the way the comparison programs time their own
// builds: one warm-up, then REPS timed builds printed as {"times_ms":[...]}.
// usage: offer_pdf_timer OFFER.json SETTINGS.json REPS

#include "core/app_language.h"
#include "core/company_settings.h"
#include "core/offer.h"
#include "offer_document.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace merivo;

namespace {

QJsonObject readObject(const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 4) {
        std::fputs("usage: offer_pdf_timer OFFER.json SETTINGS.json REPS\n", stderr);
        return 2;
    }
    const Offer offer = Offer::fromJson(readObject(argv[1]));
    const CompanySettings settings = CompanySettings::fromJson(readObject(argv[2]));
    const int reps = std::atoi(argv[3]);
    makeOfferPdf(offer, settings, AppLanguage::hr);
    std::printf("{\"times_ms\":[");
    for (int i = 0; i < reps; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray pdf = makeOfferPdf(offer, settings, AppLanguage::hr);
        std::printf("%s%.3f", i ? "," : "", double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("]}\n");
    return 0;
}
