#pragma once

#include "document/ExportSettings.h"

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace wux {

// The file extension of a FileTypeTag value: "png", "jpg", "gif", "bmp", "tiff", "heic", "svg",
// "pdf"; "png" for any other value. Also the file type text the renderer writes.
QString exportFileExtension(qint64 fileTypeTag);
// Where an export goes and in which format, from the path of the name the user typed and the
// format chosen: a known image extension typed by the user picks its format and stays as typed;
// any other name gets the chosen format's extension appended.
struct ExportTarget
{
    QString path;
    qint64 fileTypeTag = 0;
    friend bool operator==(const ExportTarget&, const ExportTarget&) = default;
};
ExportTarget exportTarget(const QString& typedPath, qint64 chosenFileTypeTag);

// Whether the type offers a transparent background: PNG, TIFF, HEIC, SVG and PDF (and any value
// outside the table, which is written as PNG).
bool exportTypeShowsTransparency(qint64 fileTypeTag);

// The part of the export panel under the file list: format, dots per inch, resolution and a
// transparent background, bound both ways to the document's export settings. The panel's one
// allowed file type follows the chosen format.
class SaveAccessoryView : public QWidget
{
    Q_OBJECT

public:
    // Bounds of the size fields; the renderer makes no image side above the largest resolution.
    static constexpr int largestResolution = 16384;
    static constexpr int largestDpi = 9600;

    explicit SaveAccessoryView(QWidget* parent = nullptr);
    ~SaveAccessoryView() override;

    // Keeps both weakly, lets the panel show and require the extension of the settings' type,
    // brings the controls up to date and binds them. Adds itself to a non-native panel's layout.
    void configure(QFileDialog* panel, ExportSettings* settings);

    // Allowed type, enabled size fields (not for SVG and PDF) and the check box (not for JPG, GIF,
    // BMP, nor without settings).
    void updateControls();

    QCheckBox* transparentBackgroundButton() const { return m_transparentBackgroundButton; }
    QSpinBox* dpiTextField() const { return m_dpiTextField; }
    QSpinBox* resolutionTextField() const { return m_resolutionTextField; }
    QComboBox* formatPopUpButton() const { return m_formatPopUpButton; }
    ExportSettings* settings() const { return m_settings; }
    QFileDialog* panel() const { return m_panel; }

private:
    void bind();
    void unbind();
    void pushSettingsToControls();
    void formatChangeAction();
    void setAllowedFileType(const QString& extension);

    QCheckBox* m_transparentBackgroundButton = nullptr;
    QSpinBox* m_dpiTextField = nullptr;
    QSpinBox* m_resolutionTextField = nullptr;
    QComboBox* m_formatPopUpButton = nullptr;
    QPointer<ExportSettings> m_settings;
    QPointer<QFileDialog> m_panel;
    QList<QMetaObject::Connection> m_bindings;
    bool m_pushing = false;
    // The type the panel and the controls were last brought up to date for.
    qint64 m_shownType = 0;
};

} // namespace wux
