#include "render_command.h"

#include "document_faces.h"
#include "options.h"
#include "output_target.h"
#include "stored_archive.h"

#include "core/app_language.h"
#include "core/catalogue.h"
#include "core/company_settings.h"
#include "core/data_file.h"
#include "core/errors.h"
#include "core/json_sources.h"
#include "core/nul_text.h"
#include "core/offer.h"
#include "document_logo.h"
#include "jpeg_module.h"
#include "offer_document.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <optional>

namespace merivo::cli {

namespace {

struct Request {
    QString format; // "pdf" or "jpg"
    QString offerPath;
    QString settingsPath;
    QString language;
    QString outputPath;
    bool force = false; // an existing output file may be replaced
};

constexpr qint64 inputFileSizeLimit = 32 * bytesPerMegabyte;

Request parse(const QStringList& arguments) {
    if (arguments.isEmpty())
        throw InputError{QStringLiteral("missing command: pdf or jpg (see merivo --help)")};
    Request request;
    request.format = arguments.first();
    if (request.format != QLatin1String("pdf") && request.format != QLatin1String("jpg"))
        throw InputError{
            QStringLiteral("unknown command '%1': use pdf or jpg (see merivo --help)").arg(request.format)};

    const QMap<QString, QString> options = readOptions(arguments,
                                                       {QStringLiteral("--offer"), QStringLiteral("--settings"),
                                                        QStringLiteral("--language"), QStringLiteral("--output")},
                                                       {QStringLiteral("--force")});
    request.offerPath = options.value(QStringLiteral("--offer"));
    request.settingsPath = options.value(QStringLiteral("--settings"));
    request.language = options.value(QStringLiteral("--language"));
    request.outputPath = options.value(QStringLiteral("--output"));
    request.force = options.contains(QStringLiteral("--force"));
    if (request.offerPath.isEmpty())
        throw InputError{QStringLiteral("missing --offer OFFER.json")};
    if (request.outputPath.isEmpty())
        throw InputError{QStringLiteral("missing --output FILE")};
    return request;
}

QJsonObject readJsonObject(const QString& path, const char* what) {
    // No offer or settings file comes near the bound; a larger one would only take minutes and
    // gigabytes before failing somewhere deeper. A FIFO or a device is refused at once.
    const DataFile file = readDataFile(path, inputFileSizeLimit);
    if (file.missing)
        throw InputError{QStringLiteral("%1 file not found: %2").arg(QLatin1String(what), path)};
    if (!file.bytes)
        throw InputError{
            QStringLiteral("cannot read %1 file %2: it is %3").arg(QLatin1String(what), path, file.refusal)};
    QJsonParseError error{};
    const QJsonDocument document = json::parseDocumentWithQt(*file.bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw InputError{
            QStringLiteral("invalid JSON in %1 (at byte %2): %3").arg(path).arg(error.offset).arg(error.errorString())};
    if (!document.isObject())
        throw InputError{QStringLiteral("%1 must hold one JSON object: %2").arg(QLatin1String(what), path)};
    if (const auto field = fieldWithNul(document.object()))
        throw InputError{
            QStringLiteral("the %1 in %2: the field %3 holds a NUL character").arg(QLatin1String(what), path, *field)};
    return document.object();
}

template <typename Record> Record recordOf(const QJsonObject& object, const QString& path) {
    try {
        return Record::fromJson(object);
    } catch (const JsonTypeError& error) {
        throw InputError{QStringLiteral("wrong value in %1: %2").arg(path, error.message())};
    }
}

// The logo file the settings name when it is not there (the document then carries the program's
// icon, as the program's own documents do); empty when there is none to miss.
QString missingLogoFile(const std::optional<CompanySettings>& settings) {
    if (!settings || !settings->logoData.trimmed().isEmpty())
        return {};
    const QString path = settings->logoPath.trimmed();
    return !path.isEmpty() && checkDataFile(path).missing ? path : QString();
}

} // namespace

QString helpText() {
    return QStringLiteral(
        "Usage: merivo pdf|jpg --offer OFFER.json [--settings SETTINGS.json] [--language hr|en|de|it|sl]\n"
        "                      --output OUT\n"
        "       merivo pdf --all --output FOLDER [--store PATH] [--language hr|en|de|it|sl]\n"
        "\n"
        "Renders one offer as the program's preview exports it, without a screen:\n"
        "  pdf   the offer document as an A4 PDF\n"
        "  jpg   its first page as a JPEG picture (150 dpi, quality 95)\n"
        "\n"
        "  --offer FILE      one offer in the stored JSON form\n"
        "  --settings FILE   one company-settings object (logo and language); optional\n"
        "  --language CODE   language of the document's texts; default: the settings' language, else hr\n"
        "  --output FILE     where to write; written whole or not at all; never a device, FIFO or folder\n"
        "  --force           replace FILE when it exists (without it, an existing file is kept)\n"
        "  --all             every offer of the store: one PDF each in FOLDER under the name the\n"
        "                    program's PDF export gives it (ponuda_NUMBER.pdf), numbered instead of\n"
        "                    writing over a file that is there; the settings' logo and language\n"
        "  --store PATH      the store to read (default: the program's own); it is not changed\n"
        "  --help            this text\n"
        "\n"
        "Exit codes: 0 written; 1 the document could not be built or written (for example a logo that\n"
        "is no image); 2 bad input (a missing or unreadable file, invalid JSON, a value of the wrong\n"
        "type, an unknown option or language). On failure one line goes to standard error and no\n"
        "output file is left behind. With --all, an offer that cannot be read or built is reported and\n"
        "skipped, the others are written, and the exit code is 1.\n");
}

Outcome runRenderCommand(const QStringList& arguments) {
    try {
        const Request request = parse(arguments);
        // The program's store is never a document's place, nor are the files the document is made of.
        checkOutputTarget(request.outputPath, OutputKind::File, request.force,
                          storeFiles(defaultStorePath()) << request.offerPath << request.settingsPath);
        const QJsonObject offerObject = readJsonObject(request.offerPath, "offer");
        const Offer offer = recordOf<Offer>(offerObject, request.offerPath);
        QJsonObject settingsObject;
        std::optional<CompanySettings> settings;
        if (!request.settingsPath.isEmpty()) {
            settingsObject = readJsonObject(request.settingsPath, "settings");
            settings = recordOf<CompanySettings>(settingsObject, request.settingsPath);
        }
        const AppLanguage language = documentLanguage(request.language, settings);
        // Nothing has asked Qt for a font yet.
        if (documentFacesDrawEveryText({offerObject, settingsObject}))
            findNoSystemFonts();
        // Qt's PDF engine asks the image plug-ins whether one writes JPEG before it embeds any
        // picture, which loads all nine and their libraries (TIFF, WebP, MNG and more). A document
        // that none of them is needed for is built with none to be found.
        if (request.format == QLatin1String("pdf") &&
            !documentNeedsImagePlugins(offer, settings.value_or(CompanySettings{})))
            QCoreApplication::setLibraryPaths({});

        const QByteArray pdf = makeOfferPdf(offer, settings.value_or(CompanySettings{}), language);
        const QByteArray output = request.format == QLatin1String("pdf") ? pdf : pageAsJpeg(pdf, 0);
        writeOutputFile(request.outputPath, output, FileAccess::Usual, request.force);
        // Written without a logo or without the QR code: the user learns why (a logo path naming a
        // device, say, or an offer whose details are too long for any QR code), as the preview says.
        QStringList leftOut;
        if (const DataFile logo = loadLogoBytes(settings.value_or(CompanySettings{})); !logo.bytes)
            leftOut << QStringLiteral("written without a logo: ") + logo.refusal;
        else if (const QString missing = missingLogoFile(settings); !missing.isEmpty())
            leftOut
                << QStringLiteral("written with the program's icon as logo: the logo file %1 is missing").arg(missing);
        if (!qrCodeFits(offer))
            leftOut << QStringLiteral("written without a QR code: ") + text::tr("qrLeftOut", language);
        return {Success, leftOut.join(QStringLiteral("; "))};
    } catch (const InputError& error) {
        return {BadInput, error.message};
    } catch (const Error& error) {
        return {BuildFailed, error.message()};
    }
}

} // namespace merivo::cli
