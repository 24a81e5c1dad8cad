/*
 * Checks the table of interface texts from several sides: its exact list of keys, the keys that
 * the program's own sources ask for, and the texts in each language. The source check reads the
 * .cpp and .h files under app and cli at run time, so it needs the source tree at
 * MERIVO_SOURCE_DIR. Most tests read the entries directly or pass a language to tr; the lookup
 * through trc depends on the global currentAppLanguage, which a guard puts back afterwards.
 */
#include "core/app_language.h"
#include "core/catalogue.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using merivo::allAppLanguages;
using merivo::AppLanguage;
using merivo::languageIndex;
using merivo::text::catalogueEntries;
using merivo::text::CatalogueEntry;
using namespace Qt::StringLiterals;

namespace {

// Walks the entries from the start and compares by content. An unknown key gives nullptr, so
// callers have to check before they use the result.
const CatalogueEntry* findEntry(std::string_view key) {
    for (const CatalogueEntry& entry : catalogueEntries()) {
        if (key == entry.key)
            return &entry;
    }
    return nullptr;
}

// Reads the entry's slot directly and not through tr, so lookups can be compared with a result
// that does not come from the lookup itself.
QString textOf(const CatalogueEntry& entry, AppLanguage language) {
    return QString::fromUtf8(entry.texts[static_cast<std::size_t>(languageIndex(language))]);
}

// Restores the interface language a test changed, so tests stay independent of each other.
struct LanguageGuard {
    // Taken when the guard is created, so the guard has to stand before the first change of
    // language. The destructor also runs when a failed ASSERT leaves the test early.
    AppLanguage saved = merivo::currentAppLanguage;
    ~LanguageGuard() { merivo::currentAppLanguage = saved; }
};

} // namespace

