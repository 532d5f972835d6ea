/*
 * Shows place suggestions in a popup that never takes the keyboard focus from the text field.
 * showBelow() places the window and rebuilds the rows from the stored suggestions, so these must
 * be set first. Arrow keys and pointer events both end in pickRow(), which moves the highlight and
 * runs the action; the action can then ask currentSuggestion() for the place. Two event filters
 * work while the popup is shown: this object watches the rows and the parent window, and a
 * separate monitor watches mouse presses in the whole application. hideSuggestions() takes the
 * monitor and the parent window's filter away again.
 */
#include "SuggestionWindowController.h"

#include "HighlightingView.h"
#include "RoundedCornersView.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

constexpr int textInset = 12;

// A thin rounded line around the backdrop, so the popup stands out on a light window.
class SuggestionOutline : public QWidget
{
public:
    explicit SuggestionOutline(QWidget* parent)
        : QWidget(parent)
    {
        // The outline lies above the rows, so without this it would catch the pointer events meant
        // for them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(0.22f);
        painter.setPen(QPen(line, 1));
        painter.setBrush(Qt::NoBrush);
        // A pen 1 wide is centred on its path, so the path is moved in by half a pixel: in a
        // widget 200 wide it runs from 0.5 to 199.5 and the line fills whole pixels at both edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// An event filter that runs a function: the mouse-down monitor, kept apart from the rows' filter.
class EventMonitor : public QObject
{
public:
    explicit EventMonitor(std::function<bool(QObject*, QEvent*)> filter, QObject* parent)
        : QObject(parent)
        , m_filter(std::move(filter))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return m_filter(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> m_filter;
};

// The widget under the pointer of a press that a window of the system is about to hand to its
// widgets: seen there, the press is judged before it moves the focus.
QWidget* widgetUnderPointer(QWindow* window, QMouseEvent* event)
{
    if (!window)
        return nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto top =
        std::find_if(windows.begin(), windows.end(), [window](QWidget* w) { return w->windowHandle() == window; });
    if (top == windows.end())
        return nullptr;
    // childAt() gives null over a bare part of the window; the window itself then counts as the
    // widget pressed.
    QWidget* under = (*top)->childAt((*top)->mapFromGlobal(event->globalPosition().toPoint()));
    return under ? under : *top;
}

QLabel* makeRowLabel(const QString& text, int pixelSize, int width, HighlightingView* row)
{
    auto* label = new QLabel(row);
    // Enter, move and press events must reach the row, which carries the event filter, and not
    // stop at the label.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Markup characters in a place name are shown as they are instead of being read as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    // A row 300 wide leaves 276 pixels for the text. A field narrower than both insets would give
    // a negative width, which is raised to 0.
    label->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(0, width - 2 * textInset)));
    return label;
}

} // namespace

SuggestionWindow::SuggestionWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
    , m_contentView(new RoundedCornersView(this))
    , m_outline(new SuggestionOutline(this))
{
    setObjectName(u"SuggestionWindow"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    resize(20, 20);
}

SuggestionWindow::~SuggestionWindow() = default;

void SuggestionWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_contentView->setGeometry(rect());
    m_outline->setGeometry(rect());
    m_outline->raise();
}

SuggestionWindowController::SuggestionWindowController(QObject* parent)
    : QObject(parent)
    , m_window(new SuggestionWindow)
    , m_localMouseDownEventMonitor(new EventMonitor(
          [this](QObject* watched, QEvent* event) {
              // Qt reports the second press of a double click as MouseButtonDblClick, so both
              // types count. An application filter sees a press on the QWindow first and on the
              // widget later; for a QWindow the widget is looked up from the pointer position.
              const QEvent::Type type = event->type();
              if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
                  return false;
              QWidget* receiver = qobject_cast<QWidget*>(watched);
              if (!receiver)
                  receiver = widgetUnderPointer(qobject_cast<QWindow*>(watched), static_cast<QMouseEvent*>(event));
              return receiver && filterMouseDown(receiver);
          },
          this))
{
}

SuggestionWindowController::~SuggestionWindowController()
{
    hideSuggestions();
    // showBelow() makes the popup a child of the field's window, which may destroy it first. The
    // QPointer is then null and the delete does nothing.
    delete m_window.data();
}

