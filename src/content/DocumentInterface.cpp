/*
 * Turns an item into its QR text and hands it to the document, skipping null and items without
 * one.
 */
#include "DocumentInterface.h"

#include "ContentItem.h"

namespace wux {

DocumentInterface::~DocumentInterface() = default;

void DocumentInterface::refreshDisplayedContent(const ContentItem* item)
{
    const auto* convertible = dynamic_cast<const QRStringConvertible*>(item);
    if (!convertible)
        return;
    setDisplayedText(convertible->qrString());
}

} // namespace wux
