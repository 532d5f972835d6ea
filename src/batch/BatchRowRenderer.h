#pragma once

#include "engine/QRDraw.h"
#include "engine/QRGenerator.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

namespace wux {

class Customization;
class ExportSettings;

// The stored form of a design: a copy that shares nothing with it, for a renderer on another thread.
QByteArray designSnapshot(const Customization& customization);
// The design of a snapshot; nothing, with the reason, when it cannot be read.
std::unique_ptr<Customization> designFromSnapshot(const QByteArray& snapshot, QString* error = nullptr);

// Encodes one text and draws it with one design: the encoder and the renderer of one thread. Made
// with a snapshot, it owns its own copy of the design and may live on any one thread; made with a
// design object, it follows that object on its thread.
class BatchRowRenderer
{
public:
    explicit BatchRowRenderer(const QByteArray& designSnapshot);
    explicit BatchRowRenderer(Customization* customization);
    ~BatchRowRenderer();
    BatchRowRenderer(const BatchRowRenderer&) = delete;
    BatchRowRenderer& operator=(const BatchRowRenderer&) = delete;

    // Whether there is a design to draw with.
    bool hasDesign() const { return m_design != nullptr; }

    // Encodes the text at the design's error-correction level and draws it. False, with the reason,
    // when no symbol holds the text; the renderer then writes nothing.
    bool drawText(const QString& text, QString* error = nullptr);
    // Draws the text and writes it to path as fileType with the settings, replacing a file there
    // atomically without flushing it to the disk; false with the reason when nothing was written.
    bool write(const QString& text, const QString& path, const QString& fileType, const ExportSettings& settings,
               QString* error = nullptr);
    // The drawn code of the text; a null image with the reason when there is none.
    QImage image(const QString& text, QString* error = nullptr);

private:
    std::unique_ptr<Customization> m_ownDesign;
    Customization* m_design = nullptr;
    QString m_designError;
    QRGenerator m_generator;
    QRDraw m_draw;
};

} // namespace wux
