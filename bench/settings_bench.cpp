// The settings screen with a long price list: opening it (copies, fields and one card per entry,
// laid out in a shown window), the redraw after a language switch, and deleting an entry, each for
// 100 and 1,000 entries; and checking a picked logo (reading the file and decoding it in full) for a
// small PNG and a 12-megapixel JPEG photo.

#include "settings/logo_file.h"
#include "settings/settings_page.h"

#include "ui/navigator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace merivo;

namespace {

PriceList makePrices(int count) {
    PriceList prices;
    prices.reserve(count);
    for (int i = 0; i < count; ++i) {
        PriceItem item;
        item.name = QStringLiteral("Keramičke pločice 30x60, stavka %1").arg(i);
        item.type = i % 2 ? QStringLiteral("Rad / ruke") : QStringLiteral("Materijal");
        item.unit = QStringLiteral("m2");
        item.price = 12.35 + i;
        prices.append(item);
    }
    return prices;
}

// The settings screen shown on top of a root page, laid out as the user would see it.
struct ShownSettings {
    explicit ShownSettings(const PriceList& prices) {
        navigator.setRoot(new ui::Page);
        navigator.resize(1280, 720);
        navigator.QWidget::show();
        page = new SettingsPage({}, prices, {}, nullptr, navigator);
        (void)navigator.push<SettingsResult>(page);
        QCoreApplication::processEvents();
    }
    ui::Navigator navigator;
    SettingsPage* page = nullptr;
};

void openSettings(benchmark::State& state) {
    const PriceList prices = makePrices(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ShownSettings shown(prices);
        benchmark::DoNotOptimize(shown.page);
    }
}
BENCHMARK(openSettings)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void switchLanguage(benchmark::State& state) {
    ShownSettings shown(makePrices(static_cast<int>(state.range(0))));
    int flip = 0;
    for (auto _ : state) {
        currentAppLanguage = flip++ % 2 ? AppLanguage::hr : AppLanguage::en;
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(shown.page, &change);
        QCoreApplication::processEvents(); // the new layout
    }
    currentAppLanguage = AppLanguage::hr;
}
BENCHMARK(switchLanguage)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void deleteEntry(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ShownSettings shown(makePrices(count + 200)); // one entry to delete for each of the 200 iterations
    for (auto _ : state) {
        state.PauseTiming();
        if (shown.page->workingPrices().size() <= count)
            state.SkipWithError("ran out of entries");
        state.ResumeTiming();
        shown.page->_deletePrice(0);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(deleteEntry)->Arg(100)->Arg(1000)->Iterations(200)->Unit(benchmark::kMillisecond);

QString writeImage(const QTemporaryDir& dir, const char* name, QSize size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    const QString path = dir.filePath(QString::fromLatin1(name));
    image.save(path, format, 90);
    return path;
}

void checkLogo(benchmark::State& state, QSize size, const char* format) {
    QTemporaryDir dir;
    const QString path = writeImage(dir, "logo", size, format);
    for (auto _ : state)
        benchmark::DoNotOptimize(settings::readLogoFile(path));
}
BENCHMARK_CAPTURE(checkLogo, png_600x200, QSize(600, 200), "PNG")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(checkLogo, jpeg_4000x3000, QSize(4000, 3000), "JPEG")->Unit(benchmark::kMillisecond);

} // namespace
