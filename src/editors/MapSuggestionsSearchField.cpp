/*
 * Keeps the text the user typed in m_userTypedString, apart from the text shown, which may be a
 * suggestion's title. An edit passes through textDidChange to requestCompletions; the completer's
 * answer fills the popup, and a highlighted row comes back through updateWithSelectedSuggestion.
 * Each edit drops m_suggestedCompletion, while ending the session keeps it, so a receiver of
 * searchRequested can still read it.
 */
#include "MapSuggestionsSearchField.h"

#include "SuggestionWindowController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// The magnifying glass at the start of the field.
QIcon searchIcon(const QPalette& palette)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.color(QPalette::PlaceholderText), 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QPointF(13, 13), 7.5, 7.5);
    // The handle starts about 8.5 from the circle's centre, inside the ring's stroke, which covers
    // 6 to 9, so the two parts join.
    painter.drawLine(QPointF(19, 19), QPointF(26, 26));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

MapSuggestionsSearchField::MapSuggestionsSearchField(QWidget* parent)
    : QLineEdit(parent)
    , m_searchCompleter(new PlaceCompleter(new GeocodingClient(this), this))
{
    setPlaceholderText(tr("Search for a place"));
    setClearButtonEnabled(true);
    addAction(searchIcon(palette()), QLineEdit::LeadingPosition);
    // textEdited is not emitted by setText, so filling in a suggestion neither overwrites
    // m_userTypedString nor asks for new completions.
    connect(this, &QLineEdit::textEdited, this, &MapSuggestionsSearchField::textDidChange);
    connect(m_searchCompleter, &PlaceCompleter::resultsUpdated, this,
            &MapSuggestionsSearchField::completerDidUpdateResults);
    connect(m_searchCompleter, &PlaceCompleter::failed, this, &MapSuggestionsSearchField::completerDidFail);
}

MapSuggestionsSearchField::~MapSuggestionsSearchField() = default;

bool MapSuggestionsSearchField::isBeingEdited() const
{
    return window() && hasFocus();
}

void MapSuggestionsSearchField::textDidChange(const QString& text)
{
    m_userTypedString = text;
    if (!m_editing)
        controlTextDidBeginEditing();
    controlTextDidChange();
}

// Starts a session at its first edit. The popup controller is made once and kept for later
// sessions, while m_errorShown starts anew.
void MapSuggestionsSearchField::controlTextDidBeginEditing()
{
    m_editing = true;
    m_errorShown = false;
    if (!m_suggestionsController) {
        m_suggestionsController = new SuggestionWindowController(this);
        m_suggestionsController->setAction(
            [this](SuggestionWindowController* sender) { updateWithSelectedSuggestion(sender); });
        connect(m_suggestionsController, &SuggestionWindowController::rowClicked, this,
                &MapSuggestionsSearchField::commitSuggestion);
    }
    requestCompletions();
}

void MapSuggestionsSearchField::controlTextDidChange()
{
    // Dropped before anything else, so that a search after this edit uses the new text and not a
    // suggestion highlighted earlier.
    m_suggestedCompletion.reset();
    // The flag covers one change. After "Par", Backspace gives "Pa" and closes the popup here;
    // typing "r" again then reaches requestCompletions.
    if (m_skipNextSuggestion) {
        hideSuggestions();
        m_skipNextSuggestion = false;
        return;
    }
    // Nothing typed any more: nothing to offer.
    if (m_userTypedString.isEmpty()) {
        m_searchCompleter->cancel();
        hideSuggestions();
        return;
    }
    requestCompletions();
}

void MapSuggestionsSearchField::controlTextDidEndEditing()
{
    m_editing = false;
    hideSuggestions();
}

void MapSuggestionsSearchField::requestCompletions()
{
    if (!isBeingEdited() || m_userTypedString.isEmpty())
        return;
    m_searchCompleter->cancel();
    m_searchCompleter->setQueryFragment(m_userTypedString);
}

