/*
 * Runs the batch window: a grid of rows, the export options, a destination folder and the export
 * itself. Export leads from executeAction(), if need be through the folder panel, to
 * startExport(), which checks the input and may ask about replacing files, and on to runExport(),
 * which hands the requests to a BatchExportController. That controller reports back through the
 * did... methods, the last of which shows the result. The window is built on first use, so methods
 * that can run before that test m_window or a control for null. The panel and the alerts do not
 * block; their answers arrive in slots.
 */
#include "BatchProcessingWindowController.h"

#include "BatchGridController.h"
#include "BatchGridView.h"
#include "BatchMapFile.h"
#include "BatchRowRenderer.h"
#include "document/Customization.h"
#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"
#include "platform/UrlOpener.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <array>
#include <functional>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// The order matters: the pop-up's index is bound to fileTypeTagType, so position 6, SVG, is also
// tag 6. isVectorType() and refreshFormatFlags() rely on the same numbers.
constexpr std::array<const char*, 8> formatTitles {"PNG", "JPEG", "GIF", "BMP", "TIFF", "HEIC", "SVG", "PDF"};
// The texts the prefix pop-up offers.
constexpr std::array<const char*, 6> prefixes {"https://", "http://", "tel:", "mailto:", "smsto:", "geo:"};
// Failed rows listed one by one in the alert's details; the rest are counted.
constexpr std::size_t listedFailures = 1000;

// The progress sheet; Escape and its close button cancel the export.
class ProgressSheet : public QDialog
{
public:
    using QDialog::QDialog;
    std::function<void()> cancelled;
    // The base reject() is not called, so the sheet stays up until cancelProgress() hides it
    // through endProgressSheet().
    void reject() override
    {
        if (cancelled)
            cancelled();
    }
};

QPushButton* makeButton(const QString& title, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    // Enter in the grid ends an edit; it must never start an export or close the window.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// Wide enough to show a size out of bounds, which the export then refuses with its reason.
QSpinBox* makeSizeField(const QString& suffix, const QString& name, QWidget* parent)
{
    auto* field = new QSpinBox(parent);
    field->setObjectName(name);
    field->setRange(0, 999999);
    field->setSuffix(suffix);
    return field;
}

// Rows counted from 1 as the grid shows them, adjacent ones as ranges: "3, 7–9".
QString rowRanges(std::vector<int> rows)
{
    // Sorted first, since a range grows only while the next row is exactly one higher. The
    // zero-based rows 2, 6, 7 and 8 give one part for 2 alone and one for 6 to 8, after which i
    // jumps past the range.
    std::sort(rows.begin(), rows.end());
    QStringList parts;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        parts.append(i == j ? QString::number(rows[i] + 1) : u"%1–%2"_s.arg(rows[i] + 1).arg(rows[j] + 1));
        i = j + 1;
    }
    return parts.join(u", "_s);
}

// One line per failed row, with its reason.
QString failureDetails(const std::vector<BatchRowFailure>& failures)
{
    QStringList details;
    // With 1003 failures the first 1000 get a line each and a last line counts 3 more. The reason
    // is filled in after the row number, so a percent sign with a digit inside it is not taken for
    // a place to fill.
    for (std::size_t i = 0; i < std::min(failures.size(), listedFailures); ++i)
        details.append(QCoreApplication::translate("BatchProcessingWindowController", "Row %1: %2")
                           .arg(failures[i].row + 1)
                           .arg(failures[i].reason));
    if (failures.size() > listedFailures)
        details.append(QCoreApplication::translate("BatchProcessingWindowController", "… and %1 more rows.")
                           .arg(failures.size() - listedFailures));
    return details.join(u'\n');
}

std::vector<int> rowsOf(const std::vector<BatchRowFailure>& failures)
{
    std::vector<int> rows;
    rows.reserve(failures.size());
    for (const BatchRowFailure& failure : failures)
        rows.push_back(failure.row);
    return rows;
}

// Tags 6 and 7 are SVG and PDF, by their positions in formatTitles.
bool isVectorType(qint64 fileTypeTag)
{
    return fileTypeTag == 6 || fileTypeTag == 7;
}

