/*
 * Keeps three numbers and three colours, each open to the outside as a Qt property with a getter,
 * a setter and a change signal. encode() writes all six, and decode() builds a separate object
 * from a record instead of changing an existing one.
 */
#pragma once

#include "DesignObject.h"
#include "platform/Color.h"
#include "platform/OrderedJson.h"

#include <memory>

namespace wux {

class JsonRecord;

// The design of the three finder patterns: their shape, which of them take an eye colour and how,
// and three eye colours. Its changes are unnamed undo steps.
class AllignmentPatterns : public DesignObject
{
    Q_OBJECT
    Q_PROPERTY(
        qint64 colorOverrideType READ colorOverrideType WRITE setColorOverrideType NOTIFY colorOverrideTypeChanged)
    Q_PROPERTY(qint64 fillOverrideType READ fillOverrideType WRITE setFillOverrideType NOTIFY fillOverrideTypeChanged)
    Q_PROPERTY(wux::Color primaryEyeColor READ primaryEyeColor WRITE setPrimaryEyeColor NOTIFY primaryEyeColorChanged)
    Q_PROPERTY(wux::Color eyeColor2 READ eyeColor2 WRITE setEyeColor2 NOTIFY eyeColor2Changed)
    Q_PROPERTY(wux::Color eyeColor3 READ eyeColor3 WRITE setEyeColor3 NOTIFY eyeColor3Changed)
    Q_PROPERTY(qint64 styleType READ styleType WRITE setStyleType NOTIFY styleTypeChanged)

public:
    explicit AllignmentPatterns(QObject* parent = nullptr);
    ~AllignmentPatterns() override;

    qint64 colorOverrideType() const { return m_colorOverrideType; }
    qint64 fillOverrideType() const { return m_fillOverrideType; }
    // The colour getters return references into this object, so a caller that needs the old colour
    // after a later set must copy it first.
    const Color& primaryEyeColor() const { return m_primaryEyeColor; }
    const Color& eyeColor2() const { return m_eyeColor2; }
    const Color& eyeColor3() const { return m_eyeColor3; }
    qint64 styleType() const { return m_styleType; }

    // The number setters pass on what they get without a range check.
    void setColorOverrideType(qint64 type);
    void setFillOverrideType(qint64 type);
    // The colour setters ignore a colour that is not finite, leaving the field as it was.
    void setPrimaryEyeColor(const Color& color);
    void setEyeColor2(const Color& color);
    void setEyeColor3(const Color& color);
    void setStyleType(qint64 type);

    json::Object encode() const;
    // Null when the record has failed by the end of the reads. The result has no QObject parent
    // and belongs to the caller; giving it a parent while the unique_ptr still holds it would make
    // two owners.
    static std::unique_ptr<AllignmentPatterns> decode(JsonRecord& record);

Q_SIGNALS:
    void colorOverrideTypeChanged();
    void fillOverrideTypeChanged();
    void primaryEyeColorChanged();
    void eyeColor2Changed();
    void eyeColor3Changed();
    void styleTypeChanged();

private:
    // decode() writes its own 0 for a missing number but relies on the black given below for a
    // missing colour, so a changed default here reaches loaded designs only for the colours.
    qint64 m_colorOverrideType = 0;
    qint64 m_fillOverrideType = 0;
    Color m_primaryEyeColor = Color::black();
    Color m_eyeColor2 = Color::black();
    Color m_eyeColor3 = Color::black();
    qint64 m_styleType = 0;
};

} // namespace wux
