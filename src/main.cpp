#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wux"));
    QApplication::setApplicationDisplayName(QStringLiteral("Wux"));
    QApplication::setOrganizationName(QStringLiteral("vantrelo"));
    QApplication::setOrganizationDomain(QStringLiteral("vantrelo.com"));
    QApplication::setApplicationVersion(QStringLiteral(WUX_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("com.vantrelo.Wux"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/wux.svg")));
    return QApplication::exec();
}
