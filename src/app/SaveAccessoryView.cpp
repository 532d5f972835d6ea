/*
 * Export options shown inside a file dialog and kept in step with an ExportSettings object, plus
 * the free functions that map format tags to file names. configure() is the entry point: it stores
 * both objects, refreshes the controls and binds them. A user's change goes from the control into
 * the settings, whose change signals bring it back through pushSettingsToControls(). m_pushing
 * keeps that return path from writing to the settings again, and m_shownType tells whether the
 * format changed since the last refresh.
 */
#include "SaveAccessoryView.h"

#include "document/ExportSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QSpinBox>

#include <algorithm>
#include <array>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

struct FormatEntry
{
    // Stored as the item data of the pop-up, so a format is found by its tag and not by its row.
    qint64 tag;
    const char* title;
};

// The tags must agree with exportFileExtension() and with the table in exportTarget(); the order
// here is the order in the pop-up.
constexpr std::array<FormatEntry, 8> formats {{
    {0, "PNG"},
    {1, "JPEG"},
    {2, "GIF"},
    {3, "BMP"},
    {4, "TIFF"},
    {5, "HEIC"},
    {6, "SVG"},
    {7, "PDF"},
}};

bool isVectorType(qint64 tag)
{
    return tag == 6 || tag == 7;
}

// Clamps in 64 bits before narrowing. With a highest value of 16384, 5000000000 gives 16384, where
// a plain cast to int would wrap to 705032704.
int clampedToInt(qint64 value, int lowest, int highest)
{
    return static_cast<int>(std::clamp<qint64>(value, lowest, highest));
}

} // namespace

ExportTarget exportTarget(const QString& typedPath, qint64 chosenFileTypeTag)
{
    static const std::array<std::pair<const char*, qint64>, 11> known {{
        {"png", 0},
        {"jpg", 1},
        {"jpeg", 1},
        {"gif", 2},
        {"bmp", 3},
        {"tif", 4},
        {"tiff", 4},
        {"heic", 5},
        {"heif", 5},
        {"svg", 6},
        {"pdf", 7},
    }};
    // Only the part after the last dot counts, in any letter case: "Logo.PNG" with PDF chosen
    // stays "Logo.PNG" and is exported as PNG.
    const QString suffix = QFileInfo(typedPath).suffix().toLower();
    for (const auto& [extension, tag] : known) {
        if (suffix == QLatin1String(extension))
            return {typedPath, tag};
    }
    // An unknown suffix is taken as part of the name: with JPEG chosen, "code.v2" becomes
    // "code.v2.jpg". A trailing dot is reused, so "code." becomes "code.jpg".
    const QString extension = exportFileExtension(chosenFileTypeTag);
    return {typedPath.endsWith(u'.') ? typedPath + extension : typedPath + u'.' + extension, chosenFileTypeTag};
}

// Written as an exclusion so that an unknown tag counts as PNG, in line with the default of
// exportFileExtension().
bool exportTypeShowsTransparency(qint64 fileTypeTag)
{
    return fileTypeTag != 1 && fileTypeTag != 2 && fileTypeTag != 3;
}

// These are the spellings that get appended; exportTarget() also accepts "jpeg", "tif" and "heif"
// when typed.
QString exportFileExtension(qint64 fileTypeTag)
{
    switch (fileTypeTag) {
    case 1:
        return u"jpg"_s;
    case 2:
        return u"gif"_s;
    case 3:
        return u"bmp"_s;
    case 4:
        return u"tiff"_s;
    case 5:
        return u"heic"_s;
    case 6:
        return u"svg"_s;
    case 7:
        return u"pdf"_s;
    default:
        return u"png"_s;
    }
}

SaveAccessoryView::SaveAccessoryView(QWidget* parent)
    : QWidget(parent)
    , m_transparentBackgroundButton(new QCheckBox(tr("Transparent background"), this))
    , m_dpiTextField(new QSpinBox(this))
    , m_resolutionTextField(new QSpinBox(this))
    , m_formatPopUpButton(new QComboBox(this))
{
    setObjectName(u"SaveAccessoryView"_s);
    for (const FormatEntry& format : formats)
        m_formatPopUpButton->addItem(QString::fromLatin1(format.title), QVariant::fromValue(format.tag));
    m_dpiTextField->setRange(1, largestDpi);
    m_dpiTextField->setSuffix(tr(" dpi"));
    m_resolutionTextField->setRange(1, largestResolution);
    m_resolutionTextField->setSuffix(tr(" px"));

    // The panel keeps its layout when the check box hides for a type without transparency.
    QSizePolicy keepRoom = m_transparentBackgroundButton->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_transparentBackgroundButton->setSizePolicy(keepRoom);

    auto* layout = new QFormLayout(this);
    layout->addRow(tr("Format:"), m_formatPopUpButton);
    layout->addRow(tr("Resolution:"), m_resolutionTextField);
    layout->addRow(tr("Dots per inch:"), m_dpiTextField);
    layout->addRow(QString(), m_transparentBackgroundButton);
    // Without settings yet, this leaves the size fields enabled and the check box hidden.
    updateControls();
}

SaveAccessoryView::~SaveAccessoryView()
{
    // The settings may outlive the view, so the connections are cut while the members their slots
    // use still exist.
    unbind();
}

