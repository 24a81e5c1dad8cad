#pragma once

#include "platform/image_picker.h"
#include "platform/service_error.h"

#include <QCoroSignal>
#include <QTimer>

#include <optional>

namespace merivo::test {

// An image picker that answers with preset files (empty: the user cancelled) or fails. It can be
// told to hold its answer until release(), so a test can close the screen while the dialog is up.
class FakeImagePicker final : public platform::ImagePicker {
public:
    FakeImagePicker() { m_gate.setSingleShot(true); }

    QCoro::Task<QStringList> pickImages(const platform::ImagePickRequest& request) override {
        requests.append(request);
        if (m_holding) {
            m_holding = false;
            co_await qCoro(&m_gate, &QTimer::timeout);
        }
        if (m_failure)
            throw platform::ServiceError(*std::exchange(m_failure, std::nullopt));
        co_return m_answer;
    }

    void answer(QStringList files) { m_answer = std::move(files); }
    void failNext(const QString& description) { m_failure = description; }
    void holdNext() { m_holding = true; }
    void release() { m_gate.start(0); }

    QList<platform::ImagePickRequest> requests;

private:
    QStringList m_answer;
    std::optional<QString> m_failure;
    bool m_holding = false;
    QTimer m_gate;
};

} // namespace merivo::test
