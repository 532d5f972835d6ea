#pragma once

#include "platform/VCardContact.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace wux {

// Bounds on the vCard data a reader accepts; data beyond them is unreadable.
struct VCardLimits
{
    qsizetype maxBytes = 16 * 1024 * 1024; // input size, checked before parsing
    qsizetype maxLines = 400000;           // physical lines
    qsizetype maxCards = 20000;
    int maxNesting = 4; // cards inside cards (vCard 2.1 agents), which are skipped
};

// Reads vCard 2.1, 3.0 and 4.0 data holding any number of cards.
//
// Returns the cards in their order, an empty list when the data holds no card (it is empty or
// blank), or nothing when the data is unreadable: no vCard, a card without its END line, a
// version other than 2.1, 3.0 or 4.0, or data beyond the limits. `error` then gets the reason.
std::optional<std::vector<VCardContact>> readVCards(const QByteArray& data, QString* error = nullptr,
                                                    const VCardLimits& limits = {});

// A card and its own bytes: from its BEGIN line to the line break after its END line, as they
// stand in the data (a UTF-8 mark dropped; UTF-16 data cut and given its byte-order mark), so the
// bytes read alone as the same card.
struct VCardRecord
{
    VCardContact contact;
    QByteArray data;
};

// As readVCards, with each card's bytes.
std::optional<std::vector<VCardRecord>> readVCardRecords(const QByteArray& data, QString* error = nullptr,
                                                         const VCardLimits& limits = {});

} // namespace wux
