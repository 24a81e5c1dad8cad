#include "photo_grid.h"

#include "core/catalogue.h"
#include "core/data_file.h"
#include "ui/icons.h"
#include "ui/theme.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QThread>
#include <QThreadPool>
#include <QToolButton>
#include <QtConcurrent>

namespace merivo {

namespace {
constexpr int spacing = 8;

// Thumbnails decode on all cores but one, so the window keeps one for itself.
QThreadPool* decodingPool() {
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return created;
    }();
    return pool;
}

constexpr int columns = 3;
constexpr int radius = 12;
} // namespace

QImage decodeSquareThumbnail(const QString& path, int edge) {
    // A path from stored data that names a device, a FIFO or a huge file shows the placeholder.
    DataFile file = readDataFile(path);
    if (!file.bytes)
        return {};
    QBuffer buffer(&*file.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && std::min(full.width(), full.height()) > edge) {
        // Scaled while decoding: a 12-megapixel photo never lands in memory at full size.
        reader.setScaledSize(full.scaled(edge, edge, Qt::KeepAspectRatioByExpanding));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    const int side = std::min(image.width(), image.height());
    return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
}

ThumbnailCache::ThumbnailCache(QObject* parent)
    : QObject(parent) {}

ThumbnailCache::~ThumbnailCache() {
    m_wanted->store(false);
}

QImage ThumbnailCache::thumbnail(const QString& path) {
    const auto found = m_images.constFind(path);
    if (found != m_images.cend())
        return *found;
    if (m_pending.contains(path))
        return {};
    m_pending.insert(path, true);
    ++m_decodeCount;
    // A watcher owned by the cache: when the editor closes first, the result is simply dropped.
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
        m_pending.remove(path);
        m_images.insert(path, watcher->result()); // also when unreadable: it is not tried again
        watcher->deleteLater();
        emit ready(path);
    });
    watcher->setFuture(QtConcurrent::run(decodingPool(), [path, wanted = m_wanted] {
        return wanted->load() ? decodeSquareThumbnail(path, edge) : QImage();
    }));
    return {};
}

PhotoTile::PhotoTile(int index, const QString& path, QWidget* parent)
    : QWidget(parent)
    , m_index(index)
    , m_path(path) {
    setObjectName(QStringLiteral("photoTile"));
    setAccessibleName(QFileInfo(path).fileName());
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("photoClose"));
    m_close->setIcon(ui::icons::tinted(ui::icons::close(), Qt::white));
    m_close->setIconSize(QSize(16, 16));
    m_close->setFixedSize(28, 28);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(
        QStringLiteral("QToolButton { background: rgba(0,0,0,0.7); border-radius: 14px; padding: 0; }"
                       "QToolButton:hover, QToolButton:focus { background: black; }"));
    connect(m_close, &QToolButton::clicked, this, [this] { emit removeRequested(m_index); });
    retranslate();
}

void PhotoTile::retranslate() {
    // Named with the photo's place, so a screen reader tells the remove buttons apart.
    m_close->setToolTip(text::trc("removePhoto").arg(m_index + 1));
    m_close->setAccessibleName(text::trc("removePhoto").arg(m_index + 1));
    setAccessibleDescription(text::trc("photoNumber").arg(m_index + 1));
}

void PhotoTile::setImage(const QImage& image) {
    m_image = image;
    m_scaled = QPixmap();
    update();
}

void PhotoTile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_close->move(width() - m_close->width() - 6, 6);
    m_scaled = QPixmap();
}

void PhotoTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.setClipPath(shape);
    if (m_image.isNull()) {
        painter.fillRect(rect(), ui::theme::outlineVariant());
        const QPixmap placeholder = ui::icons::image().pixmap(40, 40);
        painter.drawPixmap(rect().center() - QPoint(20, 20), placeholder);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    if (m_scaled.isNull() || m_scaled.size() != size() * ratio) {
        m_scaled = QPixmap::fromImage(m_image.scaled(size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(0, 0, m_scaled);
}

PhotoGrid::PhotoGrid(ThumbnailCache& cache, QWidget* parent)
    : QWidget(parent)
    , m_cache(cache) {
    // Its height follows its width. Not Fixed: a fixed policy caps the height at the size hint,
    // which was measured before the grid had its width, and cut the rows short.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&m_cache, &ThumbnailCache::ready, this, [this](const QString& path) {
        for (PhotoTile* tile : std::as_const(m_tiles)) {
            if (tile->path() == path)
                tile->setImage(m_cache.thumbnail(path));
        }
    });
}

void PhotoGrid::setPaths(const QStringList& paths) {
    for (PhotoTile* tile : std::as_const(m_tiles)) {
        tile->hide();
        tile->deleteLater(); // it may be the sender of the removal that led here
    }
    m_tiles.clear();
    for (int i = 0; i < paths.size(); ++i) {
        auto* tile = new PhotoTile(i, paths[i], this);
        tile->setImage(m_cache.thumbnail(paths[i]));
        connect(tile, &PhotoTile::removeRequested, this, &PhotoGrid::removeRequested);
        tile->show();
        m_tiles.append(tile);
    }
    updateGeometry();
    placeTiles();
}

int PhotoGrid::rowCount() const {
    return static_cast<int>((m_tiles.size() + columns - 1) / columns);
}

int PhotoGrid::heightForWidth(int width) const {
    const int rows = rowCount();
    if (rows == 0)
        return 0;
    const int tile = (width - spacing * (columns - 1)) / columns;
    return rows * tile + (rows - 1) * spacing;
}

QSize PhotoGrid::sizeHint() const {
    const int width = this->width() > 0 ? this->width() : 480;
    return {width, heightForWidth(width)};
}

void PhotoGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width gives the tiles another size, so the layout asks for the height again.
    if (event->oldSize().width() != width())
        updateGeometry();
    placeTiles();
}

void PhotoGrid::placeTiles() {
    const int tile = (width() - spacing * (columns - 1)) / columns;
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        m_tiles[i]->setGeometry(column * (tile + spacing), row * (tile + spacing), tile, tile);
    }
}

void PhotoGrid::retranslate() {
    for (PhotoTile* tile : std::as_const(m_tiles))
        tile->retranslate();
}

} // namespace merivo
