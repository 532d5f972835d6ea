#pragma once

#include "DesignObject.h"
#include "platform/Color.h"
#include "platform/OrderedJson.h"

#include <memory>

namespace wux {

class JsonRecord;

// One shadow of the code: whether it is drawn, its colour, length and direction. Its changes are
// unnamed undo steps.
class Shadow : public DesignObject
{
    Q_OBJECT
    Q_PROPERTY(bool isUsed READ isUsed WRITE setIsUsed NOTIFY isUsedChanged)
    Q_PROPERTY(wux::Color color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(float length READ length WRITE setLength NOTIFY lengthChanged)
    Q_PROPERTY(qint64 angle READ angle WRITE setAngle NOTIFY angleChanged)

public:
    // The length is kept in steps of 0.05.
    explicit Shadow(float length, QObject* parent = nullptr);
    ~Shadow() override;

    bool isUsed() const { return m_isUsed; }
    const Color& color() const { return m_color; }
    float length() const { return m_length; }
    qint64 angle() const { return m_angle; }

    void setIsUsed(bool isUsed);
    void setColor(const Color& color);
    // Rounds to a step of 0.05; a value that is not finite is ignored.
    void setLength(float length);
    // Stores a multiple of 15 between -345 and 345.
    void setAngle(qint64 angle);

    json::Object encode() const;
    // Nothing when "isUsed", "length" or "angle" holds a value of the wrong type; colour problems
    // never fail the read (they give black).
    static std::unique_ptr<Shadow> decode(JsonRecord& record);

Q_SIGNALS:
    void isUsedChanged();
    void colorChanged();
    void lengthChanged();
    void angleChanged();

private:
    bool m_isUsed = false;
    Color m_color = Color::black();
    float m_length = 0.0f;
    qint64 m_angle = 270;
};

} // namespace wux
