// The file dialogs service: the image picker drives the system's open-file dialog and hands back the
// chosen files; the registration publishes both services under their interface names.

#include "file_dialogs_plugin.h"
#include "merivo/engine_app.h"
#include "qt_image_picker.h"
#include "qt_path_service.h"

#include <QApplication>
#include <QCoroTask>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using merivo::services::QtImagePicker;

namespace {

QFileDialog* openDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Runs the picker and lets `user` act on its dialog once it is open.
QStringList pick(bool multiple, const std::function<void(QFileDialog&)>& user) {
    QtImagePicker picker;
    QFileDialog* seen = nullptr;
    // The picker opens its dialog at once; the user acts on it once the event loop runs.
    QTimer::singleShot(0, [&] {
        seen = openDialog();
        if (seen)
            user(*seen);
    });
    // The filter's name comes with the request, in the user's language.
    QStringList files = QCoro::waitFor(picker.pickImages({multiple, 1800, 90, QStringLiteral("Slike")}));
    EXPECT_NE(seen, nullptr) << "no dialog was shown";
    return files;
}

} // namespace

TEST(ImagePicker, OffersImagesOnlyAndReturnsTheChosenFilesUnchanged) {
    QTemporaryDir folder;
    const QStringList names = {QStringLiteral("zid 1.jpg"), QStringLiteral("pod.webp")};
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    const struct {
        bool multiple;
        QFileDialog::FileMode mode;
        QStringList chosen;
    } cases[] = {
        {true, QFileDialog::ExistingFiles, names},
        {false, QFileDialog::ExistingFile, {names.first()}},
    };
    for (const auto& c : cases) {
        const QStringList files = pick(c.multiple, [&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.fileMode(), c.mode);
            EXPECT_EQ(dialog.nameFilters(),
                      QStringList{QStringLiteral("Slike (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)")});
            dialog.setDirectory(folder.path());
            QStringList quoted;
            for (const QString& name : c.chosen)
                quoted << u'"' + name + u'"';
            dialog.selectFile(c.chosen.size() == 1 ? c.chosen.first() : quoted.join(u' '));
            // The Open button's end, without the check for existing files that runs a message box.
            static_cast<QDialog&>(dialog).done(QDialog::Accepted);
        });
        QStringList expected;
        for (const QString& name : c.chosen)
            expected << folder.filePath(name);
        EXPECT_EQ(files, expected);
    }
    // Without a name (a request that gives none), the filter keeps its English one.
    EXPECT_EQ(QtImagePicker::imageFilter(),
              QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)"));
}

TEST(ImagePicker, CancellingGivesNoFilesAndClosesTheDialog) {
    const QStringList files = pick(true, [](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_TRUE(files.isEmpty());
    QTest::qWait(0);
    EXPECT_EQ(openDialog(), nullptr);
}

TEST(FileDialogs, RegistrationPublishesPickerAndDocumentsFolder) {
    EngineProperties properties{};
    properties.application_library_path = "unused";
    EngineRef engine = EngineCreate(&properties);
    ASSERT_NE(engine, nullptr) << EngineLastError();
    FileDialogsRegisterWithRegistrar(EngineGetPluginRegistrar(engine, "file_dialogs"));

    EXPECT_NE(merivo::engine::service<merivo::platform::ImagePicker>(), nullptr);
    auto* paths = merivo::engine::service<merivo::platform::PathService>();
    ASSERT_NE(paths, nullptr);
    EXPECT_FALSE(paths->documentsFolder().isEmpty());
    EXPECT_TRUE(EngineDestroy(engine));
}