// Names of files and folders are shown as typed, never read as markup.
void setPlainInformativeText(QMessageBox* box, const QString& text)
{
    // The text is set first because that is when QMessageBox makes the label looked up next. The
    // label is found by Qt's internal object name; if the lookup fails the text still shows, only
    // without the plain format.
    box->setInformativeText(text);
    if (auto* label = box->findChild<QLabel*>(u"qt_msgbox_informativelabel"_s))
        label->setTextFormat(Qt::PlainText);
}

} // namespace

BatchProcessingWindowController::BatchProcessingWindowController(SettingsStore* settings)
    : m_settings(settings)
    , m_batchExportSettings(std::make_unique<ExportSettings>())
    , m_gridController(std::make_unique<BatchGridController>())
{
    setObjectName(u"BatchProcessingWindowController"_s);
    m_gridController->setPreviewRenderer([this](const QString& text, QString* reason) {
        // Made anew for each preview, so it draws with the design of the latest configure().
        BatchRowRenderer renderer(m_customization.data());
        return renderer.image(text, reason);
    });
}

BatchProcessingWindowController::~BatchProcessingWindowController()
{
    // The job stops before the window and the grid it reports to go.
    m_exportController.reset();
    // The bound controls and settings still exist here; the members that own them are destroyed
    // after this body.
    m_binder.unbindAll();
}

SettingsStore& BatchProcessingWindowController::settings() const
{
    return m_settings ? *m_settings : SettingsStore::standard();
}

// --- Window -------------------------------------------------------------------------------------

QDialog* BatchProcessingWindowController::window()
{
    // Code that needs a window calls window(), which builds it; code that must not build one tests
    // m_window.
    if (!m_window)
        loadWindow();
    return m_window.get();
}

