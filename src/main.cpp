#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vantobel"));
    QApplication::setApplicationName(QStringLiteral("Vantobel"));
    return QApplication::exec();
}
