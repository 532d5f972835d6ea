#pragma once

#include "HighlightingView.h"
#include "platform/GeocodingClient.h"

#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace wux {

class RoundedCornersView;

// The borderless popup window of the suggestions: transparent around its rounded backdrop.
class SuggestionWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SuggestionWindow(QWidget* parent = nullptr);
    ~SuggestionWindow() override;

    RoundedCornersView* contentView() const { return m_contentView; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RoundedCornersView* m_contentView;
    QWidget* m_outline;
};

// Runs the popup of place suggestions under a text field: one row per suggestion (a title, and a
// subtitle when there is one), highlighted by the arrow keys or the pointer. Each change of the
// highlighted row calls the action, which shows that suggestion in the field; a click on a row
// commits it. While shown, a click outside the field in its window, a click in another window of
// the application and the window losing the focus close it.
class SuggestionWindowController : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void(SuggestionWindowController* sender)>;

    static constexpr int oneLineRowHeight = 30;
    static constexpr int twoLineRowHeight = 44;
    static constexpr int rowMargin = 10;

    explicit SuggestionWindowController(QObject* parent = nullptr);
    ~SuggestionWindowController() override;

    // Called whenever the highlighted row changes.
    void setAction(Action action) { m_action = std::move(action); }

    SuggestionWindow* window() const { return m_window; }
    bool isVisible() const;

    QList<Place> suggestions() const { return m_suggestions; }
    void setSuggestions(const QList<Place>& suggestions) { m_suggestions = suggestions; }

    // Attaches the popup under the field, as wide as the field, 2 points below it.
    void showBelow(QLineEdit* field);
    void hideSuggestions();
    // Makes a row for each suggestion, stacked from 10 points below the top with 10 points free
    // under the last, and sizes the popup to them.
    void layoutRows();

    // Highlights the row (none for anything but a row) and calls the action.
    void pickRow(QWidget* view);
    // The suggestion of the highlighted row.
    std::optional<Place> currentSuggestion() const;
    HighlightingView* selectedView() const { return m_selectedView; }
    HighlightingView* mouseEnteredView() const { return m_mouseEnteredView; }
    std::vector<HighlightingView*> rowViews() const;
    QLineEdit* parentTextField() const { return m_parentTextField; }

    void moveUp();
    void moveDown();

Q_SIGNALS:
    // A row was clicked: the field should commit what it shows.
    void rowClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row
    {
        QPointer<HighlightingView> view;
        Place suggestion;
    };

    void setSelectedView(HighlightingView* view);
    HighlightingView* makeRow(const Place& suggestion);
    bool filterRowEvent(HighlightingView* row, QEvent* event);
    // The monitor of mouse-down events while the popup shows; true swallows the event.
    bool filterMouseDown(QWidget* receiver);
    void mouseUp();

    QPointer<SuggestionWindow> m_window;
    Action m_action;
    QPointer<HighlightingView> m_selectedView;
    QPointer<HighlightingView> m_mouseEnteredView;
    QList<Place> m_suggestions;
    std::vector<Row> m_rows;
    QPointer<QLineEdit> m_parentTextField;
    QPointer<QWidget> m_parentWindow;
    QObject* m_localMouseDownEventMonitor;
    bool m_monitoring = false;
};

} // namespace wux
