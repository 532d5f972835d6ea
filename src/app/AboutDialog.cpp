/*
 * Collects the names, versions and licences of the libraries in use and shows them in the About
 * window. The constructor asks for the list once and turns each entry into a table row, so an open
 * window keeps the list it was built with. One entry depends on the HEVC encoder that libheif
 * reports at run time. A single window is shared through a guarded pointer, which empties when
 * closing deletes the dialog, so the next request builds a new one.
 */
#include "AboutDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QVBoxLayout>

#include <ZXing/ZXVersion.h>
#include <gif_lib.h>
#include <libdeflate.h>
#include <libheif/heif.h>
#include <qrencode.h>
#include <zbar.h>

#include <cstdio>

#include <jpeglib.h>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

#define WUX_STRINGIFY_VALUE(value) #value
// Two steps are needed because # doesn't expand its operand: the outer macro expands the argument
// first, the inner one quotes the result. With one step the text would be the macro's name,
// LIBJPEG_TURBO_VERSION, instead of its number.
#define WUX_STRINGIFY(value) WUX_STRINGIFY_VALUE(value)

QString zbarVersion()
{
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
    zbar::zbar_version(&major, &minor, &patch);
    return u"%1.%2.%3"_s.arg(major).arg(minor).arg(patch);
}

// The HEVC encoder libheif writes HEIC files with, named with its version.
QString heifEncoderName()
{
    // Asks for at most one HEVC encoder with no filter on the name; libheif sorts its list by
    // priority, so this is the preferred one. With no HEVC encoder the result is an empty string,
    // which the caller's search for x265 doesn't match.
    const heif_encoder_descriptor* descriptor = nullptr;
    if (heif_get_encoder_descriptors(heif_compression_HEVC, nullptr, &descriptor, 1) < 1 || !descriptor)
        return {};
    return QString::fromUtf8(heif_encoder_descriptor_get_name(descriptor));
}

} // namespace

std::vector<LibraryNotice> usedLibraries()
{
    // The order here is the row order of the table. Qt, libqrencode, ZBar and libheif are asked at
    // run time, so a replaced shared library shows its own version; the other versions are macros
    // fixed when the application was compiled.
    std::vector<LibraryNotice> libraries {
        {u"Qt"_s, QString::fromLatin1(qVersion()), u"LGPL-3.0-only"_s},
        {u"libqrencode"_s, QString::fromLatin1(QRcode_APIVersionString()), u"LGPL-2.1-or-later"_s},
        {u"ZBar"_s, zbarVersion(), u"LGPL-2.1-or-later"_s},
        {u"ZXing-C++"_s, u"%1.%2.%3"_s.arg(ZXING_VERSION_MAJOR).arg(ZXING_VERSION_MINOR).arg(ZXING_VERSION_PATCH),
         u"Apache-2.0"_s},
        {u"libheif"_s, QString::fromLatin1(heif_get_version()), u"LGPL-3.0-or-later"_s},
        {u"GIFLIB"_s, u"%1.%2.%3"_s.arg(GIFLIB_MAJOR).arg(GIFLIB_MINOR).arg(GIFLIB_RELEASE), u"MIT"_s},
        {u"libjpeg-turbo"_s, QStringLiteral(WUX_STRINGIFY(LIBJPEG_TURBO_VERSION)), u"IJG, BSD-3-Clause"_s},
        {u"libdeflate"_s, QStringLiteral(LIBDEFLATE_VERSION_STRING), u"MIT"_s},
        {u"libplist"_s, QStringLiteral(WUX_LIBPLIST_VERSION), u"LGPL-2.1-or-later"_s},
    };
    // x265 is reached only through libheif, so it is listed when the encoder's name contains it,
    // in upper or lower case. The whole name goes into the version column.
    const QString encoder = heifEncoderName();
    if (encoder.contains(u"x265"_s, Qt::CaseInsensitive))
        libraries.push_back({u"x265"_s, encoder, u"GPL-2.0-or-later"_s});
    return libraries;
}

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"aboutDialog"_s);
    setWindowTitle(tr("About Wux"));
    auto* layout = new QVBoxLayout(this);

    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto* name = new QLabel(u"<b>Wux</b>"_s, this);
    name->setObjectName(u"applicationName"_s);
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);

    auto* version = new QLabel(tr("Version %1").arg(QCoreApplication::applicationVersion()), this);
    version->setObjectName(u"applicationVersion"_s);
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);

    auto* about = new QLabel(tr("Designs QR codes and exports them as images and documents."), this);
    about->setAlignment(Qt::AlignCenter);
    about->setWordWrap(true);
    layout->addWidget(about);

    auto* heading = new QLabel(tr("Wux is built with these libraries:"), this);
    layout->addWidget(heading);
    const std::vector<LibraryNotice> libraries = usedLibraries();
    auto* table = new QTableWidget(int(libraries.size()), 3, this);
    table->setObjectName(u"libraryTable"_s);
    table->setHorizontalHeaderLabels({tr("Library"), tr("Version"), tr("Licence")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    for (int row = 0; row < int(libraries.size()); ++row) {
        const LibraryNotice& library = libraries[std::size_t(row)];
        table->setItem(row, 0, new QTableWidgetItem(library.name));
        table->setItem(row, 1, new QTableWidgetItem(library.version));
        table->setItem(row, 2, new QTableWidgetItem(library.licence));
    }
    // Measures the cells, so it has to come after the loop that fills them; the last column then
    // takes up the width that is left.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role in a QDialogButtonBox, so its click arrives as rejected. It is
    // connected to close() so that WA_DeleteOnClose takes effect on the shared window.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(520, 460);
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::showShared()
{
    // Becomes null by itself when the dialog is destroyed; a plain pointer would dangle after the
    // first close.
    static QPointer<AboutDialog> shared;
    if (!shared) {
        shared = new AboutDialog;
        shared->setAttribute(Qt::WA_DeleteOnClose);
    }
    // show() does nothing for a window that is already visible, so raise and activate bring one
    // hidden behind others to the front.
    shared->show();
    shared->raise();
    shared->activateWindow();
}

} // namespace wux
