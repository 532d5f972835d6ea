#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

namespace wux {

// Saves a picture of the application's main window some time after start-up and quits: the
// review screenshot that scripts/screenshot asks for with --screenshot.
class ReviewScreenshot : public QObject
{
    Q_OBJECT

public:
    ReviewScreenshot(QString path, int delayMilliseconds, QString tabIdentifier, QObject* parent = nullptr);
    ~ReviewScreenshot() override;

    // After the tab is selected, scrolls the window's widget of that object name into view and
    // clicks it (the calendar's "whenTextField" opens the date picker; "LogoViewController" only
    // shows the logo pane); the picture then shows the pop-up it opens too.
    // Several steps are separated by ","; "name=N" picks entry N of that pop-up button.
    void setClickTarget(const QString& objectName) { m_clickTarget = objectName; }
    // Opens the batch window from the web-link tab instead, with the tab-separated text pasted
    // into its grid, and takes the picture of that window.
    void setBatchGridText(const QString& text) { m_batchGridText = text; }

    void start();
    // The window to grab in place of the first main window.
    void setWindow(std::function<QWidget*()> window) { m_window = std::move(window); }

    // Grabs the window set, or else the batch window when it shows, or else the first visible main
    // window, with an open pop-up drawn where it is, into a PNG file; false when there is none or the
    // file cannot be written.
    bool save() const;

private:
    void openBatchWindow();
    static void runStep(const QString& step);

    QString m_path;
    QString m_tabIdentifier;
    QString m_clickTarget;
    QString m_batchGridText;
    std::function<QWidget*()> m_window;
    QTimer m_timer;
};

} // namespace wux