// Builds the controls, the layout and the progress sheet, then connects signals and bindings, and
// ends with windowDidLoad(), which needs them in place. The controls belong to the dialog in
// m_window and go with it, so the pointers to them hold only as long as it does.
void BatchProcessingWindowController::loadWindow()
{
    m_window = std::make_unique<QDialog>();
    QDialog* w = m_window.get();
    w->setObjectName(u"BatchProcessingWindow"_s);
    w->setWindowTitle(tr("Batch Processing"));
    w->setWindowModality(Qt::ApplicationModal);
    w->setSizeGripEnabled(true);

    auto* intro =
        new QLabel(tr("Each row with a text and a file name gives one code file in the document's design."), w);
    intro->setWordWrap(true);

    // A null store is passed on as it is, since the view falls back to the standard store just as
    // settings() does here.
    m_gridView = new BatchGridView(m_settings, w);
    m_gridView->setController(m_gridController.get());
    m_addRowsButton = makeButton(tr("Add Row"), u"addRowsButton"_s, w);
    m_removeRowsButton = makeButton(tr("Remove Rows"), u"removeRowsButton"_s, w);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(m_addRowsButton);
    rowButtons->addWidget(m_removeRowsButton);
    rowButtons->addStretch(1);

    m_formatPopUpButton = new QComboBox(w);
    m_formatPopUpButton->setObjectName(u"formatPopUpButton"_s);
    for (const char* title : formatTitles)
        m_formatPopUpButton->addItem(QString::fromLatin1(title));
    m_resolutionField = makeSizeField(tr(" px"), u"resolutionField"_s, w);
    m_dpiField = makeSizeField(tr(" dpi"), u"dpiField"_s, w);
    m_transparentCheckbox = new QCheckBox(tr("Transparent background"), w);
    m_transparentCheckbox->setObjectName(u"transparentCheckbox"_s);

    m_appendCheckbox = new QCheckBox(tr("Put in front of texts without “://”:"), w);
    m_appendCheckbox->setObjectName(u"appendCheckbox"_s);
    m_appendPopupButton = new QComboBox(w);
    m_appendPopupButton->setObjectName(u"appendPopupButton"_s);
    for (const char* prefix : prefixes)
        m_appendPopupButton->addItem(QString::fromLatin1(prefix));
    auto* prefixRow = new QHBoxLayout;
    prefixRow->addWidget(m_appendCheckbox);
    prefixRow->addWidget(m_appendPopupButton);
    prefixRow->addStretch(1);

    m_pathControl = new QLineEdit(w);
    m_pathControl->setObjectName(u"pathControl"_s);
    // Read-only, so the folder changes only through setDestination() and the field cannot differ
    // from m_destination.
    m_pathControl->setReadOnly(true);
    m_pathControl->setPlaceholderText(tr("No folder chosen"));
    m_chooseFolderButton = makeButton(tr("Choose Folder…"), u"chooseFolderButton"_s, w);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_pathControl, 1);
    folderRow->addWidget(m_chooseFolderButton);

    auto* sizes = new QHBoxLayout;
    sizes->addWidget(m_resolutionField);
    sizes->addWidget(new QLabel(tr("Dots per inch:"), w));
    sizes->addWidget(m_dpiField);
    sizes->addStretch(1);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(m_formatPopUpButton);
    formatRow->addStretch(1);
    auto* options = new QFormLayout;
    options->addRow(tr("Format:"), formatRow);
    options->addRow(tr("Resolution:"), sizes);
    options->addRow(QString(), m_transparentCheckbox);
    options->addRow(tr("Prefix:"), prefixRow);
    options->addRow(tr("Folder:"), folderRow);

    m_tutorialButton = makeButton(tr("Tutorial"), u"tutorialButton"_s, w);
    m_templatesButton = makeButton(tr("Templates"), u"templatesButton"_s, w);
    m_cancelButton = makeButton(tr("Close"), u"cancelButton"_s, w);
    m_executeButton = makeButton(tr("Export"), u"executeButton"_s, w);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_tutorialButton);
    buttons->addWidget(m_templatesButton);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_executeButton);

    auto* layout = new QVBoxLayout(w);
    layout->addWidget(intro);
    layout->addWidget(m_gridView, 1);
    layout->addLayout(rowButtons);
    layout->addLayout(options);
    layout->addLayout(buttons);
    w->resize(620, 640);

    auto* sheet = new ProgressSheet(w);
    // Escape, closing the sheet and its Cancel button lead to the same cancelProgress().
    sheet->cancelled = [this] { cancelProgressAction(); };
    m_progressWindow = sheet;
    m_progressWindow->setObjectName(u"progressWindow"_s);
    m_progressWindow->setWindowTitle(tr("Exporting"));
    m_progressWindow->setWindowModality(Qt::WindowModal);
    m_progressTextField = new QLabel(m_progressWindow);
    m_progressTextField->setObjectName(u"progressTextField"_s);
    m_progressIndicator = new QProgressBar(m_progressWindow);
    m_progressIndicator->setObjectName(u"progressIndicator"_s);
    m_progressIndicator->setTextVisible(false);
    auto* cancelProgress = makeButton(tr("Cancel"), u"cancelProgressButton"_s, m_progressWindow);
    auto* sheetLayout = new QVBoxLayout(m_progressWindow);
    sheetLayout->addWidget(new QLabel(tr("Writing the code files…"), m_progressWindow));
    sheetLayout->addWidget(m_progressIndicator);
    auto* sheetButtons = new QHBoxLayout;
    sheetButtons->addWidget(m_progressTextField, 1);
    sheetButtons->addWidget(cancelProgress);
    sheetLayout->addLayout(sheetButtons);
    m_progressWindow->setMinimumWidth(360);

    // The activated signal comes only for a choice by the user, once the index has changed. An
    // index set through the binding does not run changeFormatAction() and so leaves the
    // transparency setting alone.
    connect(m_formatPopUpButton, &QComboBox::activated, this, &BatchProcessingWindowController::changeFormatAction);
    connect(m_appendCheckbox, &QCheckBox::toggled, this, &BatchProcessingWindowController::appendStringAction);
    connect(m_appendPopupButton, &QComboBox::activated, this,
            &BatchProcessingWindowController::changeAppendStringAction);
    // Chooses the folder and stops there; executeAction() passes true to go on with the export.
    connect(m_chooseFolderButton, &QPushButton::clicked, this, [this] { chooseDestination(false); });
    connect(m_executeButton, &QPushButton::clicked, this, &BatchProcessingWindowController::executeAction);
    connect(m_cancelButton, &QPushButton::clicked, this, &BatchProcessingWindowController::cancelAction);
    connect(m_tutorialButton, &QPushButton::clicked, this, &BatchProcessingWindowController::showTutorialAction);
    connect(m_templatesButton, &QPushButton::clicked, this, &BatchProcessingWindowController::templatesButtonAction);
    connect(m_addRowsButton, &QPushButton::clicked, this, &BatchProcessingWindowController::addRowsAction);
    connect(m_removeRowsButton, &QPushButton::clicked, this, &BatchProcessingWindowController::removeRowsAction);
    connect(cancelProgress, &QPushButton::clicked, this, &BatchProcessingWindowController::cancelProgressAction);

    // The export controls follow the window's own settings, both ways.
    Binder::Options format;
    // A pop-up without a choice has the index -1, which is no file type tag, so it is passed on as
    // an invalid QVariant.
    format.toModel = [](const QVariant& index) { return index.toInt() >= 0 ? index : QVariant(); };
    m_binder.bind(m_formatPopUpButton, "currentIndex", u"batchExportSettings.fileTypeTagType"_s, format);
    m_binder.bind(m_resolutionField, "value", u"batchExportSettings.resolution"_s);
    m_binder.bind(m_dpiField, "value", u"batchExportSettings.dpi"_s);
    m_binder.bind(m_transparentCheckbox, "checked", u"batchExportSettings.transparentBackground"_s);
    // The paths above start at this object and lead through its batchExportSettings.
    m_binder.setRoot(this);
    // The checkbox is the context object of the connection, so the lambda goes with it and cannot
    // reach a deleted control.
    connect(this, &BatchProcessingWindowController::supportsTransparentBackgroundChanged, m_transparentCheckbox,
            [this] { m_transparentCheckbox->setEnabled(m_supportsTransparentBackground); });
    connect(this, &BatchProcessingWindowController::isIndependentResolutionChanged, m_resolutionField, [this] {
        m_resolutionField->setEnabled(!m_isIndependentResolution);
        m_dpiField->setEnabled(!m_isIndependentResolution);
    });
    connect(this, &BatchProcessingWindowController::hasEnabledPrefixChanged, m_appendPopupButton,
            [this] { m_appendPopupButton->setEnabled(m_hasEnabledPrefix); });
    m_appendPopupButton->setEnabled(m_hasEnabledPrefix);
    m_transparentCheckbox->setEnabled(m_supportsTransparentBackground);
    // Comes for reject() and for the window's close button alike.
    connect(w, &QDialog::finished, this, &BatchProcessingWindowController::windowWillClose);
    windowDidLoad();
}

