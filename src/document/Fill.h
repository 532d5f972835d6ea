#pragma once

#include "DesignObject.h"
#include "platform/Color.h"
#include "platform/OrderedJson.h"

#include <memory>

namespace wux {

class JsonRecord;

// A fill of the code: its kind (0 one plain colour, 1 to 5 kinds with both colours), two
// colours and an angle in degrees. PixelFill and BackgroundFill differ only in their initial
// colours and the names of their undo steps.
class Fill : public DesignObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 styleType READ styleType WRITE setStyleType NOTIFY styleTypeChanged)
    Q_PROPERTY(wux::Color color1 READ color1 WRITE setColor1 NOTIFY color1Changed)
    Q_PROPERTY(wux::Color color2 READ color2 WRITE setColor2 NOTIFY color2Changed)
    Q_PROPERTY(qint64 angle READ angle WRITE setAngle NOTIFY angleChanged)

public:
    ~Fill() override;

    qint64 styleType() const { return m_styleType; }
    const Color& color1() const { return m_color1; }
    const Color& color2() const { return m_color2; }
    qint64 angle() const { return m_angle; }

    void setStyleType(qint64 styleType);
    void setColor1(const Color& color);
    void setColor2(const Color& color);
    // Stores the angle as a multiple of 15 between -345 and 345.
    void setAngle(qint64 angle);

    // Exchanges the two colours as one undo step.
    void swapColors();

    json::Object encode() const;

Q_SIGNALS:
    void styleTypeChanged();
    void color1Changed();
    void color2Changed();
    void angleChanged();

protected:
    struct ActionNames
    {
        const char* styleType;
        const char* color;
    };
    Fill(const Color& initialColor, ActionNames names, QObject* parent);

    // Reads the stored values straight into the fields; false when the record failed.
    bool decodeInto(JsonRecord& record);

private:
    static QString actionName(const char* englishText);

    ActionNames m_names;
    qint64 m_styleType = 0;
    Color m_color1;
    Color m_color2;
    qint64 m_angle = 270;
};

class PixelFill : public Fill
{
    Q_OBJECT

public:
    explicit PixelFill(QObject* parent = nullptr);
    // Nothing when the record holds a value of the wrong type or a damaged colour.
    static std::unique_ptr<PixelFill> decode(JsonRecord& record);
};

class BackgroundFill : public Fill
{
    Q_OBJECT

public:
    explicit BackgroundFill(QObject* parent = nullptr);
    static std::unique_ptr<BackgroundFill> decode(JsonRecord& record);
};

} // namespace wux
