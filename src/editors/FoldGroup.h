#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QPropertyAnimation;

namespace wux {

// An optional group of controls of an editor pane that folds in and out under its toggle button.
// It starts folded with the button showing the group's "add" title; the button toggles it: a
// folded group unfolds and the button says "Hide", an unfolded one folds and says the "add" title
// again. The height follows an ease-in-out curve over the duration (1 s), so the pane's layout
// moves with it.
class FoldGroup : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultDuration = 1000;

    // Folds the group at once. A missing group or button is left alone.
    FoldGroup(QWidget* group, QAbstractButton* button, const QString& addTitle, QObject* parent = nullptr);
    ~FoldGroup() override;

    QWidget* group() const { return m_group; }
    QAbstractButton* button() const { return m_button; }
    QString addTitle() const { return m_addTitle; }

    // Folded from the moment a fold starts, unfolded from the moment an unfold starts.
    bool isFolded() const { return m_folded; }

    // Unfolds (folds) the group and gives the button the title; also when it is unfolded (folded)
    // already.
    void unfold(const QString& title);
    void fold(const QString& title);
    // The button's action: unfolds with "Hide" when folded, else folds with the "add" title.
    void toggle();

    int duration() const { return m_duration; }
    // 0 folds and unfolds at once.
    void setDuration(int milliseconds) { m_duration = milliseconds; }

    // The toggle titles, translated.
    static QString hideTitle();
    static QString addCcBccTitle();
    static QString changeSchemeTitle();
    static QString addWWWTitle();
    static QString addNamePropertiesTitle();
    static QString addPhoneNumbersTitle();
    static QString addNoteTitle();

private:
    void setFolded(bool folded, const QString& title, bool animated);
    void animationFinished();

    QPointer<QWidget> m_group;
    QPointer<QAbstractButton> m_button;
    QString m_addTitle;
    bool m_folded = false;
    int m_duration = defaultDuration;
    QPropertyAnimation* m_animation = nullptr;
};

} // namespace wux