// The list is compared as a whole, so adding, removing or moving a catalogue entry means making
// the same change here, at the same position.
TEST(Catalogue, HoldsExactlyTheKnownKeysInOrder) {
    // clang-format off
    const std::vector<std::string> expected{
        "settings", "companyData", "companyLogo", "chooseLogo", "removeLogo", "logoHint", "companyName",
        "address", "oibLabel", "phone", "email", "offerNote", "saveSettings", "language", "priceList",
        "appTitle", "offerLabel", "newOffer", "newOfferSub", "archive", "savedOffers", "priceItems",
        "deleteOffer", "cancel", "delete", "openEdit", "noOffers", "save", "saveOffer", "offerData",
        "offerNumber", "autoNumber", "date", "time", "place", "offerType", "client", "nameOrCompany",
        "clientAddress", "object", "items", "noItems", "edit", "addItem", "addMany", "discount", "currency",
        "eur", "bam", "vat", "vatRate", "subtotal", "vatAmount", "payable", "previousWorks", "addPhotos",
        "note", "priceListChoose", "selectAll", "clear", "addSelected", "material", "labor", "quantity",
        "unit", "otherUnit", "unitHint", "unitPrice", "newItem", "editItem", "saveItem", "itemName",
        "settingsTitle", "priceOrder", "saveOrder", "priceOrderHint", "newPrice", "priceName", "price",
        "dragHint", "pdfDescription", "pdfQty", "pdfAmount", "pdfImportant", "pdfClient", "pdfObject",
        "pdfNote", "pdfPrevious", "pdfScan", "deleteConfirm", "previousWorksHint", "enterName",
        "enterQuantity", "numberLabel", "telLabel", "type", "typeLabel", "laborMaterial", "print", "saveJpg",
        "sendEmail", "pdfSaved", "pdfNotSaved", "jpgSaved", "pdfError", "jpgError", "printError", "sendError",
        "savePdf", "saveFailed", "entriesSetAside", "searchOffers", "shownCount", "nothingFound", "month",
        "year", "allMonths", "allYears", "offerStatus", "allStatuses", "statusDraft", "statusSent",
        "statusAccepted", "statusDeclined", "duplicate", "openOffers", "qrLeftOut",
        // Choosing the database
        "database", "thisComputer", "sharedServer", "databaseHint", "serverHost", "serverPort", "databaseName",
        "databaseUser", "databasePassword", "passwordHint", "requireTls", "testConnection", "useDatabase",
        "testingConnection", "connectionReady", "connectionEmpty", "connectionOlderSchema", "connectionNoReadRight",
        "connectionCannotSetUp", "connectionCannotUpgrade", "connectionReadOnly", "connectionNewerSchema",
        "serverUnreachable", "wrongPassword", "noSuchDatabase", "tlsUnavailable", "connectionNotAllowed",
        "unsafePasswordFile", "connectionFailed", "passwordKept", "noKeyring", "databaseChoiceSaved",
        "databaseChoiceNotSaved",
        // The store
        "storeUnreadable", "storeKeptAsItWas", "tryAgain", "backupFailed", "unsavedChanges", "closeAnyway", "showInFolder",
        // Figures a client can check
        "amountTooLarge", "numberUnreadable", "numberUnreadableApplies", "numberTooLarge", "percentRange",
        // The desktop experience
        "offerCountOne", "offerCountTwo", "offerCountFew", "offerCountOther", "priceCountOne", "priceCountTwo",
        "priceCountFew", "priceCountOther", "addedCountOne", "addedCountTwo", "addedCountFew", "addedCountOther",
        "alreadyInOfferOne", "alreadyInOfferTwo", "alreadyInOfferFew", "alreadyInOfferOther", "unsavedTitle",
        "unsavedQuestion", "discard", "stay", "saved", "back", "totals", "loading", "removePhoto", "photoNumber",
        "discountHint", "printPreview", "fitWholePage", "imageUnavailable", "logoLoadError", "logoLoaded",
        "logoEmpty", "logoNotImage", "emailBodySaved", "emailProgramFailed", "exportUnavailable", "noFileDialog",
        "noDocumentsFolder", "noDownloadsFolder", "noPicturesFolder", "noFolderToSaveInto", "folderNotCreated",
        "fileNotWritten", "printUnreadable", "printPagesMissing", "printerNotStarted", "printerRefusedPage",
        "printerNotFinished", "printNotPdf", "emptyPriceListHint",
        // Two people saving the same offer
        "conflictTitle", "conflictSaved", "conflictQuestion", "keepTheirs", "keepTheirsHint", "saveMineAsNew",
        "saveMineAsNewHint", "overwriteTheirs", "overwriteTheirsHint", "offerSavedAgainAsNew", "offerRenumbered",
        // The shared server not answering
        "serverAway", "serverBack", "serverAwayAtStart",
        // Card menus for screen readers, and errors of photos and documents in every language
        "showMenu", "photoFolderNotCreated", "photoNotRead", "photoNotWritten",
        "fileMissing", "fileNotRegular", "fileTooLarge", "fileUnreadable", "fileOnAnotherComputer",
        // The document's own failures, in the language it is built in
        "photoRefused", "photoNotAnImage", "logoNotReadable", "pdfNotStarted", "pdfNotWritten", "fontNotLoaded",
        "jpgNotConverted", "jpgNotGenerated", "imagesFilter",
        // Why changes were not stored
        "storeNotReadYet", "storeUnreadNothingWritten", "storeKeptRefusingOffers",
        // Another kind of file in the archive's place
        "storeNotAnArchive",
        // Why the store failed
        "storeDiskFull", "storeNoPermission", "storeBusy", "storeHeldBy", "storeDamaged", "storeDiskError",
        "storeNewerVersion",
        // The document's options, what the price editor did, and the About screen
        "pdfUnitPrice", "documentOptions", "showUnitPrices", "priceAddedUnsaved", "priceChangedUnsaved",
        "aboutMerivo", "version", "licence", "dataFolder", "backupsFolder", "photoCacheFolder", "openFolder",
        "qtVersion", "folderNotOpened"};
    // clang-format on
    std::vector<std::string> actual;
    for (const CatalogueEntry& entry : catalogueEntries())
        actual.emplace_back(entry.key);
    EXPECT_EQ(actual, expected);
    // Needed beside the comparison above: a key entered twice both in the catalogue and in this
    // list would pass there. The set keeps one of each, so its size falls below the vector's.
    EXPECT_EQ(std::set<std::string>(actual.begin(), actual.end()).size(), actual.size()) << "duplicate key";
}

