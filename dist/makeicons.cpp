// Draws the program's picture at the sizes of a desktop icon theme, as
// <folder>/<N>x<N>/apps/<name>.png for each size N given.
//
//     linkery_icons <folder> <name> <size>...
//
// Runs at build time on Qt's offscreen platform.
#include "organise/images.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: linkery_icons <folder> <name> <size>...\n");
        return 2;
    }
    const QDir folder(args.at(1));
    const QString name = args.at(2);
    for (int i = 3; i < args.size(); ++i) {
        const int size = args.at(i).toInt();
        const QString subfolder = QStringLiteral("%1x%1/apps").arg(size);
        if (size <= 0 || !folder.mkpath(subfolder)
            || !ProgramPicture(size).save(folder.filePath(subfolder + QLatin1Char('/') + name + QStringLiteral(".png")))) {
            std::fprintf(stderr, "linkery_icons: cannot write the %s picture\n", qPrintable(args.at(i)));
            return 1;
        }
    }
    return 0;
}