bool SuggestionWindowController::isVisible() const
{
    return m_window && m_window->isVisible();
}

void SuggestionWindowController::showBelow(QLineEdit* field)
{
    if (!m_window || !field)
        return;
    QWidget* parentWindow = field->window();
    // The flags are passed again because setParent() with the parent alone would turn the popup
    // into a widget embedded in that window.
    if (m_window->parentWidget() != parentWindow)
        m_window->setParent(parentWindow, m_window->windowFlags());
    // The width has to be set before layoutRows(), which reads it for the rows and then sets the
    // height itself.
    m_window->resize(field->width(), m_window->height());
    m_window->move(field->mapToGlobal(QPoint(0, field->height())) + QPoint(0, 2));
    layoutRows();
    m_window->show();
    m_window->raise();

    m_parentTextField = field;

    if (!m_monitoring) {
        m_monitoring = true;
        qApp->installEventFilter(m_localMouseDownEventMonitor);
    }
    if (m_parentWindow != parentWindow) {
        if (m_parentWindow)
            m_parentWindow->removeEventFilter(this);
        m_parentWindow = parentWindow;
    }
    // Needed on each call, because hideSuggestions() removes this filter but keeps m_parentWindow.
    // Installing a filter that is already there does not make it run twice.
    parentWindow->installEventFilter(this);
}

// May be called repeatedly and while nothing is shown. The rows, the highlighted row and the field
// are kept, so currentSuggestion() still answers after the popup has closed.
void SuggestionWindowController::hideSuggestions()
{

    if (m_window && m_window->isVisible())
        m_window->hide();
    if (m_parentWindow)
        m_parentWindow->removeEventFilter(this);
    if (m_monitoring) {
        m_monitoring = false;
        qApp->removeEventFilter(m_localMouseDownEventMonitor);
    }
}

void SuggestionWindowController::layoutRows()
{
    if (!m_window)
        return;
    RoundedCornersView* content = m_window->contentView();
    // The highlight is dropped before the rows are deleted, and through setSelectedView() instead
    // of pickRow(), so rebuilding the list does not run the action.
    setSelectedView(nullptr);
    m_mouseEnteredView = nullptr;
    for (Row& row : m_rows)
        delete row.view.data();
    m_rows.clear();

    const int width = m_window->width();
    int y = rowMargin;
    int previousHeight = 0;
    for (const Place& suggestion : std::as_const(m_suggestions)) {
        HighlightingView* view = makeRow(suggestion);
        // Each row starts where the one before ends: a two-line row and a one-line row stand at 10
        // and 54, and the height becomes 54 + 30 + 10 = 94. With no suggestions it is 20.
        y += previousHeight;
        view->setGeometry(0, y, width, view->height());
        view->show();
        m_rows.push_back({view, suggestion});
        previousHeight = view->height();
    }
    const int height = y + previousHeight + rowMargin;
    m_window->setGeometry(m_window->x(), m_window->y(), width, height);
    // A hidden window gets its resize event when it is next shown, so the content view is sized
    // here as well.
    content->setGeometry(0, 0, width, height);
}

HighlightingView* SuggestionWindowController::makeRow(const Place& suggestion)
{
    const bool twoLines = !suggestion.subtitle.isEmpty();
    auto* row = new HighlightingView(m_window->contentView());
    row->setObjectName(twoLines ? u"suggestionprototype2"_s : u"suggestionprototype1"_s);
    const int width = m_window->width();
    row->resize(width, twoLines ? twoLineRowHeight : oneLineRowHeight);
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // not highlight the row.
    row->setMouseTracking(true);
    row->installEventFilter(this);

    QLabel* title = makeRowLabel(suggestion.title, 13, width, row);
    title->setObjectName(u"title"_s);
    if (!twoLines) {
        title->setGeometry(textInset, 0, width - 2 * textInset, oneLineRowHeight);
        return row;
    }
    title->setGeometry(textInset, 4, width - 2 * textInset, 20);
    QLabel* subtitle = makeRowLabel(suggestion.subtitle, 11, width, row);
    subtitle->setObjectName(u"subtitle"_s);
    subtitle->setGeometry(textInset, 23, width - 2 * textInset, 17);
    // Dimmed while the row is not highlighted; highlighted, the row gives it its selected look.
    QPalette dimmed = subtitle->palette();
    dimmed.setColor(QPalette::WindowText, dimmed.color(QPalette::PlaceholderText));
    subtitle->setPalette(dimmed);
    return row;
}