// The keys the program's sources ask the catalogue for: every text literal inside a call of
// text::trc or text::tr, both sides of a choice included ("newItem" : "editItem").
std::set<std::string> keysAskedForInSources() {
    // Captures the text between the bracket after tr or trc and the first closing bracket that is
    // followed by one of the listed signs, never passing a semicolon. From trc(isNew ? "newItem" :
    // "editItem"); it takes the whole choice, and the second pattern then finds both keys. The
    // word boundary keeps names that merely end in tr, such as str(, out of the result.
    static const QRegularExpression call(QStringLiteral(R"re(\btrc?\(([^;]*?)\)\s*[;,)+<:.?])re"));
    // Accepts only literals made of letters and digits that begin with a letter, so texts with
    // spaces or punctuation are not taken for keys. The re delimiter is required here, because the
    // pattern itself contains a bracket followed by a quote, which would end a plain raw string.
    static const QRegularExpression literal(QStringLiteral(R"re("([A-Za-z][A-Za-z0-9]*)")re"));
    std::set<std::string> keys;
    for (const char* folder : {"app", "cli"}) {
        QDirIterator files(QStringLiteral(MERIVO_SOURCE_DIR "/") + QLatin1String(folder), {u"*.cpp"_s, u"*.h"_s},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // A file that cannot be opened is passed over without a message; the minimum number of
            // keys in the test below catches the case where little or nothing was read. The file
            // of entries is left out, so that the catalogue's own contents do not count as
            // requests.
            if (!file.open(QIODevice::ReadOnly) || file.fileName().endsWith(u"catalogue_entries.cpp"))
                continue;
            const QString source = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch& found : call.globalMatch(source)) {
                for (const QRegularExpressionMatch& key : literal.globalMatch(found.captured(1)))
                    keys.insert(key.captured(1).toStdString());
            }
        }
    }
    // As a set, a key used in many places is returned once, and in sorted order.
    return keys;
}

TEST(Catalogue, EveryKeyTheProgramAsksForHasATextInEveryLanguage) {
    const std::set<std::string> asked = keysAskedForInSources();
    // With an empty set the loop below would run no checks and the test would pass, for example
    // when the source folder has moved. ASSERT stops the test here instead.
    ASSERT_GT(asked.size(), 50u) << "the sources were not found or not read";
    for (const std::string& key : asked) {
        const CatalogueEntry* entry = findEntry(key);
        // Has to be an ASSERT, since the entry is dereferenced next. The test therefore ends at
        // the first missing key, and further ones show up only after that one is added.
        ASSERT_NE(entry, nullptr) << "the code asks for \"" << key << "\", which the catalogue does not hold";
        for (AppLanguage language : allAppLanguages)
            EXPECT_FALSE(textOf(*entry, language).isEmpty()) << key << " " << languageIndex(language);
    }
}

TEST(Catalogue, EveryEntryHasATextInEveryLanguage) {
    for (const CatalogueEntry& entry : catalogueEntries()) {
        // Goes through the slots of the array and not through allAppLanguages, so a slot that no
        // language in that list points to would be checked as well.
        for (std::size_t i = 0; i < entry.texts.size(); ++i) {
            // The pointer is tested first, because strlen must not be given null. An entry with
            // fewer texts than slots would have null in the remaining ones.
            EXPECT_TRUE(entry.texts[i] && std::strlen(entry.texts[i]) > 0) << entry.key << " language " << i;
        }
    }
}

