#pragma once

#include "BatchExportController.h"
#include "BatchRequests.h"
#include "document/Customization.h"
#include "document/ExportSettings.h"
#include "platform/Binder.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace wux {

class BatchGridController;
class BatchGridView;
class SettingsStore;

// The batch window: the grid of texts and file names, the export options (format, resolution, dots
// per inch, transparent background) in an ExportSettings of its own, a prefix for the texts, the
// destination folder, and the export of one code file per filled row with its progress sheet and
// finish alert. Made once per process, so the grid, the folder and the prefix options stay between
// openings; each opening copies the export settings and the design of the calling document.
class BatchProcessingWindowController : public QObject, public BatchExportControllerDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool hasEnabledPrefix READ hasEnabledPrefix NOTIFY hasEnabledPrefixChanged)
    Q_PROPERTY(bool supportsTransparentBackground READ supportsTransparentBackground NOTIFY
                   supportsTransparentBackgroundChanged)
    Q_PROPERTY(bool isIndependentResolution READ isIndependentResolution NOTIFY isIndependentResolutionChanged)
    Q_PROPERTY(wux::ExportSettings* batchExportSettings READ batchExportSettings NOTIFY batchExportSettingsChanged)

public:
    // Bounds of the size fields of the export panel; sizes outside them are refused with an alert.
    static constexpr qint64 largestResolution = 16384;
    static constexpr qint64 largestDpi = 9600;

    // The grid's column widths and the window's links are read from `settings`; null means the
    // standard store.
    explicit BatchProcessingWindowController(SettingsStore* settings = nullptr);
    ~BatchProcessingWindowController() override;

    // The window, made on first use.
    QDialog* window();
    bool isWindowLoaded() const { return m_window != nullptr; }
    void showWindow();
    // Runs the application-modal loop of the window until it closes or cancelAction() stops it.
    void runModal();

    // Copies dpi, file type, resolution and transparency of the document's settings into the
    // window's own settings (the document's are never changed) and keeps the design.
    void configure(const ExportSettings& settings, Customization* customization);

    bool hasEnabledPrefix() const { return m_hasEnabledPrefix; }
    bool supportsTransparentBackground() const { return m_supportsTransparentBackground; }
    bool isIndependentResolution() const { return m_isIndependentResolution; }
    ExportSettings* batchExportSettings() const { return m_batchExportSettings.get(); }
    Customization* customization() const { return m_customization; }
    const std::optional<QString>& destination() const { return m_destination; }
    void setDestination(const std::optional<QString>& folder);
    const std::optional<QString>& prefixString() const { return m_prefixString; }
    // Passed on to the grid's prefix.
    void setPrefixString(const std::optional<QString>& prefix);
    qsizetype totalNumberOfImages() const { return m_totalNumberOfImages; }
    qsizetype exportedNumberOfImages() const { return m_exportedNumberOfImages; }
    bool wantsToCancel() const { return m_wantsToCancel; }
    BatchGridController* gridController() const { return m_gridController.get(); }
    // The job of the last export; null before the first.
    BatchExportController* exportController() const { return m_exportController.get(); }
    bool isRunningBatchExport() const { return m_exportController && m_exportController->isRunning(); }
    // Threads of the next exports; the machine's cores unless set.
    void setExportWorkerCount(int count) { m_workerCount = count; }

    // Actions.
    void changeFormatAction();
    void appendStringAction();
    void changeAppendStringAction();
    void executeAction();
    void cancelAction();
    void showTutorialAction();
    void templatesButtonAction();
    void cancelProgressAction();
    void addRowsAction();
    void removeRowsAction();

    void updateFormatOptions();
    void updatePrefix();
    // The requests of the grid's filled rows, in row order; rows whose name cannot be a file of the
    // folder go to `refused`.
    std::vector<QRBatchRequest> makeRequests(std::vector<BatchRowFailure>* refused = nullptr) const;

    // Opens an http or https link; false for a text that is none.
    static bool openLink(const QString& text);

    // BatchExportControllerDelegate.
    void didStartExportWithNumberOfRequests(qsizetype count) override;
    void didUpdateProgressWithExportedRequests(qsizetype exported) override;
    void didFinishExport() override;

    // The window's parts; null before the window is loaded.
    BatchGridView* gridView() const { return m_gridView; }
    QComboBox* formatPopUpButton() const { return m_formatPopUpButton; }
    QSpinBox* resolutionField() const { return m_resolutionField; }
    QSpinBox* dpiField() const { return m_dpiField; }
    QCheckBox* transparentCheckbox() const { return m_transparentCheckbox; }
    QCheckBox* appendCheckbox() const { return m_appendCheckbox; }
    QComboBox* appendPopupButton() const { return m_appendPopupButton; }
    QLineEdit* pathControl() const { return m_pathControl; }
    QPushButton* executeButton() const { return m_executeButton; }
    QPushButton* tutorialButton() const { return m_tutorialButton; }
    QPushButton* templatesButton() const { return m_templatesButton; }
    QDialog* progressWindow() const { return m_progressWindow; }
    QProgressBar* progressIndicator() const { return m_progressIndicator; }
    QLabel* progressTextField() const { return m_progressTextField; }
    // The folder panel, made on first use.
    QFileDialog* openPanel();
    // The last alert shown; null when none is open.
    QMessageBox* alert() const { return m_alert; }

