/*
 * Replaces windows, panels and the preview with recorders that a test can script.
 * FakeWindowFactory makes a FakeWindow per request and remembers it; the test queues its answers,
 * lets the document act and then reads what was recorded. Panels and exports call their done
 * function before they return, so a test need not wait for them.
 */
#pragma once

#include "document/Document.h"
#include "document/DocumentWindowController.h"
#include "document/ExportSettings.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace wux::test {

// A preview that records what it was asked to do; an export fails when `failWith` is set.
class FakePreview : public PreviewCommands
{
public:
    // Writes no file. The resolution is recorded before done runs, so it is the value at the time
    // of the export even if done changes the settings.
    void exportImage(const QString& path, ExportDone done) override
    {
        exports << path;
        exportedResolutions.push_back(settingsResolution());
        done(failWith);
    }
    void copyImage() override { ++copies; }
    void printImage() override { ++prints; }

    std::function<qint64()> settingsResolution = [] { return qint64(0); };
    QStringList exports;
    std::vector<qint64> exportedResolutions;
    int copies = 0;
    int prints = 0;
    QString failWith;
};

// A window whose panels answer with the next queued path (an empty text cancels).
class FakeWindow : public DocumentWindowController
{
public:
    explicit FakeWindow(bool withPreview)
        : m_withPreview(withPreview)
    {
    }

    void showWindow() override { ++shown; }
    // Deletion waits for the event loop, so code still running in this window can return first.
    // After that the factory's QPointers to it are null.
    void closeWindow() override { deleteLater(); }
    PreviewCommands* previewCommands() const override { return m_withPreview ? &preview : nullptr; }

    void runExportPanel(const QString& suggestedName, ExportSettings* settings,
                        std::function<void(const QString& path)> done) override
    {
        exportSuggestions << suggestedName;
        exportSettings = settings;
        done(panelAnswers.isEmpty() ? QString() : panelAnswers.takeFirst());
    }
    void runSavePanel(const QString& suggestedName, std::function<void(const QString& path)> done) override
    {
        saveSuggestions << suggestedName;
        done(panelAnswers.isEmpty() ? QString() : panelAnswers.takeFirst());
    }
    KeepChoice askToKeepNewDocument(const QString& documentName) override
    {
        keepQuestions << documentName;
        return keepChoice;
    }
    bool askToRevert(const QString& documentName) override
    {
        revertQuestions << documentName;
        return revertAnswer;
    }
    void showError(const QString& message, const QString& details) override
    {
        errors << message + QStringLiteral(" | ") + details;
    }

    // Mutable because previewCommands is const but hands out a non-const pointer to it.
    mutable FakePreview preview;
    QStringList revertQuestions;
    bool revertAnswer = false;
    // Shared by the export and save panels and used up from the front, so answers must be queued
    // in the order the panels open. With nothing queued, a panel cancels.
    QStringList panelAnswers;
    QStringList exportSuggestions;
    QStringList saveSuggestions;
    QStringList keepQuestions;
    KeepChoice keepChoice = KeepChoice::Cancel;
    // Borrowed from the latest runExportPanel call, not copied, so it is valid only while the
    // owner keeps the settings alive.
    ExportSettings* exportSettings = nullptr;
    QStringList errors;
    int shown = 0;

private:
    bool m_withPreview;
};

class FakeWindowFactory : public DocumentWindowFactory
{
public:
    DocumentWindowController* makeMainWindowController(Document* document) override
    {
        auto* window = new FakeWindow(withPreview);
        // The settings are looked up anew at each export, so later changes are seen. The lambda
        // holds a raw pointer, so the document must outlive any export through this window.
        window->preview.settingsResolution = [document] { return document->model()->exportSettings()->resolution(); };
        mainWindows.push_back(window);
        return window;
    }
    DocumentWindowController* makeViewableContentWindowController(Document*) override
    {
        auto* window = new FakeWindow(false);
        contentWindows.push_back(window);
        return window;
    }
    void presentError(const QString& message, const QString& details) override
    {
        errors << message + QStringLiteral(" | ") + details;
    }

    // Read when a main window is made; changing it later does not affect existing windows.
    bool withPreview = true;
    // These pointers do not own the windows. A deleted window leaves a null entry behind, so the
    // positions still follow the order of creation.
    std::vector<QPointer<FakeWindow>> mainWindows;
    std::vector<QPointer<FakeWindow>> contentWindows;
    QStringList errors;
};

} // namespace wux::test