void BatchProcessingWindowController::windowDidLoad()
{
    // Set again to its own value: a folder given before the window existed had no field to show
    // it.
    setDestination(m_destination);
    refreshLinks();
    refreshRunState();
    updateFormatOptions();
    // Shown at once, as the flags may not have changed.
    m_resolutionField->setEnabled(!m_isIndependentResolution);
    m_dpiField->setEnabled(!m_isIndependentResolution);
    m_transparentCheckbox->setEnabled(m_supportsTransparentBackground);
}

void BatchProcessingWindowController::showWindow()
{
    QDialog* w = window();
    w->show();
    w->raise();
    w->activateWindow();
}

void BatchProcessingWindowController::runModal()
{
    // exec() returns when the dialog closes. An export cancelled by the closing may still report
    // after that, which is why showAlert() can do without the window.
    window()->exec();
}

void BatchProcessingWindowController::windowWillClose()
{
    // Closing the window is Cancel for a running export.
    if (isRunningBatchExport())
        cancelProgress();
}

void BatchProcessingWindowController::cancelAction()
{
    // reject() leads through the finished signal to windowWillClose(), which cancels a running
    // export.
    if (m_window)
        m_window->reject();
}

// --- Settings and options -----------------------------------------------------------------------

void BatchProcessingWindowController::configure(const ExportSettings& settings, Customization* customization)
{
    // The values are copied into the window's own settings, so choices made in the batch window do
    // not change the caller's object.
    m_batchExportSettings->setDpi(settings.dpi());
    m_batchExportSettings->setFileTypeTagType(settings.fileTypeTagType());
    m_batchExportSettings->setResolution(settings.resolution());
    m_batchExportSettings->setTransparentBackground(settings.transparentBackground());
    m_customization = customization;
    // The controls follow the copied format; the transparency stays as copied.
    refreshFormatFlags();
    // The link buttons exist only with the window; a window built later fills them in
    // windowDidLoad().
    if (m_window)
        refreshLinks();
}

void BatchProcessingWindowController::setSupportsTransparentBackground(bool on)
{
    // The signal is emitted even when the flag keeps its value, so the control is set again each
    // time.
    m_supportsTransparentBackground = on;
    Q_EMIT supportsTransparentBackgroundChanged();
}

