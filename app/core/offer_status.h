#pragma once

#include <QString>

#include <array>

namespace merivo {

// Where an offer stands with its client. A new offer is a draft; saving its PDF, printing or
// sending it makes it sent; the user marks it accepted or declined.
enum class OfferStatus { draft, sent, accepted, declined };

inline constexpr std::array<OfferStatus, 4> allOfferStatuses{OfferStatus::draft, OfferStatus::sent,
                                                             OfferStatus::accepted, OfferStatus::declined};

// The stored code: the member's name ("draft", "sent" ...).
QString statusCode(OfferStatus status);

// The status whose code equals `code`; a draft for any other text.
OfferStatus statusFromCode(const QString& code);

// Still waiting for the client's answer: a draft or a sent offer.
inline bool isOpen(OfferStatus status) {
    return status == OfferStatus::draft || status == OfferStatus::sent;
}

} // namespace merivo
