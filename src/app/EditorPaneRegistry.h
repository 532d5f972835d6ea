#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace wux {

class ContentTabViewController;

// The pane of each content tab, by tab identifier. The window factory puts the registered panes
// in place of the tabs' placeholders before the window gets its document, so every pane receives
// the model. A pane that embeds panes of other libraries (the web-link editor with the shortening
// and batch panes) is given them by its maker here.
class EditorPaneRegistry
{
public:
    using PaneMaker = std::function<QWidget*()>;

    struct Entry
    {
        QString identifier;
        PaneMaker make;
    };

    EditorPaneRegistry() = default;
    explicit EditorPaneRegistry(std::vector<Entry> entries);

    // A later entry for the same identifier replaces the earlier one.
    void add(const QString& identifier, PaneMaker make);
    const std::vector<Entry>& entries() const { return m_entries; }

    // Makes every registered pane and puts it in place of its tab's pane; identifiers that no tab
    // has are skipped.
    void install(ContentTabViewController& tabs) const;

    // The application's panes.
    static const EditorPaneRegistry& standard();

private:
    std::vector<Entry> m_entries;
};

} // namespace wux
