#pragma once

#include <QMainWindow>

#include <functional>

namespace wux {

// The top-level window of a document: the window background colour, and a close that first asks
// whoever owns the document.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Answers whether the window may close now.
    using CloseGuard = std::function<bool()>;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    void setCloseGuard(CloseGuard guard) { m_closeGuard = std::move(guard); }
    // Closes without asking.
    void closeWithoutAsking();

Q_SIGNALS:
    // The window is about to close, while its size and position can still be read.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CloseGuard m_closeGuard;
    bool m_forced = false;
};

} // namespace wux
