#pragma once

#include <QString>
#include <QTabWidget>

#include <vector>

namespace wux {

// The panes of the preferences window as tabs. Of exactly two panes only the first stays: the
// second is taken out and deleted; one pane, or three and more, all stay.
class PreferencesTabViewController : public QTabWidget
{
    Q_OBJECT

public:
    struct Pane
    {
        QWidget* view;
        QString title;
    };

    explicit PreferencesTabViewController(const std::vector<Pane>& panes, QWidget* parent = nullptr);
    ~PreferencesTabViewController() override;
};

} // namespace wux