void BatchProcessingWindowController::setIsIndependentResolution(bool on)
{
    m_isIndependentResolution = on;
    Q_EMIT isIndependentResolutionChanged();
}

void BatchProcessingWindowController::refreshFormatFlags()
{
    const qint64 type = m_batchExportSettings->fileTypeTagType();
    // Tags 1, 2 and 3 are JPEG, GIF and BMP, which get no transparency. PNG, tag 0, offers
    // transparency and keeps the size fields; SVG, tag 6, offers transparency too but turns the
    // size fields off.
    setSupportsTransparentBackground(type != 1 && type != 2 && type != 3);
    setIsIndependentResolution(isVectorType(type));
}

// Unlike refreshFormatFlags() alone, this also clears the transparency setting when the format has
// none. Going from PNG to JPEG and back to PNG therefore leaves it off.
void BatchProcessingWindowController::updateFormatOptions()
{
    refreshFormatFlags();
    if (!m_supportsTransparentBackground)
        m_batchExportSettings->setTransparentBackground(false);
}

void BatchProcessingWindowController::changeFormatAction()
{
    updateFormatOptions();
}

void BatchProcessingWindowController::appendStringAction()
{
    updatePrefix();
}

void BatchProcessingWindowController::changeAppendStringAction()
{
    updatePrefix();
}

// The checkbox and the pop-up meet here. With the box checked and "tel:" chosen the prefix is
// "tel:"; with the box unchecked it is nullopt rather than an empty string.
void BatchProcessingWindowController::updatePrefix()
{
    m_hasEnabledPrefix = m_appendCheckbox && m_appendCheckbox->isChecked();
    Q_EMIT hasEnabledPrefixChanged();
    // Without a window the flag is false, so the test ends before it touches the pop-up.
    if (!m_hasEnabledPrefix || m_appendPopupButton->currentIndex() < 0)
        setPrefixString(std::nullopt);
    else
        setPrefixString(m_appendPopupButton->currentText());
}

// Keeps m_prefixString and the grid controller's prefix the same. makeRequests() passes no prefix
// of its own; it takes the columns as the grid controller gives them.
void BatchProcessingWindowController::setPrefixString(const std::optional<QString>& prefix)
{
    m_prefixString = prefix;
    m_gridController->setPrefix(prefix);
}

// m_destination is what the export uses; the field is a copy of it with the platform's separators,
// so on Windows the slashes show as backslashes. It may be called before the window exists. With
// nullopt the field is emptied and its placeholder appears.
void BatchProcessingWindowController::setDestination(const std::optional<QString>& folder)
{
    m_destination = folder;
    if (m_pathControl)
        m_pathControl->setText(folder ? QDir::toNativeSeparators(*folder) : QString());
}

// Call it only with the window loaded, since the buttons are used without a null test. An empty
// link disables its button.
void BatchProcessingWindowController::refreshLinks()
{
    const QString tutorial = defaults::batchProcessingTutorialLink.stringValue(settings());
    const QString templates = defaults::batchProcessingTemplatesLink.stringValue(settings());
    m_tutorialButton->setEnabled(!tutorial.isEmpty());
    m_tutorialButton->setToolTip(tutorial);
    m_templatesButton->setEnabled(!templates.isEmpty());
    m_templatesButton->setToolTip(templates);
}

bool BatchProcessingWindowController::openLink(const QString& text)
{
    return UrlOpener::open(text, UrlOpener::Kind::Web);
}

void BatchProcessingWindowController::showTutorialAction()
{
    // Read again at the click, so a link changed since refreshLinks() opens in its new form.
    openLink(defaults::batchProcessingTutorialLink.stringValue(settings()));
}

void BatchProcessingWindowController::templatesButtonAction()
{
    openLink(defaults::batchProcessingTemplatesLink.stringValue(settings()));
}

void BatchProcessingWindowController::addRowsAction()
{
    m_gridController->addRows(1);
    if (m_gridView)
        m_gridView->scrollToBottom();
}

void BatchProcessingWindowController::removeRowsAction()
{
    // With nothing selected, selectedRowIndexes() falls back to the current cell, so the row of
    // that cell is passed on.
    if (m_gridView)
        m_gridController->removeRowsAtIndexes(m_gridView->selectedRowIndexes());
}

