#pragma once

#include "AllignmentPatterns.h"
#include "DesignObject.h"
#include "Fill.h"
#include "Logo.h"
#include "Shadow.h"
#include "platform/OrderedJson.h"

#include <memory>

namespace wux {

class JsonRecord;

// The design of one document: error-correction level, pixel style, module size, corner radius and
// the six design objects. Choosing VALENTINE, EASTER or TRIANGLED first applies a preset.
class Customization : public DesignObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 errorCorrectionLevelType READ errorCorrectionLevelType WRITE setErrorCorrectionLevelType NOTIFY
                   errorCorrectionLevelTypeChanged)
    Q_PROPERTY(qint64 pixelStyleType READ pixelStyleType WRITE setPixelStyleType NOTIFY pixelStyleTypeChanged)
    Q_PROPERTY(qint64 pixelSize READ pixelSize WRITE setPixelSize NOTIFY pixelSizeChanged)
    Q_PROPERTY(float cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(wux::PixelFill* pixelFill READ pixelFill NOTIFY pixelFillChanged)
    Q_PROPERTY(wux::BackgroundFill* backgroundFill READ backgroundFill NOTIFY backgroundFillChanged)
    Q_PROPERTY(wux::Shadow* innerShadow READ innerShadow NOTIFY innerShadowChanged)
    Q_PROPERTY(wux::Shadow* outerShadow READ outerShadow NOTIFY outerShadowChanged)
    Q_PROPERTY(wux::AllignmentPatterns* allignmentPatterns READ allignmentPatterns NOTIFY allignmentPatternsChanged)
    Q_PROPERTY(wux::Logo* logo READ logo NOTIFY logoChanged)

public:
    explicit Customization(QObject* parent = nullptr);
    ~Customization() override;

    qint64 errorCorrectionLevelType() const { return m_errorCorrectionLevelType; }
    qint64 pixelStyleType() const { return m_pixelStyleType; }
    qint64 pixelSize() const { return m_pixelSize; }
    float cornerRadius() const { return m_cornerRadius; }
    PixelFill* pixelFill() const { return m_pixelFill.get(); }
    BackgroundFill* backgroundFill() const { return m_backgroundFill.get(); }
    Shadow* innerShadow() const { return m_innerShadow.get(); }
    Shadow* outerShadow() const { return m_outerShadow.get(); }
    AllignmentPatterns* allignmentPatterns() const { return m_allignmentPatterns.get(); }
    Logo* logo() const { return m_logo.get(); }

    void setErrorCorrectionLevelType(qint64 level);
    // Applies the preset of VALENTINE, EASTER or TRIANGLED first, also when the style is unchanged.
    void setPixelStyleType(qint64 style);
    // Keeps the size even: 11 gives 10, -3 gives -2.
    void setPixelSize(qint64 size);
    // Rounds to a step of 0.05; a value that is not finite is ignored.
    void setCornerRadius(float radius);

    // Replace a design object without undo and without giving it the document. The previous
    // object is deleted after the change is announced.
    void setPixelFill(std::unique_ptr<PixelFill> fill);
    void setBackgroundFill(std::unique_ptr<BackgroundFill> fill);
    void setInnerShadow(std::unique_ptr<Shadow> shadow);
    void setOuterShadow(std::unique_ptr<Shadow> shadow);
    void setAllignmentPatterns(std::unique_ptr<AllignmentPatterns> patterns);
    void setLogo(std::unique_ptr<Logo> logo);

    // Gives this design's document to its six design objects.
    void propagateDocument();

    json::Object encode() const;
    // Nothing when a key holds a value of the wrong type or a design object fails to read.
    static std::unique_ptr<Customization> decode(JsonRecord& record);

Q_SIGNALS:
    void errorCorrectionLevelTypeChanged();
    void pixelStyleTypeChanged();
    void pixelSizeChanged();
    void cornerRadiusChanged();
    void pixelFillChanged();
    void backgroundFillChanged();
    void innerShadowChanged();
    void outerShadowChanged();
    void allignmentPatternsChanged();
    void logoChanged();

private:
    void applyValentinePreset();
    void applyEasterPreset();
    void applyTriangledPreset();

    qint64 m_errorCorrectionLevelType = 0;
    qint64 m_pixelStyleType = 0;
    qint64 m_pixelSize = 10;
    float m_cornerRadius = 0.0f;
    std::unique_ptr<PixelFill> m_pixelFill;
    std::unique_ptr<BackgroundFill> m_backgroundFill;
    std::unique_ptr<Shadow> m_innerShadow;
    std::unique_ptr<Shadow> m_outerShadow;
    std::unique_ptr<AllignmentPatterns> m_allignmentPatterns;
    std::unique_ptr<Logo> m_logo;
};

} // namespace wux
