#pragma once

#include "held_call.h"
#include "platform/image_picker.h"
#include "platform/service_error.h"

#include <QCoroSignal>

#include <optional>

namespace merivo::test {

// An image picker that answers with preset files (empty: the user cancelled) or fails. It can be
// told to hold its answer until release(), so a test can close the screen while the dialog is up.
class FakeImagePicker final : public platform::ImagePicker {
public:
    QCoro::Task<QStringList> pickImages(const platform::ImagePickRequest& request) override {
        requests.append(request);
        if (m_holding) {
            m_holding = false;
            co_await qCoro(&m_gate, &ReleaseSignal::released);
        }
        if (m_failure)
            throw platform::ServiceError(*std::exchange(m_failure, std::nullopt));
        co_return m_answer;
    }

    void answer(QStringList files) { m_answer = std::move(files); }
    void failNext(const QString& description) { m_failure = description; }
    void holdNext() { m_holding = true; }
    // The held answer comes once the event loop runs.
    void release() { emit m_gate.released(); }

    QList<platform::ImagePickRequest> requests;

private:
    QStringList m_answer;
    std::optional<QString> m_failure;
    bool m_holding = false;
    ReleaseSignal m_gate;
};

} // namespace merivo::test