// --- Folder -------------------------------------------------------------------------------------

QFileDialog* BatchProcessingWindowController::openPanel()
{
    // The panel is made once and reused. Its finished signal is connected only here; connecting it
    // at each opening would run the handler several times.
    if (!m_openPanel) {
        m_openPanel = new QFileDialog(window(), tr("Choose Folder"));
        m_openPanel->setObjectName(u"openPanel"_s);
        m_openPanel->setOption(QFileDialog::DontUseNativeDialog, true);
        m_openPanel->setOption(QFileDialog::ShowDirsOnly, true);
        m_openPanel->setFileMode(QFileDialog::Directory);
        m_openPanel->setAcceptMode(QFileDialog::AcceptOpen);
        m_openPanel->setLabelText(QFileDialog::Accept, tr("Choose Folder…"));
        m_openPanel->setWindowModality(Qt::WindowModal);
        // The handler reads m_panelStartsExport when the panel closes, because the same panel
        // serves both Choose Folder and Export.
        connect(m_openPanel, &QFileDialog::finished, this, [this](int result) {
            const QStringList chosen = m_openPanel->selectedFiles();
            // Cancel, or nothing chosen, leaves the folder as it was.
            if (result != QDialog::Accepted || chosen.isEmpty())
                return;
            setDestination(chosen.constLast());
            if (m_panelStartsExport)
                startExport();
        });
    }
    return m_openPanel;
}

void BatchProcessingWindowController::chooseDestination(bool thenExport)
{
    QFileDialog* panel = openPanel();
    // Set at each opening, so an export given up in the panel does not turn a later Choose Folder
    // into an export.
    m_panelStartsExport = thenExport;
    if (m_destination)
        panel->setDirectory(*m_destination);
    // open() returns at once; the choice arrives in the handler connected by openPanel().
    panel->open();
}

// --- Export -------------------------------------------------------------------------------------

void BatchProcessingWindowController::executeAction()
{
    if (m_destination)
        startExport();
    else
        chooseDestination(true);
}

// Gives the requests for the grid's rows and, through refused, the rows turned down with their
// reasons; a null pointer drops those. Without a folder the requests are made with an empty folder
// string.
std::vector<QRBatchRequest> BatchProcessingWindowController::makeRequests(std::vector<BatchRowFailure>* refused) const
{
    BatchRequestList list = batchRequests(m_gridController->columns(), m_destination.value_or(QString()),
                                          m_batchExportSettings->fileTypeTagType());
    if (refused)
        *refused = std::move(list.refused);
    return std::move(list.requests);
}

