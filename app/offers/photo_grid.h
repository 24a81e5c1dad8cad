#pragma once

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <memory>

class QToolButton;

namespace merivo {

// Decodes the image at `path` once, at about `edge` pixels on its shorter side (JPEG decodes
// straight at that scale), turned upright and cut to a centred square. A null image when the
// file cannot be read. Safe on a worker thread.
QImage decodeSquareThumbnail(const QString& path, int edge);

// Thumbnails decoded so far, by path. Decoding runs on a worker thread; a photo is decoded once
// however often the grid is rebuilt or repainted.
class ThumbnailCache : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailCache(QObject* parent = nullptr);
    ~ThumbnailCache() override;
    // The thumbnail when decoded; otherwise starts decoding it (once) and returns a null image.
    QImage thumbnail(const QString& path);
    bool isPending() const { return !m_pending.isEmpty(); }
    int decodeCount() const { return m_decodeCount; }
    static constexpr int edge = 480;

signals:
    void ready(const QString& path);

private:
    QHash<QString, QImage> m_images;
    QHash<QString, bool> m_pending;
    int m_decodeCount = 0;
    // Cleared when the cache goes: decodes still waiting for a thread then return at once instead
    // of keeping the thread busy for a closed editor.
    std::shared_ptr<std::atomic<bool>> m_wanted = std::make_shared<std::atomic<bool>>(true);
};

// One square tile: the photo with rounded corners and a small dark close button.
class PhotoTile : public QWidget {
    Q_OBJECT
public:
    PhotoTile(int index, const QString& path, QWidget* parent = nullptr);
    void setImage(const QImage& image);
    QString path() const { return m_path; }
    QToolButton* closeButton() const { return m_close; }
    void retranslate();

signals:
    void removeRequested(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_index;
    QString m_path;
    QImage m_image;
    QPixmap m_scaled; // the image at the tile's current size, made once per size
    QToolButton* m_close;
};

// The photos of earlier works: three square tiles per row, 8 units apart, in list order. It takes
// the height its rows need and scrolls with the form.
class PhotoGrid : public QWidget {
    Q_OBJECT
public:
    explicit PhotoGrid(ThumbnailCache& cache, QWidget* parent = nullptr);
    void setPaths(const QStringList& paths);
    QList<PhotoTile*> tiles() const { return m_tiles; }
    int rowCount() const;
    void retranslate();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void removeRequested(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeTiles();

    ThumbnailCache& m_cache;
    QList<PhotoTile*> m_tiles;
};

} // namespace merivo
