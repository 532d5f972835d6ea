#pragma once

#include "platform/GeocodingClient.h"

#include <QLineEdit>
#include <QPointer>

#include <optional>

namespace wux {

class SuggestionWindowController;

// The place search field: while the user types it asks the completion service for places and
// offers them in a popup under the field. The arrow keys and the pointer highlight a suggestion,
// which the field then shows (the typed part kept, the rest selected) and keeps as its
// suggestedCompletion until the text is edited again. Return, or a click on a suggestion, asks for
// the search (searchRequested).
//
// Keys while editing: Up and Down move the highlight; Backspace and Delete close the popup with
// the character they delete; Ctrl+Space asks for completions, or closes the popup; Escape closes
// the popup and brings back the typed text, and in an empty field without popup moves the focus
// out of the field.
class MapSuggestionsSearchField : public QLineEdit
{
    Q_OBJECT

public:
    explicit MapSuggestionsSearchField(QWidget* parent = nullptr);
    ~MapSuggestionsSearchField() override;

    std::optional<Place> suggestedCompletion() const { return m_suggestedCompletion; }
    PlaceCompleter* searchCompleter() const { return m_searchCompleter; }
    // The text as the user typed it, without a suggestion filled in.
    QString userTypedString() const { return m_userTypedString; }
    SuggestionWindowController* suggestionsController() const { return m_suggestionsController; }
    bool skipNextSuggestion() const { return m_skipNextSuggestion; }
    // Whether the user is editing the field's text (it has the focus in the active window).
    bool isBeingEdited() const;

    // Asks for completions of the typed text, while the field is edited and the text is not empty.
    void requestCompletions();
    // Shows the sender's highlighted suggestion in the field, or, without one, the typed text.
    void updateWithSelectedSuggestion(SuggestionWindowController* sender);

Q_SIGNALS:
    // The field's action: search for what it shows.
    void searchRequested(wux::MapSuggestionsSearchField* sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void textDidChange(const QString& text);
    void controlTextDidBeginEditing();
    void controlTextDidChange();
    void controlTextDidEndEditing();
    void completerDidUpdateResults();
    void completerDidFail(const QString& error);
    void cancelOperation();
    void hideSuggestions();
    // A click on a suggestion: the field takes it and searches.
    void commitSuggestion();

    std::optional<Place> m_suggestedCompletion;
    PlaceCompleter* m_searchCompleter;
    QString m_userTypedString;
    SuggestionWindowController* m_suggestionsController = nullptr;
    bool m_skipNextSuggestion = false;
    // An editing session lasts from the first edit to the end of editing; it shows at most one
    // error alert.
    bool m_editing = false;
    bool m_errorShown = false;
};

} // namespace wux
