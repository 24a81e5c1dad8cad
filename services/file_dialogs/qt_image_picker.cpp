#include "qt_image_picker.h"

#include <QApplication>
#include <QCoroSignal>
#include <QFileDialog>
#include <QWindow>

#include <QStandardPaths>
#include <memory>

namespace merivo::services {

namespace {
// Deleting the dialog inside its own finished signal would pull it away under Qt's feet.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};
} // namespace

QString QtImagePicker::imageFilter(const QString& name) {
    return (name.isEmpty() ? QStringLiteral("Images") : name) +
           QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)");
}

QCoro::Task<QStringList> QtImagePicker::pickImages(const platform::ImagePickRequest& request) {
    // The dialog belongs to this call alone: a parent could delete it before it has finished, and the
    // caller would then wait forever. It still opens over the user's window and blocks it while open.
    std::unique_ptr<QFileDialog, DeleteLater> dialog(new QFileDialog);
    dialog->setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(imageFilter(request.filterName));
    dialog->setWindowModality(Qt::ApplicationModal);
    const QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty())
        dialog->setDirectory(pictures.first());
    if (QWidget* window = QApplication::activeWindow(); window && window->windowHandle()) {
        dialog->winId();
        dialog->windowHandle()->setTransientParent(window->windowHandle());
    }

    // Non-blocking: the event loop keeps running while the user browses.
    dialog->open();
    const int result = co_await qCoro(dialog.get(), &QDialog::finished);
    co_return result == QDialog::Accepted ? dialog->selectedFiles() : QStringList{};
}

} // namespace merivo::services