void MapSuggestionsSearchField::completerDidUpdateResults()
{
    // An answer can arrive after the focus has left the field, and must not open a popup then.
    if (!isBeingEdited())
        return;
    const QList<Place> results = m_searchCompleter->results();
    if (results.isEmpty()) {
        m_suggestedCompletion.reset();
        hideSuggestions();
        return;
    }
    if (!m_suggestionsController)
        return;
    m_suggestionsController->setSuggestions(results);
    if (m_suggestionsController->isVisible())
        m_suggestionsController->layoutRows();
    else
        m_suggestionsController->showBelow(this);
}

void MapSuggestionsSearchField::completerDidFail(const QString& error)
{
    m_suggestedCompletion.reset();
    hideSuggestions();
    // One alert per editing session: a failing service is not reported at every key.
    if (m_errorShown)
        return;
    m_errorShown = true;
    auto* alert = new QMessageBox(QMessageBox::Warning, tr("Place Search"), tr("Places could not be looked up."),
                                  QMessageBox::Ok, window());
    alert->setObjectName(u"placeSearchError"_s);
    alert->setInformativeText(error);
    alert->setTextFormat(Qt::PlainText);
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

// Without a sender or a highlighted row the typed text comes back. With "Par" typed and "Paris"
// highlighted, start is 3 and the last two letters are selected. Moving on to "Parma" finds start
// again from the selection, so the typed part stays at 3. The start has to be read before setText,
// which clears the selection and moves the caret to the end.
void MapSuggestionsSearchField::updateWithSelectedSuggestion(SuggestionWindowController* sender)
{
    QString text = m_userTypedString;
    if (const std::optional<Place> current = sender ? sender->currentSuggestion() : std::nullopt) {
        m_suggestedCompletion = current;
        text = current->title;
    }
    if (!isBeingEdited())
        return;
    // The caret after typing: the typed part stays, the completed rest is selected.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    setText(text);
    if (start < text.size())
        setSelection(start, text.size() - start);
    else
        setCursorPosition(text.size());
}

void MapSuggestionsSearchField::hideSuggestions()
{

    if (m_suggestionsController)
        m_suggestionsController->hideSuggestions();
}

// Takes the same two steps as Return, so a click and the key lead to the same search.
void MapSuggestionsSearchField::commitSuggestion()
{
    controlTextDidEndEditing();
    Q_EMIT searchRequested(this);
}

void MapSuggestionsSearchField::cancelOperation()
{
    // The field's own handling: an empty field lets the focus go.
    if (text().isEmpty() && window())
        clearFocus();
}

void MapSuggestionsSearchField::keyPressEvent(QKeyEvent* event)
{
    const bool popupVisible = m_suggestionsController && m_suggestionsController->isVisible();
    const int key = event->key();
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && event->modifiers() == Qt::NoModifier) {
        if (m_suggestionsController) {
            if (key == Qt::Key_Up)
                m_suggestionsController->moveUp();
            else
                m_suggestionsController->moveDown();
        }
        // The arrows end here even without a popup, so QLineEdit does not get them.
        return;
    }
    if (key == Qt::Key_Space && event->modifiers() == Qt::ControlModifier) {
        if (popupVisible)
            hideSuggestions();
        else
            requestCompletions();
        return;
    }
    if (key == Qt::Key_Escape) {
        if (popupVisible) {
            hideSuggestions();
            // Stops the request under way, whose answer could otherwise open the popup again.
            m_searchCompleter->cancel();
            updateWithSelectedSuggestion(nullptr);
            // The call with nullptr restores the text but leaves the suggestion alone. If it
            // stayed, Return would search for the dismissed place instead of the typed text.
            m_suggestedCompletion.reset();
        } else {
            m_userTypedString.clear();
            cancelOperation();
        }
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        controlTextDidEndEditing();
        Q_EMIT searchRequested(this);
        return;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        const QString before = text();
        // Must be set before the base class handles the key, because textEdited, and with it
        // controlTextDidChange, runs inside that call.
        m_skipNextSuggestion = true;
        QLineEdit::keyPressEvent(event);
        // A key that deleted nothing changes no text, and must not swallow the next change.
        if (text() == before)
            m_skipNextSuggestion = false;
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MapSuggestionsSearchField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (m_editing)
        controlTextDidEndEditing();
    else
        hideSuggestions();
}

} // namespace wux
