#pragma once

#include <QSplitter>

namespace wux {

class ContentTabViewController;
class Customization;
class DisplayedContent;
class ExportSettings;
class ImageViewController;

// The content of a document window: the content tabs on the left, the preview on the right.
// What the document gives the window reaches both panes from here.
class MainSplitViewController : public QSplitter
{
    Q_OBJECT

public:
    explicit MainSplitViewController(QWidget* parent = nullptr);
    ~MainSplitViewController() override;

    ContentTabViewController* contentTabViewController() const { return m_contentTabs; }
    ImageViewController* imageViewController() const { return m_preview; }

    // The tabs get the model, the preview the displayed content, the design and the export
    // settings. All null ends the preview's observations and leaves the tabs as they are.
    void setModelObjects(QObject* model, DisplayedContent* displayedContent, Customization* customization,
                         ExportSettings* exportSettings);

private:
    ContentTabViewController* m_contentTabs = nullptr;
    ImageViewController* m_preview = nullptr;
};

} // namespace wux
