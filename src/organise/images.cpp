/*
 * Paints and caches the icons for the folder tree, the item list and the commands. Each picture is
 * drawn at 16 and 32 pixels, either as the style's standard picture on a transparent square or by
 * hand (a folder with a star, a globe), and drawnIcon gathers these into a QIcon. One
 * heap-allocated Images, built on the first call to images() and deleted by a post routine when
 * the application ends, holds them all, and most public functions read from it. Command icons are
 * added to that cache on first request, one per theme name and fallback pair.
 */
#include "organise/images.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace {

// Pictures are drawn for these edge lengths; QIcon picks or scales from them.
constexpr std::array<int, 2> kSizes{16, 32};

// Filled with transparency, so whatever is not painted later stays see-through.
QPixmap blank(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The style's own picture, centred on a square of `size`.
QPixmap stylePixmap(QStyle::StandardPixmap which, int size)
{
    const QPixmap source = QApplication::style()->standardIcon(which).pixmap(size);
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawn into the whole square, so a source pixmap of another size is scaled to fill it.
    painter.drawPixmap(QRect(0, 0, size, size), source);
    return pixmap;
}

// The closed folder with a five-pointed gold star in its lower right corner,
// so root folders stand apart from sub-folders whatever the icon theme.
QPixmap rootFolderPixmap(int size)
{
    QPixmap pixmap = stylePixmap(QStyle::SP_DirClosedIcon, size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Coordinates are laid out on a 16-pixel grid and scaled by unit; at size 32, unit is 2, so
    // the star's centre is (23, 21) and its outer radius is 9.2.
    const qreal unit = size / 16.0;
    const QPointF centre(11.5 * unit, 10.5 * unit);
    const qreal outer = 4.6 * unit;
    const qreal inner = 1.9 * unit;
    QPainterPath star;
    // Ten points, each π/5 (36°) apart, alternate between the outer and inner radius. Corner 0
    // lies at −π/2, straight up because y grows downward, so the star points up.
    for (int corner = 0; corner < 10; ++corner) {
        const qreal angle = -M_PI / 2 + corner * M_PI / 5;
        const qreal radius = (corner % 2) ? inner : outer;
        const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (corner == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    painter.setPen(QPen(QColor(0xa0, 0x5a, 0x00), 0.8 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(0xff, 0xcc, 0x22));
    painter.drawPath(star);
    return pixmap;
}

// A blue globe: the picture of a web address.
QPixmap globePixmap(int size)
{
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = size / 16.0;
    const QRectF ball(1.5 * unit, 1.5 * unit, 13 * unit, 13 * unit);
    const QPointF centre = ball.center();
    const QColor lineColour(0x1d, 0x4f, 0x91);

    // The gradient's focus sits two units up and left of the centre, giving the ball a highlight
    // in that corner.
    QRadialGradient shade(centre - QPointF(2 * unit, 2 * unit), 9 * unit);
    shade.setColorAt(0, QColor(0xe2, 0xf3, 0xff));
    shade.setColorAt(1, QColor(0x4a, 0x98, 0xdc));
    painter.setBrush(shade);
    painter.setPen(QPen(lineColour, unit));
    painter.drawEllipse(ball);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(lineColour, 0.8 * unit));
    // A narrow ellipse, 6 units wide and as tall as the ball, draws the meridian curves.
    painter.drawEllipse(QRectF(centre.x() - 3 * unit, ball.top(), 6 * unit, ball.height()));
    painter.drawLine(QPointF(centre.x(), ball.top()), QPointF(centre.x(), ball.bottom()));
    painter.drawLine(QPointF(ball.left(), centre.y()), QPointF(ball.right(), centre.y()));
    if (size >= 24) {  // latitudes only where there is room for them
        painter.drawLine(QPointF(ball.left() + 1.5 * unit, ball.top() + 4 * unit),
                         QPointF(ball.right() - 1.5 * unit, ball.top() + 4 * unit));
        painter.drawLine(QPointF(ball.left() + 1.5 * unit, ball.bottom() - 4 * unit),
                         QPointF(ball.right() - 1.5 * unit, ball.bottom() - 4 * unit));
    }
    return pixmap;
}

// Calls draw once per size and adds the same pixmap under every mode listed.
template <typename Draw>
QIcon drawnIcon(Draw draw, std::initializer_list<QIcon::Mode> modes = {QIcon::Normal})
{
    QIcon icon;
    for (int size : kSizes) {
        const QPixmap pixmap = draw(size);
        for (QIcon::Mode mode : modes)
            icon.addPixmap(pixmap, mode);
    }
    return icon;
}

QIcon styleIcon(QStyle::StandardPixmap which)
{
    return drawnIcon([which](int size) { return stylePixmap(which, size); });
}

struct Images {
    std::array<QIcon, 3> tree;
    std::array<QIcon, 2> list;
    QIcon rootNode;
    QIcon subNode;
    // CommandIcon's, by theme name (empty: the style's alone) and picture.
    std::map<std::pair<QString, int>, QIcon> commands;
};

// Returns a reference to the pointer, so releaseImages can null it; a later images() call then
// builds everything again.
Images *&cache()
{
    static Images *images = nullptr;
    return images;
}

void releaseImages()
{
    delete cache();
    cache() = nullptr;
}

Images &images()
{
    Images *&images = cache();
    if (!images) {
        images = new Images;
        images->tree[kRootFolderImage] = drawnIcon(rootFolderPixmap);
        images->tree[kFolderImage] = styleIcon(QStyle::SP_DirClosedIcon);
        images->tree[kOpenFolderImage] = styleIcon(QStyle::SP_DirOpenIcon);
        images->list[kItemImage] = drawnIcon(globePixmap);
        // The folder row shares the icon of the tree's sub-folder.
        images->list[kFolderRowImage] = images->tree[kFolderImage];
        // A root keeps its picture when selected, rather than the style's
        // tinted version of it.
        images->rootNode = drawnIcon(rootFolderPixmap, {QIcon::Normal, QIcon::Selected});
        // Closed folder in Normal mode and open folder in Selected mode, so a selected node shows
        // as open.
        for (int size : kSizes) {
            images->subNode.addPixmap(stylePixmap(QStyle::SP_DirClosedIcon, size), QIcon::Normal);
            images->subNode.addPixmap(stylePixmap(QStyle::SP_DirOpenIcon, size), QIcon::Selected);
        }
        // Pixmaps must go before the application does.
        qAddPostRoutine(releaseImages);
    }
    return *images;
}

}  // namespace

QIcon TreeImage(int index)
{
    const auto &tree = images().tree;
    // Any index outside the array, negative included, gives a null icon.
    return index >= 0 && index < static_cast<int>(tree.size()) ? tree[static_cast<size_t>(index)] : QIcon();
}

QIcon ListImage(int index)
{
    const auto &list = images().list;
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : QIcon();
}

QIcon RootFolderIcon()
{
    return images().rootNode;
}

QIcon SubFolderIcon()
{
    return images().subNode;
}

QIcon CommandIcon(const char *themeName, QStyle::StandardPixmap fallback)
{
    const QString name = themeName ? QString::fromLatin1(themeName) : QString();
    // operator[] inserts a null QIcon on the first lookup of a pair, and isNull below triggers
    // building it. A null themeName and an empty one share the same key.
    QIcon &icon = images().commands[{name, int(fallback)}];
    if (icon.isNull()) {
        const QIcon own = QApplication::style()->standardIcon(fallback);
        // With no theme name, the theme lookup is skipped and the style's picture is used
        // directly.
        icon = name.isEmpty() ? own : QIcon::fromTheme(name, own);
    }
    return icon;
}

QIcon CommandIcon(QStyle::StandardPixmap picture)
{
    return CommandIcon(nullptr, picture);
}

QPixmap ProgramPicture(int size)
{
    // Drawn afresh on every call at the size requested, and not kept in the cache.
    return rootFolderPixmap(size);
}