void SaveAccessoryView::configure(QFileDialog* panel, ExportSettings* settings)
{
    m_settings = settings;
    m_panel = panel;
    if (panel) {
        // A native dialog offers no Qt layout to add this view to, so the Qt dialog is required.
        panel->setOption(QFileDialog::DontUseNativeDialog, true);
        panel->setAcceptMode(QFileDialog::AcceptSave);
        // The view goes into a new last row across all columns, and the layout makes it a child of
        // the panel, which then owns it. The indexOf() test keeps a second configure() from adding
        // it twice.
        if (auto* grid = qobject_cast<QGridLayout*>(panel->layout()); grid && grid->indexOf(this) < 0)
            grid->addWidget(this, grid->rowCount(), 0, 1, grid->columnCount());
        // One format selector: the accessory's. The panel's own type list only repeats it.
        for (const QString& name : {u"fileTypeCombo"_s, u"fileTypeLabel"_s}) {
            if (auto* own = panel->findChild<QWidget*>(name))
                own->hide();
        }
    }
    // Comes before bind() so that m_shownType already matches the settings and the first push does
    // not repeat this work.
    updateControls();
    bind();
}

void SaveAccessoryView::updateControls()
{
    const qint64 type = m_settings ? m_settings->fileTypeTagType() : 0;
    m_shownType = type;
    if (m_settings && m_panel)
        setAllowedFileType(exportFileExtension(type));
    const bool sizesEnabled = !m_settings || !isVectorType(type);
    m_dpiTextField->setEnabled(sizesEnabled);
    m_resolutionTextField->setEnabled(sizesEnabled);
    m_transparentBackgroundButton->setHidden(!m_settings || !exportTypeShowsTransparency(type));
}

void SaveAccessoryView::setAllowedFileType(const QString& extension)
{
    // One type only: the panel appends it and offers no other.
    m_panel->setNameFilter(tr("%1 image (*.%2)").arg(extension.toUpper(), extension));
    m_panel->setDefaultSuffix(extension);
    // A typed name keeps its stem; its extension follows the format.
    const QStringList selected = m_panel->selectedFiles();
    // With no file chosen, Qt can report the current directory, which is left alone.
    // completeBaseName() drops just the last suffix, so "logo.v2.png" becomes "logo.v2.svg" when
    // SVG is chosen.
    if (!selected.isEmpty()) {
        const QFileInfo info(selected.constFirst());
        if (!info.fileName().isEmpty() && !info.isDir())
            m_panel->selectFile(info.completeBaseName() + u'.' + extension);
    }
}

void SaveAccessoryView::pushSettingsToControls()
{
    if (!m_settings)
        return;
    // While this is set, the controls' slots write nothing back. A stored resolution of 20000 is
    // therefore shown as 16384 but stays 20000 until the user edits the field.
    m_pushing = true;
    m_transparentBackgroundButton->setChecked(m_settings->transparentBackground());
    m_dpiTextField->setValue(clampedToInt(m_settings->dpi(), 1, largestDpi));
    m_resolutionTextField->setValue(clampedToInt(m_settings->resolution(), 1, largestResolution));
    const int index = m_formatPopUpButton->findData(QVariant::fromValue(m_settings->fileTypeTagType()));
    // A stored type outside the list shows no selection and stays stored as it is.
    m_formatPopUpButton->setCurrentIndex(index);
    m_pushing = false;
    // A type set elsewhere (a typed extension) brings the panel's type and the controls along.
    if (m_settings->fileTypeTagType() != m_shownType)
        updateControls();
}

void SaveAccessoryView::bind()
{
    // Drops the connections of an earlier configure(), which would otherwise still react to the
    // old settings or run twice.
    unbind();
    ExportSettings* settings = m_settings;
    if (!settings)
        return;
    // Fills the controls before their signals are connected, so the first values come from the
    // settings.
    pushSettingsToControls();
    // Any change in the settings refreshes all controls. After the user enters 300 dpi, the push
    // sets 300 again, which the spin box ignores as no change.
    const auto push = [this] {
        if (!m_pushing)
            pushSettingsToControls();
    };
    m_bindings << connect(settings, &ExportSettings::transparentBackgroundChanged, this, push)
               << connect(settings, &ExportSettings::dpiChanged, this, push)
               << connect(settings, &ExportSettings::resolutionChanged, this, push)
               << connect(settings, &ExportSettings::fileTypeTagTypeChanged, this, push)
               << connect(m_transparentBackgroundButton, &QCheckBox::toggled, this,
                          [this](bool on) {
                              if (!m_pushing && m_settings)
                                  m_settings->setTransparentBackground(on);
                          })
               << connect(m_dpiTextField, &QSpinBox::valueChanged, this,
                          [this](int value) {
                              if (!m_pushing && m_settings)
                                  m_settings->setDpi(value);
                          })
               << connect(m_resolutionTextField, &QSpinBox::valueChanged, this,
                          [this](int value) {
                              if (!m_pushing && m_settings)
                                  m_settings->setResolution(value);
                          })
               << connect(m_formatPopUpButton, &QComboBox::currentIndexChanged, this, [this](int index) {
                      // An index of -1 means no selection, as for a stored type outside the list,
                      // and must not overwrite that type.
                      if (m_pushing || !m_settings || index < 0)
                          return;
                      m_settings->setFileTypeTagType(m_formatPopUpButton->itemData(index).toLongLong());
                      // The settings' signal may already have refreshed the controls; a second
                      // refresh works from the same settings and gives the same result.
                      formatChangeAction();
                  });
}

// Cuts just the recorded connections, so slots that others attached to the controls or the
// settings stay connected.
void SaveAccessoryView::unbind()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_bindings))
        disconnect(connection);
    m_bindings.clear();
}

void SaveAccessoryView::formatChangeAction()
{
    updateControls();
}

} // namespace wux