TEST(Catalogue, FixedTextsAndSharedTexts) {
    struct Fixed {
        const char* key;
        QString text;
    };
    // These texts must be the same in every language, so a translated product name or currency
    // label fails.
    const Fixed fixed[] = {{"appTitle", u"Merivo"_s}, {"eur", u"EUR (€)"_s}, {"bam", u"KM (BAM)"_s}};
    // Each pair is two keys that must read alike in each language. Whoever rewords one of them has
    // to reword the other too.
    const std::pair<const char*, const char*> shared[] = {
        {"settings", "settingsTitle"}, {"address", "clientAddress"}, {"note", "offerNote"}};

    for (AppLanguage language : allAppLanguages) {
        const int index = languageIndex(language);
        for (const Fixed& f : fixed)
            EXPECT_EQ(merivo::text::tr(QLatin1StringView(f.key), language), f.text) << f.key << " " << index;
        // Only the ending is fixed for these two messages; the words before it are free to differ
        // by language.
        for (const char* key : {"pdfSaved", "jpgSaved"}) {
            EXPECT_TRUE(merivo::text::tr(QLatin1StringView(key), language).endsWith(u" - Merivo."))
                << key << " " << index;
        }
        // A screen swaps this suffix for the convertible-mark one, so it must be present verbatim.
        EXPECT_TRUE(merivo::text::tr(u"unitPrice", language).endsWith(u" (€)")) << index;
        for (const auto& [first, second] : shared) {
            EXPECT_EQ(merivo::text::tr(QLatin1StringView(first), language),
                      merivo::text::tr(QLatin1StringView(second), language))
                << first << " " << index;
        }
    }
}

TEST(Catalogue, OtherLanguagesAreTranslatedNotCopiedFromEnglish) {
    // Keys whose text is legitimately the same as the English one in some language: the product
    // name, currency labels, and words that are spelled alike.
    // Italian takes "Database" and "Password" as they are, German "Port".
    const QSet<QString> sameAsEnglish{u"appTitle"_s, u"eur"_s,      u"bam"_s,        u"email"_s,
                                      u"material"_s, u"database"_s, u"serverPort"_s, u"databasePassword"_s};
    // The keys excused above are skipped for all three languages, even where only one of them
    // shares the English word. A new key with a text equal to the English one fails until it is
    // translated or added to that set.
    for (const CatalogueEntry& entry : catalogueEntries()) {
        const QString key = QString::fromLatin1(entry.key);
        if (sameAsEnglish.contains(key))
            continue;
        const QString english = textOf(entry, AppLanguage::en);
        // Croatian is not among the languages compared, so a Croatian text equal to the English
        // one is not reported here.
        for (AppLanguage language : {AppLanguage::de, AppLanguage::it, AppLanguage::sl})
            EXPECT_NE(textOf(entry, language), english) << entry.key << " " << languageIndex(language);
    }
}

TEST(Catalogue, LookupByLanguage) {
    EXPECT_EQ(merivo::text::tr(u"unit", AppLanguage::hr), u"JM"_s);
    EXPECT_EQ(merivo::text::tr(u"unit", AppLanguage::en), u"Unit"_s);
    // An unknown key comes back as its own text and not as an empty string. A mistyped key
    // therefore raises no error when the program runs, which is why the sources are searched for
    // keys in the test above.
    EXPECT_EQ(merivo::text::tr(u"noSuchKey", AppLanguage::de), u"noSuchKey"_s);
    const CatalogueEntry* offerLabel = findEntry("offerLabel");
    ASSERT_NE(offerLabel, nullptr);

    // Must come before the loop, which overwrites the global language; without it, later tests in
    // the same process would start in the last language tried.
    LanguageGuard guard;
    for (AppLanguage language : allAppLanguages) {
        merivo::currentAppLanguage = language;
        // trc is given no language, so the result can only follow the global set on the line
        // before. Trying each language shows that it is read at each call and not kept from the
        // first one.
        EXPECT_EQ(merivo::text::trc(u"offerLabel"), textOf(*offerLabel, language)) << languageIndex(language);
    }
}