Q_SIGNALS:
    void hasEnabledPrefixChanged();
    void supportsTransparentBackgroundChanged();
    void isIndependentResolutionChanged();
    void batchExportSettingsChanged();
    // After the finish alert of an export is shown.
    void exportFinished();

private:
    void loadWindow();
    void windowDidLoad();
    void windowWillClose();
    void refreshFormatFlags();
    void refreshLinks();
    void refreshRunState();
    void chooseDestination(bool thenExport);
    void startExport();
    void runExport(BatchRequestList list);
    void resetProgress();
    void endProgressSheet();
    void cancelProgress();
    void showCompletionAlert();
    void showAlert(const QString& title, const QString& text, const QString& details = {});
    void setSupportsTransparentBackground(bool on);
    void setIsIndependentResolution(bool on);
    SettingsStore& settings() const;

    SettingsStore* m_settings = nullptr;
    bool m_hasEnabledPrefix = false;
    bool m_supportsTransparentBackground = false;
    bool m_isIndependentResolution = false;
    std::unique_ptr<ExportSettings> m_batchExportSettings;
    QPointer<Customization> m_customization;
    std::optional<QString> m_destination;
    std::optional<QString> m_prefixString;
    qsizetype m_totalNumberOfImages = 0;
    qsizetype m_exportedNumberOfImages = 0;
    bool m_wantsToCancel = false;
    std::unique_ptr<BatchGridController> m_gridController;
    std::unique_ptr<BatchExportController> m_exportController;
    std::vector<BatchRowFailure> m_refusedRows;
    int m_workerCount = 0;
    bool m_panelStartsExport = false;
    Binder m_binder;

    std::unique_ptr<QDialog> m_window;
    BatchGridView* m_gridView = nullptr;
    QComboBox* m_formatPopUpButton = nullptr;
    QSpinBox* m_resolutionField = nullptr;
    QSpinBox* m_dpiField = nullptr;
    QCheckBox* m_transparentCheckbox = nullptr;
    QCheckBox* m_appendCheckbox = nullptr;
    QComboBox* m_appendPopupButton = nullptr;
    QLineEdit* m_pathControl = nullptr;
    QPushButton* m_chooseFolderButton = nullptr;
    QPushButton* m_executeButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_tutorialButton = nullptr;
    QPushButton* m_templatesButton = nullptr;
    QPushButton* m_addRowsButton = nullptr;
    QPushButton* m_removeRowsButton = nullptr;
    QDialog* m_progressWindow = nullptr;
    QProgressBar* m_progressIndicator = nullptr;
    QLabel* m_progressTextField = nullptr;
    QPointer<QFileDialog> m_openPanel;
    QPointer<QMessageBox> m_alert;
};

} // namespace wux
