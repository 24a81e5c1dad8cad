/*
 * Sorts the text of --store into a local file path or a shared server's address, and gives a
 * reason instead when a server address breaks one of the rules.
 */
#include "store_address.h"

#include <QUrl>
#include <QUrlQuery>

namespace merivo::cli {

std::variant<StoreAddress, QString> readStoreAddress(const QString& text) {
    if (!text.startsWith(QLatin1String("postgresql://")) && !text.startsWith(QLatin1String("postgres://")))
        return StoreAddress{text, std::nullopt};
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("the server address is not of the form postgresql://user@host[:port]/database");
    // The search for a colon also catches an empty password, as in user:@host, which password()
    // alone would miss.
    if (!url.password().isEmpty() || url.userInfo().contains(QLatin1Char(':')))
        return QStringLiteral("a password in the server address is not accepted; keep it in ~/.pgpass or the "
                              "desktop's keyring");
    if (url.userName().isEmpty())
        return QStringLiteral("the server address needs a user: postgresql://user@host/database");
    platform::SharedServer server;
    server.host = url.host();
    server.port = url.port(5432);
    server.user = url.userName();
    // The path keeps its leading slash: /offers becomes offers. With no path or just a slash,
    // server.database keeps the value SharedServer starts with.
    const QString database = url.path().mid(1);
    if (!database.isEmpty())
        server.database = database;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key != QLatin1String("sslmode") || (value != QLatin1String("require") && value != QLatin1String("prefer")))
            return QStringLiteral("the server address may only add sslmode=require or sslmode=prefer");
        // Without sslmode in the address, requireTls keeps its starting value; prefer sets it to
        // false.
        server.requireTls = value == QLatin1String("require");
    }
    return StoreAddress{QString(), server};
}

} // namespace merivo::cli
