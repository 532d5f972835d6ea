#pragma once

#include <QDialog>
#include <QString>

#include <vector>

namespace wux {

// A library the application is built with: its name, the version in use and its licence.
struct LibraryNotice
{
    QString name;
    QString version;
    QString licence;
};

// The libraries linked into the application, their versions read from the libraries themselves
// where they tell it.
std::vector<LibraryNotice> usedLibraries();

// Help > About Wux: the name, the version, what the application does and the licences of the
// libraries it uses.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

    // Shows the one About window of the process, made on first use.
    static void showShared();
};

} // namespace wux
