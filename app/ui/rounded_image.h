#pragma once

#include <QString>

class QLabel;

namespace merivo::ui {

// An image shown `size` x `size` logical pixels with rounded corners, sharp on high-DPI screens.
QLabel* roundedImage(const QString& path, int size, int radius);

} // namespace merivo::ui