// A failed check returns before the export starts. The order counts: the edited cell has to be
// stored before makeRequests() reads the grid, and the folder is tested before the files already
// in it are counted.
void BatchProcessingWindowController::startExport()
{
    if (m_window) {
        // Stores the value of a cell being edited.
        m_gridView->commitEditing();
        // Takes the focus from the field last typed in, so its editing ends before the settings
        // are read below.
        m_window->setFocus();
    }
    // With no folder or no design, or while an export runs, the call ends without an alert.
    if (!m_destination || !m_customization || isRunningBatchExport())
        return;
    BatchRequestList list;
    list.requests = makeRequests(&list.refused);
    const QString folder = QDir::toNativeSeparators(*m_destination);
    // No requests can mean two things: no row was filled in, or the filled rows were refused. Only
    // the second has rows and reasons to list.
    if (list.requests.empty()) {
        if (list.refused.empty()) {
            showAlert(tr("There is nothing to export"),
                      tr("Fill in a text and a file name in at least one row. No file was written."));
            return;
        }
        showAlert(tr("No file was written"), tr("Rows not written: %1.").arg(rowRanges(rowsOf(list.refused))),
                  failureDetails(list.refused));
        return;
    }
    const qint64 type = m_batchExportSettings->fileTypeTagType();
    // The size fields are disabled for SVG and PDF, so a value left in them must not hold up such
    // an export.
    if (!isVectorType(type)) {
        const qint64 resolution = m_batchExportSettings->resolution();
        const qint64 dpi = m_batchExportSettings->dpi();
        if (resolution < 1 || resolution > largestResolution) {
            showAlert(tr("The resolution is out of bounds"),
                      tr("Choose a resolution from 1 to %1 pixels. No file was written.").arg(largestResolution));
            return;
        }
        if (dpi < 1 || dpi > largestDpi) {
            showAlert(tr("The dots per inch are out of bounds"),
                      tr("Choose from 1 to %1 dots per inch. No file was written.").arg(largestDpi));
            return;
        }
    }
    const QFileInfo destination(*m_destination);
    if (!destination.isDir()) {
        showAlert(tr("The folder cannot be found"),
                  tr("“%1” is no folder (any more). Choose another one. No file was written.").arg(folder));
        return;
    }
    if (!destination.isWritable()) {
        showAlert(tr("The folder cannot be written to"),
                  tr("You may not write into “%1”. Choose another folder. No file was written.").arg(folder));
        return;
    }

    // The BatchMapFile is made only for its path; it opens nothing before append(). The map counts
    // like a code file, so three existing code files and an existing map make the question say 4.
    qsizetype existing = QFileInfo::exists(BatchMapFile(*m_destination).path()) ? 1 : 0;
    for (const QRBatchRequest& request : list.requests)
        existing += QFileInfo::exists(request.saveURL()) ? 1 : 0;
    if (existing == 0) {
        runExport(std::move(list));
        return;
    }
    auto* question = new QMessageBox(QMessageBox::Question, tr("Replace existing files?"),
                                     tr("%1 of the files to write already exist in “%2”.").arg(existing).arg(folder),
                                     QMessageBox::NoButton, m_window.get());
    question->setObjectName(u"replaceAlert"_s);
    question->setTextFormat(Qt::PlainText);
    question->setInformativeText(tr("Replacing them overwrites what they hold."));
    QPushButton* replace = question->addButton(tr("Replace"), QMessageBox::DestructiveRole);
    replace->setObjectName(u"replaceButton"_s);
    question->addButton(QMessageBox::Cancel);
    // Cancel is the default, so pressing Enter does not overwrite files.
    question->setDefaultButton(QMessageBox::Cancel);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(Qt::WindowModal);
    // open() returns at once, so the list moves into a shared pointer that the slot keeps. A
    // button closes the box, so the list is moved out at most once.
    auto pending = std::make_shared<BatchRequestList>(std::move(list));
    connect(question, &QMessageBox::buttonClicked, this, [this, replace, pending](QAbstractButton* button) {
        if (button == replace)
            runExport(std::move(*pending));
    });
    m_alert = question;
    question->open();
}

void BatchProcessingWindowController::runExport(BatchRequestList list)
{
    // Tested again, because the answer to the replace question may come long after startExport()
    // made its checks.
    if (!m_customization || !m_destination || isRunningBatchExport())
        return;
    // The export controller gets only the requests, so the refused rows wait here for
    // showCompletionAlert().
    m_refusedRows = std::move(list.refused);
    m_wantsToCancel = false;
    // Takes the place of the controller from a previous export, which was kept after its end
    // because showCompletionAlert() reads its report.
    m_exportController = std::make_unique<BatchExportController>(std::move(list.requests), *m_destination,
                                                                 *m_batchExportSettings, *m_customization);
    // With zero the controller keeps its own number of workers.
    if (m_workerCount > 0)
        m_exportController->setWorkerCount(m_workerCount);
    // Set before start(), so the first callback already has a receiver.
    m_exportController->setDelegate(this);
    m_exportController->start();
    refreshRunState();
}

void BatchProcessingWindowController::refreshRunState()
{
    // Export stays disabled while one runs. Before the window is loaded there is no button to set,
    // and windowDidLoad() catches up.
    if (m_executeButton)
        m_executeButton->setEnabled(!isRunningBatchExport());
}

// The caller sets m_totalNumberOfImages first. QProgressBar counts in int, so a total above
// INT_MAX is capped for the bar, while the text shows it in full.
void BatchProcessingWindowController::resetProgress()
{
    m_exportedNumberOfImages = 0;
    if (!m_window)
        return;
    m_progressIndicator->setMaximum(int(std::min<qsizetype>(m_totalNumberOfImages, INT_MAX)));
    m_progressIndicator->setValue(0);
    m_progressTextField->setText(tr("%1 of %2.").arg(0).arg(m_totalNumberOfImages));
}

