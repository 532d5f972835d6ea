#pragma once

#include <QFileDialog>
#include <QPointer>

namespace wux {

class ExportSettings;
class SaveAccessoryView;

// The export save panel: the non-native file dialog with the save accessory under its file list.
// On accepting, a known image extension typed by the user picks that format; any other name gets
// the chosen format's extension, before the panel asks whether an existing file is replaced.
class ExportPanel : public QFileDialog
{
    Q_OBJECT

public:
    ExportPanel(QWidget* parent, ExportSettings* settings);
    ~ExportPanel() override;

    SaveAccessoryView* accessory() const { return m_accessory; }

public Q_SLOTS:
    void accept() override;

private:
    QPointer<ExportSettings> m_settings;
    SaveAccessoryView* m_accessory = nullptr;
};

} // namespace wux
