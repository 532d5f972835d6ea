#pragma once

#include "document/DisplayedContent.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace wux {

class DisplayedContent;

// Shows the text a document encodes, read-only, with a command that copies all of it.
class ViewableContentViewController : public QWidget
{
    Q_OBJECT

public:
    // The view shows at most this many characters of a longer text (no symbol holds more); the
    // copy still takes the whole text.
    static constexpr qsizetype largestShownText = 7089;

    explicit ViewableContentViewController(QWidget* parent = nullptr);
    ~ViewableContentViewController() override;

    // The view follows the text; null empties it.
    void setDisplayedContent(DisplayedContent* displayedContent);

    // Selects the whole text and copies it to the clipboard; the selection stays.
    void copyTextAction();

    QPlainTextEdit* textView() const { return m_textView; }
    // Says how much of a longer text is shown; hidden otherwise.
    QLabel* truncationLabel() const { return m_truncationLabel; }

private:
    void displayedTextChanged();

    QPlainTextEdit* m_textView = nullptr;
    QLabel* m_truncationLabel = nullptr;
    QPointer<DisplayedContent> m_displayedContent;
    QMetaObject::Connection m_observation;
};

} // namespace wux