void BatchProcessingWindowController::didStartExportWithNumberOfRequests(qsizetype count)
{
    m_totalNumberOfImages = count;
    resetProgress();
    // With the window closed or not yet shown, the export runs on without a sheet.
    if (m_window && m_window->isVisible())
        m_progressWindow->show();
}

void BatchProcessingWindowController::didUpdateProgressWithExportedRequests(qsizetype exported)
{
    m_exportedNumberOfImages = exported;
    if (!m_window)
        return;
    m_progressTextField->setText(tr("%1 of %2.").arg(exported).arg(m_totalNumberOfImages));
    m_progressIndicator->setValue(int(std::min<qsizetype>(exported, INT_MAX)));
}

void BatchProcessingWindowController::didFinishExport()
{
    // The sheet goes first, so the alert does not open while another modal dialog covers the
    // window. The signal comes last, when the button is up to date and the alert is already open.
    endProgressSheet();
    refreshRunState();
    showCompletionAlert();
    Q_EMIT exportFinished();
}

void BatchProcessingWindowController::endProgressSheet()
{
    if (m_progressWindow)
        m_progressWindow->hide();
}

void BatchProcessingWindowController::cancelProgressAction()
{
    cancelProgress();
}

// Asks the export to stop and hides the sheet at once. The controller is kept, since
// didFinishExport() still needs its report.
void BatchProcessingWindowController::cancelProgress()
{
    m_wantsToCancel = true;
    if (m_exportController)
        m_exportController->cancel();
    endProgressSheet();
}

void BatchProcessingWindowController::showCompletionAlert()
{
    // A reference into m_exportController, which must therefore stay in place until this method
    // ends.
    const BatchExportReport& report = m_exportController->report();
    std::vector<BatchRowFailure> failures = m_refusedRows;
    failures.insert(failures.end(), report.failures.begin(), report.failures.end());
    // Refused and failed rows come from two lists; sorting mixes them in grid order, so a refused
    // row 9 and failed rows 2 and 5 are listed as 2, 5, 9.
    std::sort(failures.begin(), failures.end(),
              [](const BatchRowFailure& a, const BatchRowFailure& b) { return a.row < b.row; });

    // Refused rows never became requests, so they are added back: 10 requests and 2 refused rows
    // give a total of 12.
    const qsizetype rows = report.requested + qsizetype(m_refusedRows.size());
    QStringList lines {tr("Files written: %1 of %2.").arg(report.written).arg(rows)};
    if (!failures.empty())
        lines.append(tr("Rows not written: %1.").arg(rowRanges(rowsOf(failures))));
    if (report.cancelled)
        lines.append(tr("Cancelled: %1 rows were not started.").arg(report.notStarted));
    // An export that wrote no map and has no map error adds no line about it.
    if (report.mapFileWritten)
        lines.append(tr("List of URLs/text and filenames saved to qr_batch_processing_map.txt"));
    else if (!report.mapFileError.isEmpty())
        lines.append(report.mapFileError);
    if (!report.syncError.isEmpty())
        lines.append(report.syncError);

    QString title = tr("URL batch processing completed");
    // Cancelled goes before errors: a cancelled export with failed rows gets the cancelled title,
    // and its failures still stand in the text and details.
    if (report.cancelled)
        title = tr("URL batch processing cancelled");
    else if (!failures.empty() || !report.mapFileError.isEmpty() || !report.syncError.isEmpty())
        title = tr("URL batch processing completed with errors");
    showAlert(title, lines.join(u'\n'), failureDetails(failures));
}

void BatchProcessingWindowController::showAlert(const QString& title, const QString& text, const QString& details)
{
    // Over the window while it shows; on its own when the window was closed during the export.
    QWidget* parent = m_window && m_window->isVisible() ? m_window.get() : nullptr;
    // The title serves as both the window title and the main text. The box is opened without
    // blocking and deletes itself when closed, so the caller goes on at once.
    auto* box = new QMessageBox(QMessageBox::Information, title, title, QMessageBox::NoButton, parent);
    box->setObjectName(u"batchAlert"_s);
    box->setTextFormat(Qt::PlainText);
    setPlainInformativeText(box, text);
    if (!details.isEmpty())
        box->setDetailedText(details);
    box->addButton(tr("Dismiss"), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Without a parent there is no window to be modal to, so the box blocks the whole application
    // instead.
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    m_alert = box;
    box->open();
}

} // namespace wux
