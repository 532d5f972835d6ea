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

    void start();

    // Grabs the first visible main window into a PNG file; false when there is none or the file
    // cannot be written.
    bool save() const;

private:
    QString m_path;
    QString m_tabIdentifier;
    QTimer m_timer;
};

} // namespace wux
