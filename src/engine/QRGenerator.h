#pragma once

#include "ControlPoints.h"

#include <QObject>
#include <QString>

#include <qrencode.h>

#include <cstdint>
#include <memory>

namespace wux {

// Turns one text into one QR symbol and the module positions the renderer needs: the three finder
// reference points and the centres of the alignment patterns. Every encoding, successful or not, ends
// with didChangeQRCode(); whoever connects to it is told, for as long as the receiver lives.
class QRGenerator : public QObject
{
    Q_OBJECT

public:
    // No symbol holds more: 7089 digits at level L. Longer texts are refused before they are encoded.
    static constexpr qsizetype maximumTextBytes = 7089;

    // Why the last encoding gave no symbol.
    enum class Failure {
        None,
        // Nothing to encode.
        EmptyText,
        // More than the largest symbol holds at the current level.
        TooLong,
        // A character the encoder cannot carry (NUL) or a level outside L to H.
        Unencodable,
    };

    // Encodes "Think Different" at level 0 at once.
    explicit QRGenerator(QObject* parent = nullptr);
    ~QRGenerator() override;

    // Re-encode only when the value differs from the current one.
    void setStringToEncode(const QString& text);
    // 0 L, 1 M, 2 Q, 3 H; any other value is stored and gives no symbol.
    void setQrErrorLevel(std::int32_t level);

    const QString& stringToEncode() const { return m_stringToEncode; }
    std::int32_t qrErrorLevel() const { return m_qrErrorLevel; }

    // The current symbol, owned by the generator and valid until the next encoding; null when the
    // last encoding failed. Every module byte is 1 (dark) or 0 (light).
    const QRcode* qrCode() const { return m_qrCode.get(); }
    // Modules per side of the current symbol; 0 when there is none.
    int numberOfModules() const;
    // Failure::None while there is a symbol.
    Failure failure() const { return m_failure; }
    // Why a text gives no symbol, as the user reads it.
    static QString failureReason(Failure failure);

    // Alignment-pattern centres; null after a failed encoding.
    std::shared_ptr<const ControlPoints> controlPoints() const { return m_controlPoints; }
    // The three finder reference points (top left, bottom left, top right); null after a failed encoding.
    std::shared_ptr<const ControlPoints> mainControlPoints() const { return m_mainControlPoints; }

Q_SIGNALS:
    void didChangeQRCode();

private:
    struct QRcodeDeleter
    {
        void operator()(QRcode* code) const { QRcode_free(code); }
    };

    void generateQRCode();
    Failure encode();
    void zjednodusQRData();
    void refreshControlPoints();

    std::unique_ptr<QRcode, QRcodeDeleter> m_qrCode;
    std::int32_t m_qrErrorLevel = 0;
    std::shared_ptr<const ControlPoints> m_controlPoints;
    std::shared_ptr<const ControlPoints> m_mainControlPoints;
    QString m_stringToEncode;
    Failure m_failure = Failure::None;
};

} // namespace wux