std::vector<HighlightingView*> SuggestionWindowController::rowViews() const
{
    std::vector<HighlightingView*> views;
    for (const Row& row : m_rows) {
        if (row.view)
            views.push_back(row.view);
    }
    return views;
}

void SuggestionWindowController::setSelectedView(HighlightingView* view)
{
    if (m_selectedView && m_selectedView != view)
        m_selectedView->setHighlighted(false);
    m_selectedView = view;
    if (view)
        view->setHighlighted(true);
}

// The action runs on every call, also when the row was highlighted before or the highlight is
// cleared, so it must cope with repeats and with currentSuggestion() being empty.
void SuggestionWindowController::pickRow(QWidget* view)
{
    auto* row = qobject_cast<HighlightingView*>(view);
    const bool ours = std::any_of(m_rows.begin(), m_rows.end(), [row](const Row& r) { return r.view == row; });
    setSelectedView(ours ? row : nullptr);
    if (m_action)
        m_action(this);
}

std::optional<Place> SuggestionWindowController::currentSuggestion() const
{
    if (!m_selectedView)
        return std::nullopt;
    for (const Row& row : m_rows) {
        if (row.view == m_selectedView)
            return row.suggestion;
    }
    return std::nullopt;
}

// Stays on the first row when that is highlighted; with no highlight it starts from the last row.
// moveDown() mirrors this.
void SuggestionWindowController::moveUp()
{
    const std::vector<HighlightingView*> rows = rowViews();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == m_selectedView) {
            if (i > 0)
                pickRow(rows[i - 1]);
            return;
        }
    }
    if (!rows.empty())
        pickRow(rows.back());
}

void SuggestionWindowController::moveDown()
{
    const std::vector<HighlightingView*> rows = rowViews();
    for (std::size_t i = rows.size(); i-- > 0;) {
        if (rows[i] == m_selectedView) {
            if (i + 1 < rows.size())
                pickRow(rows[i + 1]);
            return;
        }
    }
    if (!rows.empty())
        pickRow(rows.front());
}

void SuggestionWindowController::mouseUp()
{
    // The signal goes out before the popup closes, and not at all if the field has been destroyed
    // meanwhile.
    if (m_parentTextField)
        Q_EMIT rowClicked();
    hideSuggestions();
}

bool SuggestionWindowController::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The window check keeps out highlighting views that do not belong to this popup.
    if (auto* row = qobject_cast<HighlightingView*>(watched); row && row->window() == m_window)
        return filterRowEvent(row, event);
    // The parent window stopped being the active window.
    if (watched == m_parentWindow && type == QEvent::WindowDeactivate)
        hideSuggestions();
    return false;
}

bool SuggestionWindowController::filterRowEvent(HighlightingView* row, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        // Entering is merely remembered; the highlight waits for a move. A popup that opens under
        // a resting pointer thus leaves the highlight alone.
        m_mouseEnteredView = row;
        return false;
    case QEvent::MouseMove:
        if (!m_mouseEnteredView)
            m_mouseEnteredView = row;
        pickRow(m_mouseEnteredView);
        return false;
    case QEvent::Leave:
        pickRow(nullptr);
        m_mouseEnteredView = nullptr;
        return false;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_selectedView != row)
            pickRow(row);
        // Presses and releases of every button end here, but only the left button picks and
        // commits.
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            mouseUp();
        return true;
    default:
        return false;
    }
}

// A press in the popup goes on to its rows. In the parent window, a press outside the field closes
// the popup and is swallowed while the field has the focus, so it neither moves the focus nor
// triggers what lies under it. A press in another window closes the popup and is still delivered
// there.
bool SuggestionWindowController::filterMouseDown(QWidget* receiver)
{
    QWidget* window = receiver->window();
    if (window == m_window)
        return false;
    if (window == m_parentWindow) {
        QLineEdit* field = m_parentTextField;
        const bool inField = field && (receiver == field || field->isAncestorOf(receiver));
        if (!inField && field && field->hasFocus()) {
            hideSuggestions();
            return true;
        }
        return false;
    }
    hideSuggestions();
    return false;
}

} // namespace wux
