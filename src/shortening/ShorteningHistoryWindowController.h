#pragma once

#include <QObject>
#include <QPointer>

#include <QMainWindow>

namespace wux {

class HistoryContext;
class ShorteningHistoryViewController;

// The history window: the list with its own Edit menu (Undo and Redo act on the history's changes).
// Closing the window hides it and saves the history's pending changes.
class ShorteningHistoryWindowController : public QObject
{
    Q_OBJECT

public:
    explicit ShorteningHistoryWindowController(HistoryContext* context, QObject* parent = nullptr);
    ~ShorteningHistoryWindowController() override;

    QMainWindow* window() const { return m_window; }
    ShorteningHistoryViewController* contentViewController() const { return m_view; }

    void showWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<HistoryContext> m_context;
    QPointer<QMainWindow> m_window;
    ShorteningHistoryViewController* m_view = nullptr;
};

} // namespace wux
