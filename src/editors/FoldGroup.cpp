/*
 * Slides a widget in and out of its parent's layout by animating its maximum height, and keeps a
 * button's title in step. The constructor, toggle, fold and unfold all end in setFolded, which
 * either applies the state at once or starts the animation. When the animation finishes,
 * animationFinished lifts the height limit and settles whether the group is hidden. m_folded holds
 * the target and changes before any movement, so a click in mid-fold turns the movement round.
 */
#include "FoldGroup.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QWidget>

namespace wux {

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("FoldGroup", text);
}

// The ease-in-out timing of the desktop's animations: a cubic Bézier through (0.42, 0) and
// (0.58, 1).
QEasingCurve easeInEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

FoldGroup::FoldGroup(QWidget* group, QAbstractButton* button, const QString& addTitle, QObject* parent)
    : QObject(parent)
    , m_group(group)
    , m_button(button)
    , m_addTitle(addTitle)
{
    if (m_group) {
        // Created whenever there is a group; setFolded relies on this and uses m_animation
        // unchecked once it has found m_group.
        m_animation = new QPropertyAnimation(m_group, "maximumHeight", this);
        m_animation->setEasingCurve(easeInEaseOut());
        connect(m_animation, &QPropertyAnimation::finished, this, &FoldGroup::animationFinished);
    }
    if (m_button)
        connect(m_button, &QAbstractButton::clicked, this, &FoldGroup::toggle);
    setFolded(true, m_addTitle, false);
}

FoldGroup::~FoldGroup() = default;

void FoldGroup::unfold(const QString& title)
{
    setFolded(false, title, true);
}

void FoldGroup::fold(const QString& title)
{
    setFolded(true, title, true);
}

void FoldGroup::toggle()
{
    if (m_folded)
        unfold(hideTitle());
    else
        fold(m_addTitle);
}

void FoldGroup::setFolded(bool folded, const QString& title, bool animated)
{
    m_folded = folded;
    if (m_button)
        m_button->setText(title);
    if (!m_group)
        return;

    // Where the height stands now, also in the middle of a fold.
    const int current = m_group->isHidden() ? 0 : qMin(m_group->height(), m_group->maximumHeight());
    // Must be read before stop() ends the running state. A second unfold during an unfold finds
    // the group visible already; without this flag it would jump to full height.
    const bool wasMoving = m_animation->state() == QAbstractAnimation::Running;
    m_animation->stop();
    // A pane that is not on screen, or a group already where it goes, has nothing to animate.
    const bool onScreen = m_group->parentWidget() && m_group->parentWidget()->isVisible();
    if (!animated || m_duration <= 0 || !onScreen || (!wasMoving && m_group->isHidden() == folded)) {
        m_group->setMaximumHeight(QWIDGETSIZE_MAX);
        m_group->setHidden(folded);
        return;
    }
    // The limit comes before show(), so a hidden group appears at height 0 and not at full height
    // for a moment.
    m_group->setMaximumHeight(current);
    m_group->show();
    m_animation->setDuration(m_duration);
    m_animation->setStartValue(current);
    // A group with a hint of 60 that is folded again at height 25 runs from 25 to 0, over the full
    // duration.
    m_animation->setEndValue(folded ? 0 : m_group->sizeHint().height());
    m_animation->start();
}

void FoldGroup::animationFinished()
{
    if (!m_group)
        return;
    // Without lifting the limit, an unfolded group could never grow beyond the height it was
    // hinted at when the animation began.
    m_group->setMaximumHeight(QWIDGETSIZE_MAX);
    m_group->setHidden(m_folded);
}

QString FoldGroup::hideTitle()
{
    return translated("Hide");
}

QString FoldGroup::addCcBccTitle()
{
    return translated("Add Cc, Bcc…");
}

QString FoldGroup::changeSchemeTitle()
{
    return translated("Change scheme…");
}

QString FoldGroup::addWWWTitle()
{
    return translated("Add WWW…");
}

QString FoldGroup::addNamePropertiesTitle()
{
    return translated("Add title, middle name, company…");
}

QString FoldGroup::addPhoneNumbersTitle()
{
    return translated("Add more phone numbers…");
}

QString FoldGroup::addNoteTitle()
{
    return translated("Add note…");
}

} // namespace wux
