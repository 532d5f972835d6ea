/*
 * Runs the export file dialog with an accessory view bound to the same settings, and on acceptance
 * settles the typed name and the format together.
 */
#include "ExportPanel.h"

#include "SaveAccessoryView.h"
#include "document/ExportSettings.h"

namespace wux {

using namespace Qt::StringLiterals;

ExportPanel::ExportPanel(QWidget* parent, ExportSettings* settings)
    : QFileDialog(parent, tr("Export"))
    , m_settings(settings)
    , m_accessory(new SaveAccessoryView(this))
{
    setObjectName(u"exportPanel"_s);
    // The accessory is a Qt widget, which a native panel could not hold.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    m_accessory->configure(this, settings);
}

ExportPanel::~ExportPanel() = default;

void ExportPanel::accept()
{
    const QStringList typed = selectedFiles();
    // Empty names and existing folders skip the adjustment and go to the base class unchanged.
    if (m_settings && !typed.isEmpty() && !typed.constFirst().isEmpty() && !QFileInfo(typed.constFirst()).isDir()) {
        const ExportTarget target = exportTarget(typed.constFirst(), m_settings->fileTypeTagType());
        // The format first: the accessory then follows it, and the name is put back as typed.
        if (target.fileTypeTag != m_settings->fileTypeTagType())
            m_settings->setFileTypeTagType(target.fileTypeTag);
        selectFile(target.path);
    }
    // The base class runs last, so its own checks see the final path.
    QFileDialog::accept();
}

} // namespace wux
