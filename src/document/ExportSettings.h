#pragma once

#include "platform/OrderedJson.h"

#include <QObject>

#include <memory>

namespace wux {

class JsonRecord;

// How the code of a document is written to a file. Plain values: no undo, no normalisation.
class ExportSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 fileTypeTagType READ fileTypeTagType WRITE setFileTypeTagType NOTIFY fileTypeTagTypeChanged)
    Q_PROPERTY(qint64 dpi READ dpi WRITE setDpi NOTIFY dpiChanged)
    Q_PROPERTY(qint64 resolution READ resolution WRITE setResolution NOTIFY resolutionChanged)
    Q_PROPERTY(bool transparentBackground READ transparentBackground WRITE setTransparentBackground NOTIFY
                   transparentBackgroundChanged)

public:
    // The four values as plain data, for comparisons and for work on other threads.
    struct Values
    {
        qint64 fileTypeTagType = 0;
        qint64 dpi = 72;
        qint64 resolution = 500;
        bool transparentBackground = false;
        friend bool operator==(const Values&, const Values&) = default;
    };

    explicit ExportSettings(QObject* parent = nullptr);
    ~ExportSettings() override;

    qint64 fileTypeTagType() const { return m_fileTypeTagType; }
    qint64 dpi() const { return m_dpi; }
    qint64 resolution() const { return m_resolution; }
    bool transparentBackground() const { return m_transparentBackground; }

    void setFileTypeTagType(qint64 type);
    void setDpi(qint64 dpi);
    void setResolution(qint64 resolution);
    // The resolution the preview keeps equal to the drawn size. Derived from the drawing, so a
    // document does not count it as a change of the user's (isFollowingDrawnSize() while it is
    // announced).
    void followDrawnSize(qint64 side);
    bool isFollowingDrawnSize() const { return m_followingDrawnSize; }
    void setTransparentBackground(bool transparent);

    // A new object with the same four values, sharing nothing.
    std::unique_ptr<ExportSettings> copy() const;
    Values values() const { return {m_fileTypeTagType, m_dpi, m_resolution, m_transparentBackground}; }
    // Sets the four values through the setters.
    void setValues(const Values& values);

    // An emptied bound field: "dpi" and "resolution" keep their values (true); any other key is
    // refused (false) and nothing changes.
    bool setNilValueForKey(const QString& key);

    json::Object encode() const;
    // Every key is required: nothing when one is missing, null or of the wrong type.
    static std::unique_ptr<ExportSettings> decode(JsonRecord& record);

Q_SIGNALS:
    void fileTypeTagTypeChanged();
    void dpiChanged();
    void resolutionChanged();
    void transparentBackgroundChanged();

private:
    qint64 m_fileTypeTagType = 0;
    qint64 m_dpi = 72;
    qint64 m_resolution = 500;
    bool m_transparentBackground = false;
    bool m_followingDrawnSize = false;
};

} // namespace wux
