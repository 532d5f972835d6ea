#include "EditorPaneRegistry.h"

#include "ContentTabViewController.h"
#include "CustomizeViewController.h"

#include <QWidget>

namespace wux {

using namespace Qt::StringLiterals;

EditorPaneRegistry::EditorPaneRegistry(std::vector<Entry> entries)
{
    for (Entry& entry : entries)
        add(entry.identifier, std::move(entry.make));
}

void EditorPaneRegistry::add(const QString& identifier, PaneMaker make)
{
    std::erase_if(m_entries, [&identifier](const Entry& entry) { return entry.identifier == identifier; });
    m_entries.push_back({identifier, std::move(make)});
}

void EditorPaneRegistry::install(ContentTabViewController& tabs) const
{
    for (const Entry& entry : m_entries) {
        if (!entry.make || !tabs.indexOfTabViewItem(entry.identifier))
            continue;
        if (QWidget* pane = entry.make())
            tabs.replacePane(entry.identifier, pane);
    }
}

const EditorPaneRegistry& EditorPaneRegistry::standard()
{
    // One line per pane: {u"<tab identifier>"_s, [] { return new <Pane>; }}.
    static const EditorPaneRegistry panes(std::vector<Entry> {
        {u"Customize"_s, [] { return new CustomizeViewController; }},
    });
    return panes;
}

} // namespace wux
