#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace wux {

// Saves a picture of the application's main window some time after start-up and quits: the
// review screenshot that scripts/screenshot asks for with --screenshot.
class ReviewScreenshot : public QObject
{
    Q_OBJECT

public:
    ReviewScreenshot(QString path, int delayMilliseconds, QString tabIdentifier, QObject* parent = nullptr);
    ~ReviewScreenshot() override;

    // After the tab is selected, clicks the window's widget of that object name (the calendar's
    // "whenTextField" opens the date picker); the picture then shows the pop-up it opens too.
    void setClickTarget(const QString& objectName) { m_clickTarget = objectName; }

    void start();

    // Grabs the first visible main window, with an open pop-up drawn where it is, into a PNG file;
    // false when there is none or the file cannot be written.
    bool save() const;

private:
    QString m_path;
    QString m_tabIdentifier;
    QString m_clickTarget;
    QTimer m_timer;
};

} // namespace wux
