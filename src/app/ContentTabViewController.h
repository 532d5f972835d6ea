#pragma once

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <optional>
#include <vector>

class QStackedWidget;

namespace wux {

// One content kind (or the customisation pane) as a tab: its identifier, shared by the toolbar,
// the menus and the pane, its image and its title.
struct ContentTabKind
{
    QString identifier;
    QString imageName;
    const char* title;
};

// The thirteen tabs in their order.
const std::vector<ContentTabKind>& contentTabKinds();

// The stack of content panes of a document window, one per kind plus the customisation pane.
// Which pane shows is chosen by identifier (toolbar, menus, quick bar); the stack has no tab bar.
class ContentTabViewController : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int selectedTabViewItemIndex READ selectedTabViewItemIndex WRITE setSelectedTabViewItemIndex NOTIFY
                   selectedTabViewItemIndexChanged)

public:
    // The stack with a placeholder pane for every kind, showing the kind's name.
    explicit ContentTabViewController(QWidget* parent = nullptr);
    ~ContentTabViewController() override;

    int count() const;
    // The pane's identifier at that index; nothing outside the list.
    std::optional<QString> identifierAt(int index) const;
    QWidget* paneAt(int index) const;
    // Index of the first tab with that identifier; nothing for no identifier or no match.
    std::optional<int> indexOfTabViewItem(const std::optional<QString>& identifier) const;

    // Adds a tab at the end; the pane's objectName becomes the identifier. Owned by the stack.
    void addTab(const QString& identifier, QWidget* pane);
    // Puts a pane in place of the one with that identifier (the old pane is deleted); false when no
    // tab has that identifier.
    bool replacePane(const QString& identifier, QWidget* pane);

    // -1 when there is no tab.
    int selectedTabViewItemIndex() const;
    // An index outside the list changes nothing.
    void setSelectedTabViewItemIndex(int index);

    // Hands the document's model to every pane that takes one (an invokable
    // setRepresentedObject(QObject*)); panes added later get nothing until it is set again. No
    // model leaves the panes as they are.
    void setModel(QObject* model);
    QObject* model() const { return m_model; }

    // The selected index under "tabViewSelectionKey".
    QVariantMap encodeRestorableState() const;
    // Selects the saved index; a state without the key selects the first tab, an index outside the
    // list is ignored.
    void restoreState(const QVariantMap& state);

Q_SIGNALS:
    void selectedTabViewItemIndexChanged();
    // The selection changed in a way that should be saved with the window.
    void restorableStateInvalidated();

private:
    QStackedWidget* m_stack = nullptr;
    QPointer<QObject> m_model;
};

// Gives a pane its represented object when it has an invokable setRepresentedObject(QObject*).
bool setPaneRepresentedObject(QObject* pane, QObject* representedObject);

} // namespace wux
